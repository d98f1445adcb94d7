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
#include "text/program_text.h"

namespace check {
namespace {

using Kind = Consequence::Kind;
using text::ProgramText;

// The question editor loads a file of at most 3 bytes less than its buffer, or of 2
// bytes less when that ends in the editor's own Ctrl-Z (its fullest save).
constexpr std::size_t kEditorLargest = files::kTopicEditorBuffer - 3;

constexpr std::array<std::string_view, files::kSettingsLines> kLabels = {
    "topic name 1",        "topic name 2",     "topic name 3",        "topic name 4",
    "topic name 5",        "topic name 6",     "edit word",           "quit word",
    "question heading",    "answers heading",  "answer prompt",       "wrong-answer word",
    "\"you typed\" label", "try-again prompt", "correct-answer word", "continue prompt"};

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

std::string Count(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// "a, b and c"
std::string Listed(const std::vector<std::string>& items) {
  std::string s;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) s += i + 1 == items.size() ? " and " : ", ";
    s += items[i];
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
  if (probe.ShowsEmptyTopic()) return "choosing it in the menu shows \"THIS FILE MUST BE EDITED FIRST\"";
  return "choosing it in the menu stops torva with run-time error " + ErrorNumber(probe.error);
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
    if (words) *words = "no typed answer can match it (a typed line holds no control codes and at most " +
                        std::to_string(console::kMaxLineInput) + " characters): only Esc leaves the question";
    return c;
  }
  c.kind = Kind::RightAnswer;
  c.text = std::string(letter);
  if (words) {
    if (right->empty()) {
      *words = "only Enter alone (an empty answer) counts as right";
    } else {
      *words = "only typing " + Quoted(*right) + " counts as right";
      // Typed answers are upper-cased, so letters in either case will do.
      bool hasLetters = false;
      for (char ch : *right) hasLetters |= ch >= 'A' && ch <= 'Z';
      if (hasLetters) *words += " (in upper or lower case)";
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
    const text::Encoding encoding = text::DetectEncoding(bytes.substr(0, text::kDetectLimit));
    lines_.reserve(scan_.Lines().size());
    for (std::size_t i = 0; i < scan_.Lines().size(); ++i) {
      std::string_view line = scan_.LineText(i);
      if (i == 0 && encoding == text::Encoding::Utf8WithBom && line.starts_with(text::kByteOrderMark))
        line.remove_prefix(text::kByteOrderMark.size());
      lines_.push_back(text::DecodeText(line, encoding == text::Encoding::Cp437 ? encoding : text::Encoding::Utf8));
    }
  }

  const TextScan& Scan() const { return scan_; }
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

  void LineEnds() {
    if (const auto& lf = scan_.LoneLfs(); !lf.empty()) {
      Add(scan_.EditorLine(lf.front()),
          "line ends in LF alone, not CR LF (" + Count(lf.size(), "such line end", "such line ends") + "): " +
              (TopicFile() ? "the quiz and the editor do not see them and read" : "torva does not see them and reads") +
              " the lines they separate as one",
          ReadAt(lf.front()));
    }
    if (const auto& cr = scan_.LoneCrs(); !cr.empty()) {
      Add(scan_.EditorLine(cr.front()),
          "line ends in CR alone, not CR LF (" + Count(cr.size(), "such line end", "such line ends") + "): " +
              (TopicFile() ? "the quiz reads two lines there, but the editor shows one line with the CR in it"
                           : "torva reads them as line ends, but most text editors do not"),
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
        Count(n, "byte", "bytes") + " after the Ctrl-Z (end-of-text mark): " +
            (TopicFile() ? "the quiz and the editor never read them, and the editor's next save drops them"
                         : "torva never reads them"),
        c);
  }

  // A line longer than its reader keeps.
  void TooLong(std::size_t index, std::size_t most, std::string_view what, std::string_view reader,
               Consequence consequence, std::string_view more = {}) {
    const std::size_t length = ProgramText::Columns(Line(index));
    if (length <= most) return;
    std::string message = std::string(what) + " is " + std::to_string(length) + " characters long, the most is " +
                          std::to_string(most) + ": " + std::string(reader);
    if (most <= files::kShortTextMax) {
      message += " uses " + Quoted(ProgramText::TakeColumns(Line(index), most));
    } else {
      message += " drops the last " + std::to_string(length - most);
    }
    AddAtLine(index, message + std::string(more), std::move(consequence));
  }

 private:
  std::string file_;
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
  std::string message = std::string(kLabels[index]) + " is " + std::to_string(length) +
                        " characters long, wider than the screen's " + std::to_string(console::kColumns) +
                        " columns: the quiz centres it from column " + std::to_string(first) + ", so its first " +
                        std::to_string(lost) + " characters are not shown";
  if (rest > 0 && where.row == console::kRows) {
    message += ", nor its last " + std::to_string(rest) + ", past the end of the screen";
  } else if (rest > 0) {
    const std::size_t columns = static_cast<std::size_t>(console::kColumns);
    const int last = std::min(console::kRows, where.row + static_cast<int>((rest + columns - 1) / columns));
    message += ", and its last " + std::to_string(rest) + " run on into row" +
               (last == where.row + 1 ? " " + std::to_string(last)
                                      : "s " + std::to_string(where.row + 1) + " to " + std::to_string(last));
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
  const std::size_t have = c.LineCount();
  for (std::size_t i = 0; i < have && i < kLabels.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    std::string more;
    if (k <= files::kTopicCount) {
      more = " and its question file " +
             ShownText(files::TopicFileName(ProgramText::TakeColumns(c.Line(i), files::kShortTextMax)));
    }
    c.TooLong(i, files::SettingsLineMax(k), kLabels[i], "torva", c.Setting(k), more);
  }
  for (const CentredSetting& where : kCentred) CheckCentred(c, where, slotWithQuestions);
  if (have == 0) {
    c.Add(1, "the file has no text: every topic name, menu word and quiz text will be empty", c.Setting(1));
  } else if (have < kLabels.size()) {
    std::vector<std::string> empty;
    if (have < static_cast<std::size_t>(files::kTopicCount)) {
      empty.push_back(have + 1 == files::kTopicCount ? "topic name 6"
                                                     : "topic names " + std::to_string(have + 1) + " to 6");
    }
    for (std::size_t i = std::max<std::size_t>(have, files::kTopicCount); i < kLabels.size(); ++i) {
      empty.push_back("the " + std::string(kLabels[i]));
    }
    c.AddAtLine(have - 1,
                "the text ends after line " + std::to_string(have) + " of " + std::to_string(kLabels.size()) + ": " +
                    Listed(empty) + " will be empty",
                c.Setting(static_cast<int>(have) + 1));
  }
  bool extraText = false;
  for (std::size_t i = kLabels.size(); i < have; ++i) extraText |= !c.Line(i).empty();
  if (extraText) {
    const std::size_t extra = have - kLabels.size();
    c.AddAtLine(kLabels.size(),
                Count(extra, "more line", "more lines") + " after line 16: torva ignores " +
                    (extra == 1 ? "it" : "them"),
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
    message = "answer letter " + Quoted(letter) + " is lower case: the quiz takes " + upper + " and " +
              std::string(letter) + " as right all the same (it compares answers upper-cased); --fix makes it \"" +
              upper + "\"";
  } else if (letter.empty()) {
    message = "answer letter line is empty: " + words;
  } else {
    message = "answer letter " + Quoted(letter) + " is not one of A, B, C, D: " + words;
  }
  c.AddAtLine(index, message, consequence);
}

void CheckScreenFit(FileChecker& c, std::size_t index) {
  const std::string_view text = ProgramText::TakeColumns(c.Line(index), files::kQuestionLineMax);
  const std::size_t k = index % 6;
  if (k == 0) {
    const files::QuestionLayout layout = files::LayOutQuestion(text);
    if (!layout.brokenInWords) return;
    c.AddAtLine(index,
                "question is " + std::to_string(ProgramText::Columns(text)) +
                    " characters long, with words too long to break " +
                    "between: the quiz shows it whole on " + std::to_string(layout.rows.size()) +
                    " rows, but broken inside words",
                c.Shown(index));
  } else if (k <= 4) {
    // A long answer is shown whole on rows of its own; only one whose words are too
    // long to break between is worth a word.
    const files::QuestionScreen screen = files::LayOutQuestionScreen(c.Record(index - k));
    const files::AnswerLayout& answer = screen.answers[k - 1];
    if (!answer.brokenInWords) return;
    const char label = static_cast<char>('A' + k - 1);
    c.AddAtLine(index,
                "answer " + std::string(1, label) + " is " + std::to_string(ProgramText::Columns(text)) +
                    " characters long, with words too long to break between: the quiz shows it whole on " +
                    std::to_string(answer.rows.size()) + " rows, but broken inside words",
                c.Shown(index));
  }
}

void CheckRecords(FileChecker& c, int slot) {
  const std::size_t lines = c.LineCount();
  if (lines == 0) return;
  if (c.Line(0).empty()) {
    std::size_t firstText = 1;
    while (firstText < lines && c.Line(firstText).empty()) ++firstText;
    std::string message = "the first line is empty: the quiz takes this topic for one without questions";
    if (firstText < lines)
      message += ", although line " + std::to_string(c.Scan().EditorLineOf(firstText)) + " holds text";
    c.AddAtLine(0, message, c.Shown(0));
    return;  // the quiz never reads further
  }
  for (std::size_t i = 0; i < lines; ++i) CheckScreenFit(c, i);
  static constexpr std::array<std::string_view, 5> kWhat = {"question", "answer A", "answer B", "answer C", "answer D"};
  const std::size_t whole = lines / 6 * 6;
  for (std::size_t r = 0; r < whole; r += 6) {
    for (std::size_t k = 0; k < kWhat.size(); ++k) {
      if (!c.Line(r + k).empty()) continue;
      c.AddAtLine(r + k,
                  std::string(kWhat[k]) + " is empty: the quiz shows " +
                      (k == 0 ? std::string("no question")
                              : "nothing after \"" + std::string(1, "ABCD"[k - 1]) + ":\""),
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
                std::string(rest == 1 ? "a blank line" : "blank lines") +
                    " after the last question: the quiz asks one more question with every text empty, and only "
                    "Enter alone answers it",
                lastAnswer);
  } else {
    c.AddAtLine(whole,
                "the last question has only " + std::to_string(rest) +
                    " of its 6 lines: the quiz shows the rest empty, and only Enter alone (an empty answer) counts "
                    "as right",
                lastAnswer);
  }
}

void CheckTopicText(FileChecker& c, std::size_t size, int slot, std::string_view name) {
  const std::string_view text = c.Scan().Bytes().substr(0, c.Scan().TextEnd());
  if (const auto format = LookForQuizFormat(text)) {
    c.Add(1,
          "looks like " + format->file + " (" + format->detail +
              "), not questions of six lines each: the quiz would take its lines one by one for questions, answers "
              "and letters; " +
              ImportHint(name, *format),
          c.Shown(0));
    return;  // line by line, everything else would be a finding too
  }
  const bool savedByEditor = size == kEditorLargest + 1 && c.Scan().HasCtrlZ();
  if (size > kEditorLargest && !savedByEditor) {
    Consequence refused;
    refused.kind = Kind::EditorRefuses;
    refused.slot = slot;
    refused.text = memo::kMsgFileTooLarge;
    c.Add(1,
          "is " + std::to_string(size) + " bytes long, more than the " + std::to_string(kEditorLargest) +
              " the editor can load: the editor refuses it (" + Quoted(memo::kMsgFileTooLarge) +
              "); the quiz still reads it",
          refused);
  }
  c.LineEnds();
  for (std::size_t i = 0; i < c.LineCount(); ++i)
    c.TooLong(i, files::kQuestionLineMax, "line", "the quiz", c.Shown(i));
  CheckRecords(c, slot);
  c.AfterCtrlZ();
}

// A topic whose question file cannot be read at all: said at its line of TORVA.CFG.
void CheckTopicFile(const std::string& settingsFile, int settingsLine, int slot, std::string_view name, Report& report,
                    std::set<std::string>& seen) {
  const std::string file = files::TopicFileName(name);
  FileRead read = ReadForCheck(file);
  if (read.state != FileRead::State::BadName && !seen.insert(read.path).second) return;  // named twice
  const std::string topic = "topic " + std::to_string(slot + 1) + " (" + Quoted(name) + ")";
  const std::string shown = ShownText(file);
  // What the quiz will do, by its own test of the file.
  const files::TopicProbe probe = files::ProbeTopic(name);
  const auto atSettings = [&](std::string message) {
    report.findings.push_back({settingsFile, settingsLine, std::move(message), TopicConsequence(slot, probe)});
  };
  switch (read.state) {
    case FileRead::State::BadName:
      atSettings(topic + (name.find('/') != std::string_view::npos ? " holds a \"/\"" : " holds a NUL byte") +
                 ": torva cannot open a question file by that name, so " + ChoosingIt(probe));
      return;
    case FileRead::State::Missing:
      if (name.empty()) {
        atSettings("topic " + std::to_string(slot + 1) + " has no name: its menu entry is blank, and " +
                   ChoosingIt(probe) + " (there is no question file " + shown + ")");
        return;
      }
      atSettings(topic + ": its question file " + shown + " is missing: " + ChoosingIt(probe) +
                 ", and the editor starts it empty");
      return;
    case FileRead::State::NotAFile:
      atSettings(topic + ": its question file " + shown + " is " + read.detail + ", not a file: " + ChoosingIt(probe));
      return;
    case FileRead::State::Unreadable:
      atSettings(topic + ": its question file " + shown + " cannot be read (" + read.detail + "): " +
                 ChoosingIt(probe));
      return;
    case FileRead::State::TooLarge: {
      Consequence refused;
      refused.kind = Kind::EditorRefuses;
      refused.slot = slot;
      refused.text = memo::kMsgFileTooLarge;
      report.findings.push_back(
          {read.path, 1, "is " + read.detail + " long: too large for a question file; not checked", refused});
      ++report.filesRead;
      return;
    }
    case FileRead::State::Ok:
      break;
  }
  ++report.filesRead;
  FileChecker c(read.path, read.bytes, slot, report.findings);
  if (c.LineCount() == 0 && c.Scan().BytesAfterCtrlZ() == 0) report.emptyTopicFiles.push_back(read.path);
  CheckTopicText(c, read.bytes.size(), slot, name);
}

}  // namespace

std::optional<Report> CheckCurrentFolder(std::string& problem) {
  const FileRead settings = ReadForCheck(files::kSettingsFileName);
  switch (settings.state) {
    case FileRead::State::Ok:
      break;
    case FileRead::State::Missing:
      problem = settings.path + ": No such file (tvset writes it)";
      return std::nullopt;
    case FileRead::State::NotAFile:
      problem = settings.path + ": is " + settings.detail + ", not a file";
      return std::nullopt;
    case FileRead::State::TooLarge:
      problem = settings.path + ": too large (" + settings.detail + ")";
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
    problem = settings.path + ": cannot be read" + NotedReason();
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
  const bool one = empty.size() == 1;
  return "Note: no questions yet in " + Listed(named) + ": choosing " + (one ? "its topic" : "these topics") +
         " in the menu shows \"THIS FILE MUST BE EDITED FIRST\" (not a fault; write questions with EDIT, or add "
         "them with torva --import FILE TOPIC)";
}

std::string Summary(const Report& report) {
  if (report.findings.empty())
    return "No findings in " + Count(static_cast<std::size_t>(report.filesRead), "file", "files") + ".";
  return Count(report.findings.size(), "finding", "findings") + " in " + std::to_string(report.filesWithFindings) +
         " of " + Count(static_cast<std::size_t>(report.filesRead), "file", "files") + ".";
}

}  // namespace check
