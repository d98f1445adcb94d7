#include "check/checker.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string_view>

#include "check/cp437_conversion.h"
#include "check/file_read.h"
#include "check/quiz_formats.h"
#include "check/text_scan.h"
#include "check/utf8.h"
#include "console/console.h"
#include "console/cp437.h"
#include "console/utf8.h"
#include "files/question_layout.h"
#include "files/quiz_rules.h"
#include "files/settings.h"
#include "files/topic_file.h"
#include "memo/memo_messages.h"
#include "storage/files.h"
#include "text/codec.h"
#include "text/cp437.h"
#include "text/messages.h"
#include "text/program_text.h"
#include "text/utf8.h"

namespace check {
namespace {

using Kind = Consequence::Kind;
using text::ProgramText;

// The names of the lines of the settings file in the findings (in English here).
constexpr std::array<const char*, files::kSettingsLines> kLabels = {
    // TRANSLATORS: The names of the 16 lines of the settings file in torva --check's
    // findings, where they start a sentence ("topic name 1 is 9 characters long").
    N_("topic name 1"), N_("topic name 2"), N_("topic name 3"), N_("topic name 4"), N_("topic name 5"),
    N_("topic name 6"), N_("edit word"), N_("quit word"), N_("question heading"), N_("answers heading"),
    N_("answer prompt"), N_("wrong-answer word"), N_("\"you typed\" label"), N_("try-again prompt"),
    N_("correct-answer word"), N_("continue prompt")};

std::string Label(std::size_t index) { return U_(kLabels[index]); }

// Where the quiz centres the texts of the settings file: lines 9 to 11 on the question
// screen, 12 to 14 on the wrong-answer screen.
struct CentredSetting {
  int line;
  int row;
  Kind screen;
};
constexpr std::array<CentredSetting, 6> kCentred = {{{9, 3, Kind::QuestionScreen},
                                                     {10, 8, Kind::QuestionScreen},
                                                     {11, 15, Kind::QuestionScreen},
                                                     {12, 17, Kind::WrongScreen},
                                                     {13, 22, Kind::WrongScreen},
                                                     {14, 25, Kind::WrongScreen}}};

// A value of the programs' text (UTF-8) as the screen shows it: a control byte as its
// code page 437 picture.
std::string ShownText(std::string_view utf8) { return text::WithControlPictures(utf8); }

std::string Quoted(std::string_view utf8) { return "\"" + ShownText(utf8) + "\""; }

// The system's reason for the file operation that failed last, as " (reason)".
std::string NotedReason() {
  const std::string note = storage::FileFailureText();
  const std::size_t colon = note.rfind(": ");
  return colon == std::string::npos ? std::string() : " (" + note.substr(colon + 2) + ")";
}

// "a, b and c"
std::string Listed(const std::vector<std::string>& items) {
  std::string s;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i == 0) {
      s = items[i];
    } else if (i + 1 == items.size()) {
      // TRANSLATORS: The last two of a list ("a, b and c").
      s = text::Fill(U_("{1} and {2}"), {s, items[i]});
    } else {
      s += ", " + items[i];
    }
  }
  return s;
}

std::string ErrorNumber(int code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", code % 1000);
  return buf;
}

// What choosing a topic in the menu does, by the quiz's own test.
std::string ChoosingIt(const files::TopicProbe& probe) {
  if (probe.ShowsEmptyTopic()) {
    // TRANSLATORS: {1} is the heading of torva's note on a topic without questions.
    return text::Fill(U_("choosing it in the menu shows \"{1}\""), {U_("THIS FILE MUST BE EDITED FIRST")});
  }
  // TRANSLATORS: {1} is a number of three digits ("002").
  return text::Fill(U_("choosing it in the menu stops torva with run-time error {1}"), {ErrorNumber(probe.error)});
}

Consequence TopicConsequence(int slot, const files::TopicProbe& probe) {
  Consequence c;
  c.slot = slot;
  c.kind = probe.ShowsEmptyTopic() ? Kind::EmptyTopic : Kind::RunError;
  c.code = probe.error;
  return c;
}

// Where the question screen shows the question, or one of the answers (part 1 to 4),
// of a record.
std::vector<ScreenText> ShownPart(const files::QuestionRecord& record, int part) {
  const files::QuestionScreen screen = files::LayOutQuestionScreen(record);
  if (part == 0) {
    std::vector<ScreenText> shown;
    const files::QuestionLayout& layout = screen.question;
    for (std::size_t i = 0; i < layout.rows.size(); ++i) {
      shown.push_back({layout.firstRow + static_cast<int>(i),
                       console::CenteredColumn(files::TextColumns(layout.rows[i])), layout.rows[i]});
    }
    return shown;
  }
  return screen.answers[static_cast<std::size_t>(part - 1)].rows;
}

// The answer that counts as right for a letter line, as a consequence and in words.
Consequence AnswerFor(int slot, int question, std::string_view letter, std::string* words = nullptr) {
  Consequence c;
  c.slot = slot;
  c.question = question;
  const std::optional<std::string> right = files::RightAnswerFor(letter);
  if (!right) {
    c.kind = Kind::NoRightAnswer;
    if (words) {
      *words = text::FillNumber(U_("no typed answer can match it (a typed line holds no control codes and at most {1} "
                                   "characters): only Esc leaves the question"),
                                console::kMaxLineInput);
    }
    return c;
  }
  c.kind = Kind::RightAnswer;
  c.text = std::string(letter);
  if (words) {
    if (right->empty()) {
      *words = U_("only Enter alone (an empty answer) counts as right");
    } else {
      // Typed answers are upper-cased, so letters in either case will do.
      bool hasLetters = false;
      for (char ch : *right) hasLetters |= ch >= 'A' && ch <= 'Z';
      // TRANSLATORS: {1} is what must be typed, in quotes.
      *words = text::Fill(hasLetters ? U_("only typing {1} counts as right (in upper or lower case)")
                                     : U_("only typing {1} counts as right"),
                          {Quoted(*right)});
    }
  }
  return c;
}

// The findings of one file.
class FileChecker {
 public:
  // slot: the topic a question file belongs to, or -1 for the settings file.
  FileChecker(std::string file, std::string_view bytes, int slot, std::vector<Finding>& out)
      : file_(std::move(file)), scan_(bytes), slot_(slot), out_(out) {
    // The lines as the programs read them: in the encoding the file is found in, as text.
    const text::Encoding encoding = text::DetectEncoding(bytes);
    encoding_ = encoding;
    lines_.reserve(scan_.Lines().size());
    for (std::size_t i = 0; i < scan_.Lines().size(); ++i) {
      std::string_view line = scan_.LineText(i);
      if (i == 0 && encoding == text::Encoding::Utf8WithBom && line.starts_with(text::kByteOrderMark))
        line.remove_prefix(text::kByteOrderMark.size());
      lines_.push_back(text::DecodeText(line, encoding == text::Encoding::Cp437 ? encoding : text::Encoding::Utf8));
    }
  }

  const TextScan& Scan() const { return scan_; }
  text::Encoding Encoding() const { return encoding_; }
  const std::string& File() const { return file_; }
  std::size_t LineCount() const { return lines_.size(); }
  // Line index as the programs' text (UTF-8), before any cut to its most.
  std::string_view Line(std::size_t index) const { return lines_[index]; }
  bool TopicFile() const { return slot_ >= 0; }

  void Add(int line, std::string message, Consequence consequence) {
    out_.push_back({file_, line, std::move(message), std::move(consequence)});
  }
  void AddAtLine(std::size_t index, std::string message, Consequence consequence) {
    Add(scan_.EditorLineOf(index), std::move(message), std::move(consequence));
  }

  // ---- what the programs make of a line ----

  // Line k of the settings file as torva reads it.
  Consequence Setting(int k) const {
    Consequence c;
    c.kind = Kind::Setting;
    c.line = k;
    const auto index = static_cast<std::size_t>(k - 1);
    if (index < LineCount()) c.text = std::string(ProgramText::TakeColumns(Line(index), files::SettingsLineMax(k)));
    return c;
  }

  // How the quiz shows the line (its index) of a question file.
  Consequence Shown(std::size_t index) const {
    Consequence c;
    c.slot = slot_;
    if (LineCount() == 0 || Line(0).empty()) {
      c.kind = Kind::EmptyTopic;
      return c;
    }
    c.question = static_cast<int>(index / 6) + 1;
    const int k = static_cast<int>(index % 6);
    const std::string text(ProgramText::TakeColumns(Line(index), files::kQuestionLineMax));
    if (k == 5) return AnswerFor(slot_, c.question, text);
    c.kind = Kind::QuestionScreen;
    c.shown = ShownPart(Record(index - static_cast<std::size_t>(k)), k);
    return c;
  }

  // The record that starts at the line of that index, as the quiz reads it.
  files::QuestionRecord Record(std::size_t first) const {
    files::QuestionRecord r;
    for (std::size_t k = 0; k < 6 && first + k < LineCount(); ++k) {
      r.Line(static_cast<int>(k) + 1) = std::string(ProgramText::TakeColumns(Line(first + k), files::kQuestionLineMax));
    }
    return r;
  }

  // The line at offset as torva reads it: a setting, or what the quiz shows.
  Consequence ReadAt(std::size_t offset) const {
    const std::size_t index = scan_.LineIndexAt(offset);
    if (TopicFile()) return Shown(index);
    return Setting(static_cast<int>(std::min<std::size_t>(index, files::kSettingsLines - 1)) + 1);
  }

  // How the question editor shows the byte at offset: its lines end only at CR LF.
  Consequence InEditor(std::size_t offset) const {
    const std::string_view text = scan_.Bytes().substr(0, scan_.TextEnd());
    Consequence c;
    c.kind = Kind::EditorLine;
    c.slot = slot_;
    c.line = 1;
    std::size_t start = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos && at < offset; at = text.find("\r\n", at + 2)) {
      ++c.line;
      start = at + 2;
    }
    c.text = std::string(text.substr(start, text.find("\r\n", start) - start));
    return c;
  }

  // ---- findings that any file may have ----

  // UTF-8 text pasted into a code page 437 file: the programs read its bytes as code
  // page 437 ("’" shows as "ΓÇÖ"); --fix writes the whole file in UTF-8.
  void Utf8InCp437() {
    if (encoding_ != text::Encoding::Cp437) return;
    const std::string_view text = scan_.Bytes().substr(0, scan_.TextEnd());
    std::size_t first = std::string_view::npos, length = 0;
    int count = 0;
    for (std::size_t i = 0; i < text.size();) {
      const text::Utf8Step step = text::DecodeUtf8(text.substr(i));
      const bool character = step.kind == text::Utf8Step::Kind::Char;
      if (character && step.length > 1 && count++ == 0) {
        first = i;
        length = step.length;
      }
      i += character ? step.length : 1;
    }
    if (count == 0) return;
    const std::string_view bytes = text.substr(first, length);
    // TRANSLATORS: {1} is how many characters, {2} the first of them, {3} how the
    // programs show it.
    Add(scan_.EditorLine(first),
        text::Fill(UP_("holds {1} UTF-8 character (\"{2}\") in a file otherwise in code page 437: torva reads it as "
                       "code page 437 and shows \"{3}\"; --fix writes the whole file in UTF-8, keeping every "
                       "character",
                       "holds {1} UTF-8 characters (the first \"{2}\") in a file otherwise in code page 437: torva "
                       "reads them as code page 437 and shows \"{3}\"; --fix writes the whole file in UTF-8, "
                       "keeping every character",
                       count),
                   {std::to_string(count), ShownText(bytes), ShownText(text::DecodeText(bytes, text::Encoding::Cp437))}),
        ReadAt(first));
  }

  void LineEnds() {
    if (const auto& lf = scan_.LoneLfs(); !lf.empty()) {
      const std::size_t n = lf.size();
      Add(scan_.EditorLine(lf.front()),
          text::FillNumber(TopicFile() ? UP_("line ends in LF alone, not CR LF ({1} such line end): the quiz and the "
                                             "editor do not see them and read the lines they separate as one",
                                             "line ends in LF alone, not CR LF ({1} such line ends): the quiz and the "
                                             "editor do not see them and read the lines they separate as one",
                                             n)
                                       : UP_("line ends in LF alone, not CR LF ({1} such line end): torva does not "
                                             "see them and reads the lines they separate as one",
                                             "line ends in LF alone, not CR LF ({1} such line ends): torva does not "
                                             "see them and reads the lines they separate as one",
                                             n),
                           static_cast<long long>(n)),
          ReadAt(lf.front()));
    }
    if (const auto& cr = scan_.LoneCrs(); !cr.empty()) {
      const std::size_t n = cr.size();
      Add(scan_.EditorLine(cr.front()),
          text::FillNumber(TopicFile() ? UP_("line ends in CR alone, not CR LF ({1} such line end): the quiz reads two "
                                             "lines there, but the editor shows one line with the CR in it",
                                             "line ends in CR alone, not CR LF ({1} such line ends): the quiz reads "
                                             "two lines there, but the editor shows one line with the CR in it",
                                             n)
                                       : UP_("line ends in CR alone, not CR LF ({1} such line end): torva reads them "
                                             "as line ends, but most text editors do not",
                                             "line ends in CR alone, not CR LF ({1} such line ends): torva reads them "
                                             "as line ends, but most text editors do not",
                                             n),
                           static_cast<long long>(n)),
          TopicFile() ? InEditor(cr.front()) : ReadAt(cr.front() + 1));
    }
  }

  void AfterCtrlZ() {
    const std::size_t n = scan_.BytesAfterCtrlZ();
    if (n == 0) return;
    Consequence c;
    if (TopicFile()) {
      c = Shown(0);
      if (c.kind != Kind::EmptyTopic) {
        c = Consequence{};
        c.kind = Kind::Questions;
        c.slot = slot_;
        c.count = static_cast<int>((LineCount() + 5) / 6);
      }
    } else {
      c = Setting(static_cast<int>(std::clamp<std::size_t>(LineCount(), 1, files::kSettingsLines)));
    }
    Add(scan_.EditorLine(scan_.TextEnd()),
        text::FillNumber(TopicFile() ? UP_("{1} byte after the Ctrl-Z (end-of-text mark): the quiz and the editor "
                                           "never read them, and the editor's next save drops them",
                                           "{1} bytes after the Ctrl-Z (end-of-text mark): the quiz and the editor "
                                           "never read them, and the editor's next save drops them",
                                           n)
                                     : UP_("{1} byte after the Ctrl-Z (end-of-text mark): torva never reads them",
                                           "{1} bytes after the Ctrl-Z (end-of-text mark): torva never reads them", n),
                         static_cast<long long>(n)),
        c);
  }

  // A line of the settings file longer than torva keeps (line k, 1..16).
  void SettingTooLong(std::size_t index, int k) {
    const std::size_t most = files::SettingsLineMax(k);
    const std::size_t length = ProgramText::Columns(Line(index));
    if (length <= most) return;
    const std::string label = Label(index), n = std::to_string(length), m = std::to_string(most);
    std::string message;
    if (k <= files::kTopicCount) {
      // TRANSLATORS: {1} names the line ("topic name 1"), {2} and {3} are numbers, {4}
      // what torva keeps (in quotes), {5} the name of the question file.
      message = text::Fill(UP_("{1} is {2} characters long, the most is {3}: torva uses {4} and its question file {5}",
                               "{1} is {2} characters long, the most is {3}: torva uses {4} and its question file {5}",
                               length),
                           {label, n, m, Quoted(ProgramText::TakeColumns(Line(index), most)),
                            ShownText(files::TopicFileName(ProgramText::TakeColumns(Line(index), files::kShortTextMax)))});
    } else if (most <= files::kShortTextMax) {
      message = text::Fill(UP_("{1} is {2} characters long, the most is {3}: torva uses {4}",
                               "{1} is {2} characters long, the most is {3}: torva uses {4}", length),
                           {label, n, m, Quoted(ProgramText::TakeColumns(Line(index), most))});
    } else {
      // TRANSLATORS: {4} is how many characters torva drops.
      message = text::Fill(UP_("{1} is {2} characters long, the most is {3}: torva drops the last {4}",
                               "{1} is {2} characters long, the most is {3}: torva drops the last {4}", length),
                           {label, n, m, std::to_string(length - most)});
    }
    AddAtLine(index, message, Setting(k));
  }

  // A line of a question file longer than the quiz keeps.
  void LineTooLong(std::size_t index) {
    const std::size_t most = files::kQuestionLineMax;
    const std::size_t length = ProgramText::Columns(Line(index));
    if (length <= most) return;
    // TRANSLATORS: {3} is how many characters the quiz drops.
    AddAtLine(index,
              text::Fill(UP_("line is {1} characters long, the most is {2}: the quiz drops the last {3}",
                             "line is {1} characters long, the most is {2}: the quiz drops the last {3}", length),
                         {std::to_string(length), std::to_string(most), std::to_string(length - most)}),
              Shown(index));
  }

 private:
  std::string file_;
  text::Encoding encoding_ = text::Encoding::Cp437;
  TextScan scan_;
  std::vector<std::string> lines_;
  int slot_;
  std::vector<Finding>& out_;
};

// ---- the settings file ----

// A text centred on a quiz screen that is wider than the screen: WriteCentered starts
// it left of column 1, and what falls there is not shown.
void CheckCentred(FileChecker& c, const CentredSetting& where, int slotWithQuestions) {
  const auto index = static_cast<std::size_t>(where.line - 1);
  if (index >= c.LineCount()) return;
  const std::string text(ProgramText::TakeColumns(c.Line(index), files::kLongTextMax));
  const std::size_t length = ProgramText::Columns(text);
  if (length <= static_cast<std::size_t>(console::kColumns)) return;
  const int first = console::CenteredColumn(length);
  const std::size_t lost = static_cast<std::size_t>(1 - first);
  const std::size_t rest = length - lost - static_cast<std::size_t>(console::kColumns);
  // TRANSLATORS: {1} names the line ("question heading"), {2} its length, {3} the
  // screen's width, {4} a column (a number below 1).
  std::string message =
      text::Fill(UP_("{1} is {2} characters long, wider than the screen's {3} columns: the quiz centres it from column "
                     "{4}",
                     "{1} is {2} characters long, wider than the screen's {3} columns: the quiz centres it from column "
                     "{4}",
                     length),
                 {Label(index), std::to_string(length), std::to_string(console::kColumns), std::to_string(first)});
  // TRANSLATORS: Added to the finding before it.
  message += text::FillNumber(
      UP_(", so its first {1} characters are not shown", ", so its first {1} characters are not shown", lost),
      static_cast<long long>(lost));
  if (rest > 0 && where.row == console::kRows) {
    // TRANSLATORS: Added to the finding before it: {1} characters past the end.
    message += text::FillNumber(U_(", nor its last {1}, past the end of the screen"), static_cast<long long>(rest));
  } else if (rest > 0) {
    const std::size_t columns = static_cast<std::size_t>(console::kColumns);
    const int last = std::min(console::kRows, where.row + static_cast<int>((rest + columns - 1) / columns));
    // TRANSLATORS: Added to the finding before it: its last {1} characters reach the
    // next row, or rows {2} to {3}.
    message += last == where.row + 1 ? text::Fill(U_(", and its last {1} run on into row {2}"),
                                                  {std::to_string(rest), std::to_string(last)})
                                     : text::Fill(U_(", and its last {1} run on into rows {2} to {3}"),
                                                  {std::to_string(rest), std::to_string(where.row + 1),
                                                   std::to_string(last)});
  }
  Consequence consequence;
  consequence.kind = where.screen;
  consequence.slot = slotWithQuestions;
  consequence.question = 1;
  const std::string_view shown = std::string_view(text).substr(ProgramText::TakeColumns(text, lost).size());
  consequence.shown = {{where.row, 1, std::string(ProgramText::TakeColumns(shown, console::kColumns))}};
  c.AddAtLine(index, message, consequence);
}

void CheckSettings(FileChecker& c, int slotWithQuestions) {
  c.LineEnds();
  c.Utf8InCp437();
  const std::size_t have = c.LineCount();
  for (std::size_t i = 0; i < have && i < kLabels.size(); ++i) c.SettingTooLong(i, static_cast<int>(i) + 1);
  for (const CentredSetting& where : kCentred) CheckCentred(c, where, slotWithQuestions);
  if (have == 0) {
    c.Add(1, U_("the file has no text: every topic name, menu word and quiz text will be empty"), c.Setting(1));
  } else if (have < kLabels.size()) {
    std::vector<std::string> empty;
    if (have < static_cast<std::size_t>(files::kTopicCount)) {
      // TRANSLATORS: In a list of what will be empty: the names of topics {1} to 6.
      empty.push_back(have + 1 == files::kTopicCount ? Label(5)
                                                     : text::FillNumber(U_("topic names {1} to 6"),
                                                                        static_cast<long long>(have + 1)));
    }
    for (std::size_t i = std::max<std::size_t>(have, files::kTopicCount); i < kLabels.size(); ++i) {
      // TRANSLATORS: A line of the settings file in a list ("the question heading").
      empty.push_back(text::Fill(U_("the {1}"), {Label(i)}));
    }
    // TRANSLATORS: {1} and {2} are numbers, {3} the list of what will be empty.
    c.AddAtLine(have - 1,
                text::Fill(U_("the text ends after line {1} of {2}: {3} will be empty"),
                           {std::to_string(have), std::to_string(kLabels.size()), Listed(empty)}),
                c.Setting(static_cast<int>(have) + 1));
  }
  bool extraText = false;
  for (std::size_t i = kLabels.size(); i < have; ++i) extraText |= !c.Line(i).empty();
  if (extraText) {
    const std::size_t extra = have - kLabels.size();
    c.AddAtLine(kLabels.size(),
                text::FillNumber(UP_("{1} more line after line 16: torva ignores it",
                                     "{1} more lines after line 16: torva ignores them", extra),
                                 static_cast<long long>(extra)),
                c.Setting(files::kSettingsLines));
  }
  c.AfterCtrlZ();
}

// ---- topic files ----

void CheckLetter(FileChecker& c, std::size_t index, int slot) {
  const std::string_view letter = ProgramText::TakeColumns(c.Line(index), files::kQuestionLineMax);
  if (letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'D') return;
  const int question = static_cast<int>(index / 6) + 1;
  std::string words;
  const Consequence consequence = AnswerFor(slot, question, letter, &words);
  std::string message;
  if (letter.size() == 1 && letter[0] >= 'a' && letter[0] <= 'd') {
    const std::string upper = files::UpperCasedAnswer(letter);
    // TRANSLATORS: {1} is the letter in quotes, {2} its capital, {3} the letter.
    message = text::Fill(U_("answer letter {1} is lower case: the quiz takes {2} and {3} as right all the same (it "
                            "compares answers upper-cased); --fix makes it \"{2}\""),
                         {Quoted(letter), upper, letter});
  } else if (letter.empty()) {
    // TRANSLATORS: {1} says which answer counts as right.
    message = text::Fill(U_("answer letter line is empty: {1}"), {words});
  } else {
    // TRANSLATORS: {1} is the letter line in quotes, {2} says which answer counts as right.
    message = text::Fill(U_("answer letter {1} is not one of A, B, C, D: {2}"), {Quoted(letter), words});
  }
  c.AddAtLine(index, message, consequence);
}

void CheckScreenFit(FileChecker& c, std::size_t index) {
  const std::string_view text = ProgramText::TakeColumns(c.Line(index), files::kQuestionLineMax);
  const std::size_t k = index % 6;
  if (k == 0) {
    const files::QuestionLayout layout = files::LayOutQuestion(text);
    if (!layout.brokenInWords) return;
    const std::size_t length = ProgramText::Columns(text);
    // TRANSLATORS: {1} is the question's length, {2} the rows it takes.
    c.AddAtLine(index,
                text::Fill(UP_("question is {1} characters long, with words too long to break between: the quiz shows it "
                               "whole on {2} rows, but broken inside words",
                               "question is {1} characters long, with words too long to break between: the quiz shows it "
                               "whole on {2} rows, but broken inside words",
                               length),
                           {std::to_string(length), std::to_string(layout.rows.size())}),
                c.Shown(index));
  } else if (k <= 4) {
    // A long answer is shown whole on rows of its own; only one whose words are too
    // long to break between is worth a word.
    const files::QuestionScreen screen = files::LayOutQuestionScreen(c.Record(index - k));
    const files::AnswerLayout& answer = screen.answers[k - 1];
    if (!answer.brokenInWords) return;
    const char label = static_cast<char>('A' + k - 1);
    const std::size_t length = ProgramText::Columns(text);
    // TRANSLATORS: {1} is the answer's letter, {2} its length, {3} the rows it takes.
    c.AddAtLine(index,
                text::Fill(UP_("answer {1} is {2} characters long, with words too long to break between: the quiz shows "
                               "it whole on {3} rows, but broken inside words",
                               "answer {1} is {2} characters long, with words too long to break between: the quiz shows "
                               "it whole on {3} rows, but broken inside words",
                               length),
                           {std::string(1, label), std::to_string(length), std::to_string(answer.rows.size())}),
                c.Shown(index));
  }
}

void CheckRecords(FileChecker& c, int slot) {
  const std::size_t lines = c.LineCount();
  if (lines == 0) return;
  if (c.Line(0).empty()) {
    std::size_t firstText = 1;
    while (firstText < lines && c.Line(firstText).empty()) ++firstText;
    std::string message = U_("the first line is empty: the quiz takes this topic for one without questions");
    // TRANSLATORS: Added to the finding before it.
    if (firstText < lines) {
      message += text::FillNumber(U_(", although line {1} holds text"), c.Scan().EditorLineOf(firstText));
    }
    c.AddAtLine(0, message, c.Shown(0));
    return;  // the quiz never reads further
  }
  for (std::size_t i = 0; i < lines; ++i) CheckScreenFit(c, i);
  const std::size_t whole = lines / 6 * 6;
  for (std::size_t r = 0; r < whole; r += 6) {
    for (std::size_t k = 0; k < 5; ++k) {
      if (!c.Line(r + k).empty()) continue;
      // TRANSLATORS: {1} is the answer's letter.
      c.AddAtLine(r + k,
                  k == 0 ? U_("question is empty: the quiz shows no question")
                         : text::Fill(U_("answer {1} is empty: the quiz shows nothing after \"{1}:\""),
                                      {std::string(1, "ABCD"[k - 1])}),
                  c.Shown(r + k));
    }
    CheckLetter(c, r + 5, slot);
  }
  if (whole == lines) return;
  const std::size_t rest = lines - whole;
  bool blank = true;
  for (std::size_t i = whole; i < lines; ++i) blank &= c.Line(i).empty();
  const Consequence lastAnswer = AnswerFor(slot, static_cast<int>(whole / 6) + 1, "");
  if (blank) {
    c.AddAtLine(whole,
                UP_("a blank line after the last question: the quiz asks one more question with every text empty, and "
                    "only Enter alone answers it",
                    "blank lines after the last question: the quiz asks one more question with every text empty, and "
                    "only Enter alone answers it",
                    rest),
                lastAnswer);
  } else {
    // TRANSLATORS: {1} is a number from 1 to 5.
    c.AddAtLine(whole,
                text::FillNumber(U_("the last question has only {1} of its 6 lines: the quiz shows the rest empty, and "
                                    "only Enter alone (an empty answer) counts as right"),
                                 static_cast<long long>(rest)),
                lastAnswer);
  }
}

void CheckTopicText(FileChecker& c, int slot, std::string_view name) {
  const std::string_view text = c.Scan().Bytes().substr(0, c.Scan().TextEnd());
  if (const auto format = LookForQuizFormat(text)) {
    // TRANSLATORS: {1} names the format ("a CSV file"), {2} what shows it, {3} how to
    // import it.
    c.Add(1,
          text::Fill(U_("looks like {1} ({2}), not questions of six lines each: the quiz would take its lines one by one "
                        "for questions, answers and letters; {3}"),
                     {format->file, format->detail, ImportHint(name, *format)}),
          c.Shown(0));
    return;  // line by line, everything else would be a finding too
  }
  if (const EditorMeasure m = MeasureForEditor(c.Scan().Bytes()); !m.loads) {
    Consequence refused;
    refused.kind = Kind::EditorRefuses;
    refused.slot = slot;
    refused.text = _(memo::kMsgFileTooLarge);
    const std::string said = Quoted(_(memo::kMsgFileTooLarge));
    // TRANSLATORS: {1} and {2} are numbers of characters (or of bytes, below), {3} the
    // editor's message in quotes.
    c.Add(1,
          m.units ? text::Fill(UP_("holds {1} characters (a wide one counts as two), more than the {2} the editor can "
                                   "load: the editor refuses it ({3}); the quiz still reads it",
                                   "holds {1} characters (a wide one counts as two), more than the {2} the editor can "
                                   "load: the editor refuses it ({3}); the quiz still reads it",
                                   m.size),
                               {std::to_string(m.size), std::to_string(m.most), said})
                  : text::Fill(UP_("is {1} bytes long, more than the {2} the editor can load: the editor refuses it "
                                   "({3}); the quiz still reads it",
                                   "is {1} bytes long, more than the {2} the editor can load: the editor refuses it "
                                   "({3}); the quiz still reads it",
                                   m.size),
                               {std::to_string(m.size), std::to_string(m.most), said}),
          refused);
  }
  c.LineEnds();
  c.Utf8InCp437();
  for (std::size_t i = 0; i < c.LineCount(); ++i) c.LineTooLong(i);
  CheckRecords(c, slot);
  c.AfterCtrlZ();
}

// A file read as UTF-8 on the evidence of a few characters only, without a byte-order
// mark: it may be one of the rare code page 437 files whose bytes happen to be UTF-8.
void NoteThinUtf8(const FileChecker& c, std::vector<Utf8Note>& notes) {
  constexpr int kThin = 3;
  if (c.Encoding() != text::Encoding::Utf8) return;
  const std::string_view text = c.Scan().Bytes().substr(0, c.Scan().TextEnd());
  const Utf8Look look = LookForUtf8(text.substr(0, text::kDetectLimit));
  if (look.characters == 0 || look.characters > kThin) return;
  const std::string_view first = text.substr(look.first, text::DecodeUtf8(text.substr(look.first)).length);
  notes.push_back({c.File(), c.Scan().EditorLine(look.first), look.characters, ShownText(first),
                   ShownText(text::DecodeText(first, text::Encoding::Cp437))});
}

// A topic whose question file cannot be read at all: said at its line of TORVA.CFG.
void CheckTopicFile(const std::string& settingsFile, int settingsLine, int slot, std::string_view name, Report& report,
                    std::set<std::string>& seen) {
  const std::string file = files::TopicFileName(name);
  FileRead read = ReadForCheck(file);
  if (read.state != FileRead::State::BadName && !seen.insert(read.path).second) return;  // named twice
  // TRANSLATORS: A topic in a finding: {1} its number, {2} its name in quotes.
  const std::string topic = text::Fill(U_("topic {1} ({2})"), {std::to_string(slot + 1), Quoted(name)});
  const std::string shown = ShownText(file);
  // What the quiz will do, by its own test of the file.
  const files::TopicProbe probe = files::ProbeTopic(name);
  const auto atSettings = [&](std::string message) {
    report.findings.push_back({settingsFile, settingsLine, std::move(message), TopicConsequence(slot, probe)});
  };
  switch (read.state) {
    case FileRead::State::BadName:
      // TRANSLATORS: {1} is the topic, {2} what happens when it is chosen.
      atSettings(text::Fill(name.find('/') != std::string_view::npos
                                ? U_("{1} holds a \"/\": torva cannot open a question file by that name, so {2}")
                                : U_("{1} holds a NUL byte: torva cannot open a question file by that name, so {2}"),
                            {topic, ChoosingIt(probe)}));
      return;
    case FileRead::State::Missing:
      if (name.empty()) {
        // TRANSLATORS: {1} is the topic's number, {2} what happens when it is chosen,
        // {3} the question file's name.
        atSettings(text::Fill(U_("topic {1} has no name: its menu entry is blank, and {2} (there is no question file {3})"),
                              {std::to_string(slot + 1), ChoosingIt(probe), shown}));
        return;
      }
      // TRANSLATORS: {1} is the topic, {2} its question file, {3} what happens when it is
      // chosen.
      atSettings(text::Fill(U_("{1}: its question file {2} is missing: {3}, and the editor starts it empty"),
                            {topic, shown, ChoosingIt(probe)}));
      return;
    case FileRead::State::NotAFile:
      // TRANSLATORS: {3} is what the name is ("a directory").
      atSettings(text::Fill(U_("{1}: its question file {2} is {3}, not a file: {4}"),
                            {topic, shown, read.detail, ChoosingIt(probe)}));
      return;
    case FileRead::State::Unreadable:
      // TRANSLATORS: {3} is the system's reason.
      atSettings(text::Fill(U_("{1}: its question file {2} cannot be read ({3}): {4}"),
                            {topic, shown, read.detail, ChoosingIt(probe)}));
      return;
    case FileRead::State::TooLarge: {
      Consequence refused;
      refused.kind = Kind::EditorRefuses;
      refused.slot = slot;
      refused.text = _(memo::kMsgFileTooLarge);
      // TRANSLATORS: {1} is the file's size ("20 MB").
      report.findings.push_back(
          {read.path, 1, text::Fill(U_("is {1} long: too large for a question file; not checked"), {read.detail}),
           refused});
      ++report.filesRead;
      return;
    }
    case FileRead::State::Ok:
      break;
  }
  ++report.filesRead;
  FileChecker c(read.path, read.bytes, slot, report.findings);
  if (c.LineCount() == 0 && c.Scan().BytesAfterCtrlZ() == 0) report.emptyTopicFiles.push_back(read.path);
  NoteThinUtf8(c, report.utf8Notes);
  CheckTopicText(c, slot, name);
}

}  // namespace

std::optional<Report> CheckCurrentFolder(std::string& problem) {
  const FileRead settings = ReadForCheck(files::kSettingsFileName);
  switch (settings.state) {
    case FileRead::State::Ok:
      break;
    case FileRead::State::Missing:
      // TRANSLATORS: {1} is the settings file's name.
      problem = text::Fill(U_("{1}: No such file (tvset writes it)"), {settings.path});
      return std::nullopt;
    case FileRead::State::NotAFile:
      // TRANSLATORS: {2} is what the name is ("a directory").
      problem = text::Fill(U_("{1}: is {2}, not a file"), {settings.path, settings.detail});
      return std::nullopt;
    case FileRead::State::TooLarge:
      // TRANSLATORS: {2} is the file's size ("20 MB").
      problem = text::Fill(U_("{1}: too large ({2})"), {settings.path, settings.detail});
      return std::nullopt;
    case FileRead::State::BadName:
    case FileRead::State::Unreadable:
      problem = settings.path + ": " + settings.detail;
      return std::nullopt;
  }

  // The values exactly as torva reads them.
  files::StudySettings values;
  storage::DosFile f;
  if (f.OpenRead(files::kSettingsFileName) != 0 || files::ReadSettingsFrom(f, values) != 0) {
    // TRANSLATORS: {2} is the system's reason in brackets (or nothing).
    problem = text::Fill(U_("{1}: cannot be read{2}"), {settings.path, NotedReason()});
    return std::nullopt;
  }

  // The quiz screens show the settings' texts over the first topic with questions.
  int slotWithQuestions = -1;
  for (int slot = 0; slot < files::kTopicCount && slotWithQuestions < 0; ++slot) {
    if (files::ProbeTopic(values.topicNames[static_cast<std::size_t>(slot)]).result ==
        files::TopicProbe::Result::Questions) {
      slotWithQuestions = slot;
    }
  }

  Report report;
  report.filesRead = 1;
  FileChecker c(settings.path, settings.bytes, -1, report.findings);
  NoteThinUtf8(c, report.utf8Notes);
  CheckSettings(c, slotWithQuestions);
  std::set<std::string> seen;
  for (int slot = 0; slot < files::kTopicCount; ++slot) {
    const auto index = static_cast<std::size_t>(slot);
    // A topic the file has no line for is said where that line would be.
    const int line = index < c.LineCount() ? c.Scan().EditorLineOf(index) : slot + 1;
    CheckTopicFile(settings.path, line, slot, values.topicNames[index], report, seen);
  }

  // Files in the order they were first named, each file's findings by line.
  std::vector<std::string> order;
  for (const auto& finding : report.findings) {
    if (std::find(order.begin(), order.end(), finding.file) == order.end()) order.push_back(finding.file);
  }
  const auto rank = [&](const Finding& x) { return std::find(order.begin(), order.end(), x.file) - order.begin(); };
  std::stable_sort(report.findings.begin(), report.findings.end(), [&](const Finding& a, const Finding& b) {
    return rank(a) != rank(b) ? rank(a) < rank(b) : a.line < b.line;
  });
  report.filesWithFindings = static_cast<int>(order.size());
  return report;
}

std::string FormatFinding(const std::string& prefix, const Finding& finding) {
  return prefix + finding.file + ":" + std::to_string(finding.line) + ": " + finding.message;
}

std::string EmptyTopicsNote(const std::string& prefix, const Report& report) {
  const std::vector<std::string>& empty = report.emptyTopicFiles;
  if (empty.empty()) return {};
  std::vector<std::string> named;
  for (const std::string& file : empty) named.push_back(prefix + file);
  // TRANSLATORS: After torva --check's findings: {1} lists the question files without
  // questions, {2} is the heading of torva's note on such a topic.
  return text::Fill(UP_("Note: no questions yet in {1}: choosing its topic in the menu shows \"{2}\" (not a fault; "
                        "write questions with EDIT, or add them with torva --import FILE TOPIC)",
                        "Note: no questions yet in {1}: choosing these topics in the menu shows \"{2}\" (not a "
                        "fault; write questions with EDIT, or add them with torva --import FILE TOPIC)",
                        empty.size()),
                    {Listed(named), U_("THIS FILE MUST BE EDITED FIRST")});
}

std::vector<std::string> Utf8Notes(const std::string& prefix, const Report& report) {
  std::vector<std::string> lines;
  for (const Utf8Note& n : report.utf8Notes) {
    // TRANSLATORS: A note of torva --check (not a fault): {1} is how many characters a
    // file holds past ASCII, {2} the first, {3} what it would be in code page 437, {4}
    // the command that reads the file so.
    lines.push_back(prefix + n.file + ":" + std::to_string(n.line) + ": " +
                    text::Fill(UP_("Note: read as UTF-8 on the evidence of {1} character (\"{2}\"), which in code "
                                   "page 437 would be \"{3}\"; if the file was written in code page 437, {4} keeps "
                                   "that reading",
                                   "Note: read as UTF-8 on the evidence of {1} characters (the first \"{2}\"), which "
                                   "in code page 437 would be \"{3}\"; if the file was written in code page 437, {4} "
                                   "keeps that reading",
                                   n.characters),
                               {std::to_string(n.characters), n.character, n.cp437,
                                "torva --fix --encoding cp437 " + prefix + n.file}));
  }
  return lines;
}

std::string Summary(const Report& report) {
  const auto read = static_cast<std::size_t>(report.filesRead);
  if (report.findings.empty()) {
    // TRANSLATORS: The last line of torva --check when it found nothing.
    return text::FillNumber(UP_("No findings in {1} file.", "No findings in {1} files.", read), report.filesRead);
  }
  const std::size_t found = report.findings.size();
  // TRANSLATORS: The last line of torva --check: {1} is "3 findings", {2} "2 of 7 files".
  return text::Fill(U_("{1} in {2}."),
                    {text::FillNumber(UP_("{1} finding", "{1} findings", found), static_cast<long long>(found)),
                     text::Fill(UP_("{1} of {2} file", "{1} of {2} files", read),
                                {std::to_string(report.filesWithFindings), std::to_string(read)})});
}

}  // namespace check
