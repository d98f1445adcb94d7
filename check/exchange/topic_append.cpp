#include "check/exchange/topic_append.h"

#include "check/quiz_formats.h"
#include "check/text_scan.h"

namespace check::exchange {

TopicAppend AppendToTopic(std::string_view existing, const std::vector<files::QuestionRecord>& records) {
  TopicAppend out;
  const TextScan scan(existing);
  const std::string_view text = existing.substr(0, scan.TextEnd());
  std::size_t lines = scan.Lines().size();
  while (lines > 0 && scan.Lines()[lines - 1].length == 0) --lines;
  out.blankLinesDropped = static_cast<int>(scan.Lines().size() - lines);

  if (lines > 0) {
    if (const auto format = LookForQuizFormat(text)) {
      out.refused = "it looks like " + format->file + " itself, not questions of six lines each";
      return out;
    }
    if (scan.Lines()[0].length == 0) {
      out.refused = "its first line is empty, so the quiz takes the topic for one without questions and would "
                    "never show the new ones";
      return out;
    }
    if (lines % 6 != 0) {
      out.refused = "its last question has only " + std::to_string(lines % 6) +
                    " of its 6 lines as the quiz reads them, so every new question would be shifted";
      if (!scan.LoneLfs().empty()) out.refused += " (its lines end in LF alone, which the quiz does not take for line ends)";
      return out;
    }
  }
  out.questions = static_cast<int>(lines / 6);

  // Up to the end of the last line kept, then the new lines.
  std::string bytes;
  if (lines > 0) {
    const TextLine& last = scan.Lines()[lines - 1];
    bytes = std::string(text.substr(0, last.start + last.length));
    bytes += "\r\n";
  }
  const bool endedWithLineEnd = text.empty() || text.back() == '\r' || text.back() == '\n';
  for (std::size_t r = 0; r < records.size(); ++r) {
    for (int k = 1; k <= 6; ++k) {
      bytes += records[r].Line(k);
      if (r + 1 < records.size() || k < 6 || endedWithLineEnd) bytes += "\r\n";
    }
  }
  bytes += existing.substr(scan.TextEnd());
  out.bytes = std::move(bytes);
  return out;
}

}  // namespace check::exchange
