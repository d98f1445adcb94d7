#include "check/exchange/topic_append.h"

#include "check/quiz_formats.h"
#include "check/text_scan.h"
#include "text/messages.h"

namespace check::exchange {

TopicAppender::TopicAppender(std::string_view existing) : existing_(existing) {
  const TextScan scan(existing);
  textEnd_ = scan.TextEnd();
  const std::string_view text = existing.substr(0, textEnd_);
  std::size_t lines = scan.Lines().size();
  while (lines > 0 && scan.Lines()[lines - 1].length == 0) --lines;
  out_.blankLinesDropped = static_cast<int>(scan.Lines().size() - lines);

  if (lines > 0) {
    if (const auto format = LookForQuizFormat(text)) {
      // TRANSLATORS: Why nothing is added to a topic's file: {1} names a format ("a CSV file").
      out_.refused = text::Fill(U_("it looks like {1} itself, not questions of six lines each"), {format->file});
      return;
    }
    if (scan.Lines()[0].length == 0) {
      out_.refused = U_("its first line is empty, so the quiz takes the topic for one without questions and would "
                        "never show the new ones");
      return;
    }
    if (lines % 6 != 0) {
      // TRANSLATORS: {1} is a number from 1 to 5.
      out_.refused = text::FillNumber(U_("its last question has only {1} of its 6 lines as the quiz reads them, so every "
                                         "new question would be shifted"),
                                      static_cast<long long>(lines % 6));
      // TRANSLATORS: Added to the reason before it.
      if (!scan.LoneLfs().empty()) {
        out_.refused += U_(" (its lines end in LF alone, which the quiz does not take for line ends)");
      }
      return;
    }
  }
  out_.questions = static_cast<int>(lines / 6);
  ownText_ = lines > 0;
  out_.encoding = text::DetectEncoding(text);

  // Up to the end of the last line kept, then the new lines.
  if (lines > 0) {
    const TextLine& last = scan.Lines()[lines - 1];
    out_.bytes = std::string(text.substr(0, last.start + last.length));
    lineEndDue_ = true;
  }
  endedWithLineEnd_ = text.empty() || text.back() == '\r' || text.back() == '\n';
}

void TopicAppender::Add(const files::QuestionRecord& record) {
  if (!out_.refused.empty()) return;
  for (int k = 1; k <= 6; ++k) {
    // Between lines a line end; after the file's own last line too.
    if (lineEndDue_) out_.bytes += "\r\n";
    lineEndDue_ = any_ = true;
    const std::string& line = record.Line(k);
    if (out_.encoding != text::Encoding::Cp437) {
      out_.bytes += line;
      continue;
    }
    text::Encoded encoded = text::Encode(line, text::Encoding::Cp437);
    if (encoded.encoding == text::Encoding::Cp437) {
      out_.bytes += encoded.bytes;
      continue;
    }
    // What is written so far (the file's own text, the questions before) is code page
    // 437: the same text in UTF-8 from here on.
    out_.bytes = text::DecodeText(out_.bytes, text::Encoding::Cp437) + line;
    out_.encoding = text::Encoding::Utf8;
    out_.nowUtf8 = ownText_;
  }
}

TopicAppend TopicAppender::Finish() {
  if (out_.refused.empty()) {
    if (any_ && endedWithLineEnd_) out_.bytes += "\r\n";
    out_.bytes += existing_.substr(textEnd_);
  }
  return std::move(out_);
}

TopicAppend AppendToTopic(std::string_view existing, const std::vector<files::QuestionRecord>& records) {
  TopicAppender appender(existing);
  for (const files::QuestionRecord& r : records) appender.Add(r);
  return appender.Finish();
}

}  // namespace check::exchange
