#include "check/checker.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include "check/file_read.h"
#include "check/text_scan.h"
#include "check/utf8.h"
#include "console/console.h"
#include "console/cp437.h"
#include "files/settings.h"
#include "files/topic_file.h"
#include "storage/files.h"

namespace check {
namespace {

// The question editor's buffer: it loads a file of at most 3 bytes less, or of 2
// bytes less when that ends in the editor's own Ctrl-Z (its fullest save).
constexpr std::size_t kEditorBuffer = 15000;
constexpr std::size_t kEditorLargest = kEditorBuffer - 3;

constexpr std::array<std::string_view, files::kSettingsLines> kLabels = {
    "topic name 1",        "topic name 2",     "topic name 3",        "topic name 4",
    "topic name 5",        "topic name 6",     "edit word",           "quit word",
    "question heading",    "answers heading",  "answer prompt",       "wrong-answer word",
    "\"you typed\" label", "try-again prompt", "correct-answer word", "continue prompt"};

std::string Quoted(std::string_view cp437) { return "\"" + console::Cp437ToUtf8(cp437) + "\""; }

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

// The findings of one file.
class FileChecker {
 public:
  FileChecker(std::string file, std::string_view bytes, bool topicFile, std::vector<Finding>& out)
      : file_(std::move(file)), scan_(bytes), topicFile_(topicFile), out_(out) {}

  const TextScan& Scan() const { return scan_; }
  std::size_t LineCount() const { return scan_.Lines().size(); }
  std::string_view Line(std::size_t index) const { return scan_.LineText(index); }

  void Add(int line, std::string message) { out_.push_back({file_, line, std::move(message)}); }
  void AddAtLine(std::size_t index, std::string message) { Add(scan_.EditorLineOf(index), std::move(message)); }

  void LineEnds() {
    if (const auto& lf = scan_.LoneLfs(); !lf.empty()) {
      Add(scan_.EditorLine(lf.front()),
          "line ends in LF alone, not CR LF (" + Count(lf.size(), "such line end", "such line ends") + "): " +
              (topicFile_ ? "the quiz and the editor do not see them and read" : "torva does not see them and reads") +
              " the lines they separate as one");
    }
    if (const auto& cr = scan_.LoneCrs(); !cr.empty()) {
      Add(scan_.EditorLine(cr.front()),
          "line ends in CR alone, not CR LF (" + Count(cr.size(), "such line end", "such line ends") + "): " +
              (topicFile_ ? "the quiz reads two lines there, but the editor shows one line with the CR in it"
                          : "torva reads them as line ends, but most text editors do not"));
    }
  }

  void Encoding() {
    const std::string_view text = scan_.Bytes().substr(0, scan_.TextEnd());
    const Utf8Look look = LookForUtf8(text);
    if (!look.utf8) return;
    std::string message;
    int line = 1;
    if (look.characters == 0) {
      message = "starts with a UTF-8 byte-order mark: the programs show it as " + Quoted(kByteOrderMark);
    } else {
      const Utf8Char c = *DecodeUtf8(text.substr(look.first));
      line = scan_.EditorLine(look.first);
      message = "looks like UTF-8, not code page 437 (" +
                Count(static_cast<std::size_t>(look.characters), "character", "characters") + "): the programs show " +
                Quoted(text.substr(look.first, c.length)) + " where \"" + Printable(c.code) + "\" was meant";
    }
    const Cp437Text converted = ConvertUtf8(text);
    if (!converted.missing.empty()) {
      const std::size_t at = converted.missing.front();
      message += "; \"" + Printable(DecodeUtf8(text.substr(at))->code) + "\" on line " +
                 std::to_string(scan_.EditorLine(at)) + " has no code page 437 form, so --fix leaves this file alone";
    } else if (converted.readsAsUtf8) {
      message += "; in code page 437 it would read as UTF-8 again, so --fix leaves this file alone";
    }
    Add(line, message);
  }

  void AfterCtrlZ() {
    const std::size_t n = scan_.BytesAfterCtrlZ();
    if (n == 0) return;
    Add(scan_.EditorLine(scan_.TextEnd()),
        Count(n, "byte", "bytes") + " after the Ctrl-Z (end-of-text mark): " +
            (topicFile_ ? "the quiz and the editor never read them, and the editor's next save drops them"
                        : "torva never reads them"));
  }

  // A line longer than its reader keeps.
  void TooLong(std::size_t index, std::size_t most, std::string_view what, std::string_view reader,
               std::string_view more = {}) {
    const std::size_t length = scan_.Lines()[index].length;
    if (length <= most) return;
    std::string message = std::string(what) + " is " + std::to_string(length) + " characters long, the most is " +
                          std::to_string(most) + ": " + std::string(reader);
    if (most <= files::kShortTextMax) {
      message += " uses " + Quoted(Line(index).substr(0, most));
    } else {
      message += " drops the last " + std::to_string(length - most);
    }
    AddAtLine(index, message + std::string(more));
  }

 private:
  std::string file_;
  TextScan scan_;
  bool topicFile_;
  std::vector<Finding>& out_;
};

// ---- the settings file ----

void CheckSettings(FileChecker& c) {
  c.LineEnds();
  c.Encoding();
  const std::size_t have = c.LineCount();
  for (std::size_t i = 0; i < have && i < kLabels.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    std::string more;
    if (k <= files::kTopicCount) {
      more = " and its question file " +
             console::Cp437ToUtf8(files::TopicFileName(c.Line(i).substr(0, files::kShortTextMax)));
    }
    c.TooLong(i, files::SettingsLineMax(k), kLabels[i], "torva", more);
  }
  if (have == 0) {
    c.Add(1, "the file has no text: every topic name, menu word and quiz text will be empty");
  } else if (have < kLabels.size()) {
    std::vector<std::string> empty;
    if (have < static_cast<std::size_t>(files::kTopicCount)) {
      empty.push_back(have + 1 == files::kTopicCount ? "topic name 6"
                                                     : "topic names " + std::to_string(have + 1) + " to 6");
    }
    for (std::size_t i = std::max<std::size_t>(have, files::kTopicCount); i < kLabels.size(); ++i) {
      empty.push_back("the " + std::string(kLabels[i]));
    }
    c.AddAtLine(have - 1, "the text ends after line " + std::to_string(have) + " of " + std::to_string(kLabels.size()) +
                              ": " + Listed(empty) + " will be empty");
  }
  bool extraText = false;
  for (std::size_t i = kLabels.size(); i < have; ++i) extraText |= !c.Line(i).empty();
  if (extraText) {
    const std::size_t extra = have - kLabels.size();
    c.AddAtLine(kLabels.size(), Count(extra, "more line", "more lines") + " after line 16: torva ignores " +
                                    (extra == 1 ? "it" : "them"));
  }
  c.AfterCtrlZ();
}

// ---- topic files ----

bool AnswerCanBeTyped(std::string_view letter) {
  if (letter.size() > static_cast<std::size_t>(console::kMaxLineInput)) return false;
  for (char ch : letter) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (b < 32 || b == 127 || console::UpCase(b) != b) return false;
  }
  return true;
}

void CheckLetter(FileChecker& c, std::size_t index) {
  const std::string_view letter = c.Line(index).substr(0, files::kQuestionLineMax);
  if (letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'D') return;
  std::string message;
  if (letter.size() == 1 && letter[0] >= 'a' && letter[0] <= 'd') {
    const char upper = static_cast<char>(letter[0] - 'a' + 'A');
    message = "answer letter " + Quoted(letter) +
              " is lower case: typed answers are upper-cased, so none can match it and only Esc leaves the "
              "question; --fix makes it \"" +
              std::string(1, upper) + "\"";
  } else if (letter.empty()) {
    message = "answer letter line is empty: only Enter alone (an empty answer) counts as right";
  } else if (AnswerCanBeTyped(letter)) {
    message = "answer letter " + Quoted(letter) + " is not one of A, B, C, D: only typing exactly " + Quoted(letter) +
              " counts as right";
  } else {
    message = "answer letter " + Quoted(letter) +
              " is not one of A, B, C, D, and no typed answer can match it (typed answers are upper-cased): only "
              "Esc leaves the question";
  }
  c.AddAtLine(index, message);
}

void CheckRecords(FileChecker& c) {
  const std::size_t lines = c.LineCount();
  if (lines == 0) return;
  if (c.Line(0).empty()) {
    std::size_t firstText = 1;
    while (firstText < lines && c.Line(firstText).empty()) ++firstText;
    std::string message = "the first line is empty: the quiz takes this topic for one without questions";
    if (firstText < lines)
      message += ", although line " + std::to_string(c.Scan().EditorLineOf(firstText)) + " holds text";
    c.AddAtLine(0, message);
    return;  // the quiz never reads further
  }
  static constexpr std::array<std::string_view, 5> kWhat = {"question", "answer A", "answer B", "answer C", "answer D"};
  const std::size_t whole = lines / 6 * 6;
  for (std::size_t r = 0; r < whole; r += 6) {
    for (std::size_t k = 0; k < kWhat.size(); ++k) {
      if (!c.Line(r + k).empty()) continue;
      c.AddAtLine(r + k, std::string(kWhat[k]) + " is empty: the quiz shows " +
                             (k == 0 ? std::string("no question")
                                     : "nothing after \"" + std::string(1, "ABCD"[k - 1]) + ":\""));
    }
    CheckLetter(c, r + 5);
  }
  if (whole == lines) return;
  const std::size_t rest = lines - whole;
  bool blank = true;
  for (std::size_t i = whole; i < lines; ++i) blank &= c.Line(i).empty();
  if (blank) {
    c.AddAtLine(whole, std::string(rest == 1 ? "a blank line" : "blank lines") +
                           " after the last question: the quiz asks one more question with every text empty, and "
                           "only Enter alone answers it");
  } else {
    c.AddAtLine(whole, "the last question has only " + std::to_string(rest) +
                           " of its 6 lines: the quiz shows the rest empty, and only Enter alone (an empty answer) "
                           "counts as right");
  }
}

void CheckTopicText(FileChecker& c, std::size_t size) {
  const bool savedByEditor = size == kEditorLargest + 1 && c.Scan().HasCtrlZ();
  if (size > kEditorLargest && !savedByEditor) {
    c.Add(1, "is " + std::to_string(size) + " bytes long, more than the " + std::to_string(kEditorLargest) +
                 " the editor can load: the editor refuses it (\"File too large to edit\"); the quiz still reads it");
  }
  c.LineEnds();
  c.Encoding();
  for (std::size_t i = 0; i < c.LineCount(); ++i) c.TooLong(i, files::kQuestionLineMax, "line", "the quiz");
  CheckRecords(c);
  c.AfterCtrlZ();
}

// A topic whose question file cannot be read at all: said at its line of TORVA.CFG.
void CheckTopicFile(const std::string& settingsFile, int settingsLine, int slot, std::string_view name, Report& report,
                    std::set<std::string>& seen) {
  const std::string file = files::TopicFileName(name);
  FileRead read = ReadForCheck(file);
  if (read.state != FileRead::State::BadName && !seen.insert(read.path).second) return;  // named twice
  const std::string topic = "topic " + std::to_string(slot + 1) + " (" + Quoted(name) + ")";
  const std::string shown = console::Cp437ToUtf8(file);
  const auto atSettings = [&](std::string message) {
    report.findings.push_back({settingsFile, settingsLine, std::move(message)});
  };
  switch (read.state) {
    case FileRead::State::BadName:
      atSettings(topic + (name.find('/') != std::string_view::npos ? " holds a \"/\"" : " holds a NUL byte") +
                 ": torva cannot open a question file by that name, so choosing it stops torva with run-time error "
                 "003");
      return;
    case FileRead::State::Missing:
      if (name.empty()) {
        atSettings("topic " + std::to_string(slot + 1) +
                   " has no name: its menu entry is blank, and choosing it stops torva with run-time error 002 "
                   "(there is no question file " +
                   shown + ")");
        return;
      }
      atSettings(topic + ": its question file " + shown +
                 " is missing: choosing it in the menu stops torva with run-time error 002; the editor starts it "
                 "empty");
      return;
    case FileRead::State::NotAFile:
      atSettings(topic + ": its question file " + shown + " is " + read.detail +
                 ", not a file: choosing it in the menu stops torva with a run-time error");
      return;
    case FileRead::State::Unreadable:
      atSettings(topic + ": its question file " + shown + " cannot be read (" + read.detail +
                 "): choosing it in the menu stops torva with a run-time error");
      return;
    case FileRead::State::TooLarge:
      report.findings.push_back(
          {read.path, 1, "is " + read.detail + " long: too large for a question file; not checked"});
      ++report.filesRead;
      return;
    case FileRead::State::Ok:
      break;
  }
  ++report.filesRead;
  FileChecker c(read.path, read.bytes, true, report.findings);
  CheckTopicText(c, read.bytes.size());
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
    problem = settings.path + ": cannot be read";
    return std::nullopt;
  }

  Report report;
  report.filesRead = 1;
  FileChecker c(settings.path, settings.bytes, false, report.findings);
  CheckSettings(c);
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

std::string Summary(const Report& report) {
  if (report.findings.empty())
    return "No findings in " + Count(static_cast<std::size_t>(report.filesRead), "file", "files") + ".";
  return Count(report.findings.size(), "finding", "findings") + " in " + std::to_string(report.filesWithFindings) +
         " of " + Count(static_cast<std::size_t>(report.filesRead), "file", "files") + ".";
}

}  // namespace check
