#include "check/exchange/question_import.h"

#include <algorithm>

#include "check/exchange/aiken_reader.h"
#include "check/exchange/gift_reader.h"
#include "check/exchange/input_encoding.h"
#include "check/exchange/text_lines.h"
#include "text/messages.h"
#include "text/program_text.h"
#include "text/utf8.h"

namespace check::exchange {
namespace {

// "A and C", "A, B, C and 4 more".
std::string Letters(const std::vector<int>& right, int count) {
  std::string s;
  const std::size_t shown = right.size() < static_cast<std::size_t>(count) ? right.size() - 1 : right.size();
  for (std::size_t i = 0; i < shown; ++i) {
    const std::string letter(1, static_cast<char>('A' + std::clamp(right[i], 0, 25)));
    if (i == 0) {
      s = letter;
    } else if (i + 1 == shown && shown == static_cast<std::size_t>(count)) {
      // TRANSLATORS: The last two of a list ("a, b and c").
      s = text::Fill(U_("{1} and {2}"), {s, letter});
    } else {
      s += ", " + letter;
    }
  }
  if (shown < static_cast<std::size_t>(count)) {
    const int more = count - static_cast<int>(shown);
    // TRANSLATORS: {1} lists letters, {2} how many more there are.
    s = text::Fill(UP_("{1} and {2} more", "{1} and {2} more", more), {s, std::to_string(more)});
  }
  return s;
}

// Whether a text shows anything: not only blanks and the characters that take no room
// (a zero-width space, a direction mark, a byte-order mark).
bool Visible(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const text::Utf8Step c = text::DecodeUtf8(utf8.substr(i));
    const char32_t u = c.kind == text::Utf8Step::Kind::Char ? c.c : 0xFFFD;
    i += c.kind == text::Utf8Step::Kind::Char ? c.length : 1;
    const bool none = u == ' ' || u == 0xA0 || (u >= 0x200B && u <= 0x200F) || (u >= 0x2028 && u <= 0x202E) ||
                      (u >= 0x2060 && u <= 0x2069) || u == 0xFEFF;
    if (!none) return true;
  }
  return false;
}

std::string Letter(std::size_t part) { return std::string(1, static_cast<char>('A' + part - 1)); }

// A text without the byte-order marks inside it: files joined end to end leave the
// second one's mark at the start of its first line, where it means nothing (and an
// export starting with it would lose it when read back, as a file's mark).
std::string WithoutByteOrderMarks(std::string_view utf8) {
  static constexpr std::string_view kMark = "\xEF\xBB\xBF";
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0;;) {
    const std::size_t mark = utf8.find(kMark, at);
    out.append(utf8.substr(at, mark == std::string_view::npos ? std::string_view::npos : mark - at));
    if (mark == std::string_view::npos) return out;
    at = mark + kMark.size();
  }
}

}  // namespace

RecordOrSkip MakeRecord(const ReadQuestion& found) {
  RecordOrSkip out;
  const auto skip = [&](const std::string& message) {
    out.why = message;
    // TRANSLATORS: {1} says why a question of a file imported is skipped.
    out.skipped = text::Fill(U_("{1}: skipped"), {message});
    return out;
  };
  const std::string hint = found.hint.empty() ? "" : " (" + found.hint + ")";
  const std::size_t answers = static_cast<std::size_t>(found.answerCount);
  if (answers > 4) {
    // TRANSLATORS: {1} is a number above four, {2} a hint in brackets (or nothing).
    return skip(text::Fill(UP_("{1} answers, more than four{2}", "{1} answers, more than four{2}", answers),
                           {std::to_string(answers), hint}));
  }
  if (answers < 2) return skip(answers == 0 ? U_("no answers") : U_("only 1 answer, not two or more"));
  if (found.rightCount == 0) return skip(U_("no right answer"));
  if (found.rightCount > 1) {
    // TRANSLATORS: {1} is a number, {2} the letters of the right answers, {3} a hint in
    // brackets (or nothing).
    return skip(text::Fill(UP_("{1} right answers ({2}), not one{3}", "{1} right answers ({2}), not one{3}",
                               found.rightCount),
                           {std::to_string(found.rightCount), Letters(found.right, found.rightCount), hint}));
  }

  ImportedQuestion q;
  q.line = found.line;
  q.answers = static_cast<int>(answers);
  // Every character kept as the file has it (the topic file takes any) but a stray
  // byte-order mark; blanks at either end of a text go.
  q.record.question = std::string(Trimmed(OneLine(WithoutByteOrderMarks(found.question))));
  for (std::size_t i = 0; i < answers; ++i)
    q.record.answers[i] = std::string(Trimmed(OneLine(WithoutByteOrderMarks(found.answers[i]))));
  if (!Visible(q.record.question)) return skip(U_("no question text"));
  for (int line = 1; line <= 5; ++line) {
    const std::size_t length = text::ProgramText::Columns(q.record.Line(line));
    if (length > files::kQuestionLineMax) {
      const std::size_t over = length - files::kQuestionLineMax;
      if (line == 1) {
        // TRANSLATORS: {1} is the columns the question takes (a wide character two), {2} the
        // most, {3} how many too many.
        return skip(text::Fill(UP_("question takes {1} columns, more than the {2} the quiz reads: "
                                   "shorten it by {3} column, or split it into two questions",
                                   "question takes {1} columns, more than the {2} the quiz reads: "
                                   "shorten it by {3} columns, or split it into two questions",
                                   over),
                               {std::to_string(length), std::to_string(files::kQuestionLineMax), std::to_string(over)}));
      }
      // TRANSLATORS: {4} is the answer's letter.
      return skip(text::Fill(UP_("answer {4} takes {1} columns, more than the {2} the quiz reads: "
                                 "shorten it by {3} column, or move some of it into the question",
                                 "answer {4} takes {1} columns, more than the {2} the quiz reads: "
                                 "shorten it by {3} columns, or move some of it into the question",
                                 over),
                             {std::to_string(length), std::to_string(files::kQuestionLineMax), std::to_string(over),
                              Letter(static_cast<std::size_t>(line - 1))}));
    }
  }
  q.record.correctLetter = std::string(1, static_cast<char>('A' + found.right[0]));
  out.question = std::move(q);
  return out;
}

ImportText::ImportText(std::string_view bytes, std::optional<Format> format, std::string_view encoding) {
  InputText in = ReadInputText(bytes, encoding);
  if (!in.unreadable.empty()) {
    unreadable_ = std::move(in.unreadable);
    return;
  }
  note_ = std::move(in.note);
  if (in.converted) {
    converted_ = std::move(*in.converted);
    text_ = converted_;
  } else {
    text_ = bytes.substr(in.skip);
  }
  if (!format) format = FormatOfText(text_);
  if (!format) {
    unreadable_ = U_("is in none of the formats torva reads, as far as can be told (Aiken, GIFT, CSV); name one "
                     "with --format aiken, gift or csv");
    return;
  }
  format_ = *format;
}

namespace {

// Each question a reader finds becomes a record (or is skipped) as it comes.
class RecordMaker : public ReadSink {
 public:
  explicit RecordMaker(ImportSink& sink) : sink_(sink) {}

  void Question(ReadQuestion&& found) override {
    RecordOrSkip made = MakeRecord(found);
    if (!made.question) {
      Report({found.line, std::move(made.skipped)});
      return;
    }
    ++counts.questions;
    sink_.Question(std::move(*made.question));
  }

  void Report(ReadReport&& report) override {
    if (report.skipped) counts.skipped += report.count;
    sink_.Report(std::move(report));
  }

  ImportCounts counts;

 private:
  ImportSink& sink_;
};

class Collector : public ImportSink {
 public:
  explicit Collector(ImportPlan& plan) : plan_(plan) {}
  void Question(ImportedQuestion&& question) override { plan_.questions.push_back(std::move(question)); }
  void Report(ReadReport&& report) override { plan_.reports.push_back(std::move(report)); }

 private:
  ImportPlan& plan_;
};

}  // namespace

ImportCounts ImportQuestions(const ImportText& text, const HeaderWords& words, ImportSink& sink) {
  RecordMaker maker(sink);
  switch (text.TheFormat()) {
    case Format::Aiken: ReadAiken(text.Text(), maker); break;
    case Format::Gift: ReadGift(text.Text(), maker); break;
    case Format::Csv: ReadCsv(text.Text(), maker, words); break;
  }
  return maker.counts;
}

ImportPlan PlanImport(std::string_view bytes, std::optional<Format> format, const HeaderWords& words,
                      std::string_view encoding) {
  ImportPlan plan;
  const ImportText text(bytes, format, encoding);
  plan.unreadable = text.Unreadable();
  if (!plan.unreadable.empty()) return plan;
  plan.note = text.Note();
  plan.format = text.TheFormat();
  Collector collector(plan);
  plan.skipped = ImportQuestions(text, words, collector).skipped;
  return plan;
}

}  // namespace check::exchange
