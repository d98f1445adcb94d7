#include "check/exchange/exchange_command.h"

#include <algorithm>
#include <set>

#include "check/command_support.h"
#include "check/cp437_conversion.h"
#include "check/exchange/question_export.h"
#include "check/exchange/question_import.h"
#include "check/exchange/topic_append.h"
#include "check/file_read.h"
#include "check/rewritten_save.h"
#include "check/text_scan.h"
#include "console/cp437.h"
#include "files/question_layout.h"
#include "files/quiz_rules.h"
#include "files/settings.h"
#include "files/topic_file.h"
#include "storage/files.h"
#include "storage/input_file.h"
#include "text/program_text.h"

namespace check::exchange {
namespace {

// The most bytes the question editor loads (its buffer less its own room).
constexpr std::size_t kEditorLargest = files::kTopicEditorBuffer - 3;

std::string Count(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string Questions(std::size_t n) { return Count(n, "question", "questions"); }

// TORVA.CFG of the current folder as torva reads it, or nothing (said on err).
std::optional<files::StudySettings> ReadFolderSettings(const std::string& prefix, std::FILE* err) {
  const FileRead read = ReadForCheck(files::kSettingsFileName);
  std::string problem;
  switch (read.state) {
    case FileRead::State::Ok: break;
    case FileRead::State::Missing: problem = "No such file (tvset writes it)"; break;
    case FileRead::State::NotAFile: problem = "is " + read.detail + ", not a file"; break;
    case FileRead::State::TooLarge: problem = "too large (" + read.detail + ")"; break;
    case FileRead::State::BadName:
    case FileRead::State::Unreadable: problem = read.detail; break;
  }
  files::StudySettings settings;
  storage::DosFile f;
  if (problem.empty() && (f.OpenRead(files::kSettingsFileName) != 0 || files::ReadSettingsFrom(f, settings) != 0)) {
    const std::string note = storage::FileFailureText();
    problem = "cannot be read" + (note.empty() ? "" : " (" + note.substr(note.rfind(": ") + 2) + ")");
  }
  if (!problem.empty()) {
    Say(err, "torva: " + prefix + read.path + ": " + problem);
    return std::nullopt;
  }
  return settings;
}

// "MATH, SPACE, WORLD": the topics TORVA.CFG names, in UTF-8.
std::string TopicList(const files::StudySettings& settings) {
  std::string names;
  for (const std::string& name : settings.topicNames) {
    if (!name.empty()) names += (names.empty() ? "" : ", ") + console::Cp437ToUtf8(name);
  }
  return names;
}

// The topic's name as TORVA.CFG holds it, for a name typed in any case.
std::optional<std::string> FindTopic(const files::StudySettings& settings, const std::string& typed,
                                     const std::string& prefix, std::FILE* err) {
  const std::string wanted = text::ProgramText::Fold(ConvertToCp437(typed).text);
  for (const std::string& name : settings.topicNames) {
    if (!name.empty() && text::ProgramText::Fold(name) == wanted) return name;
  }
  Say(err, "torva: there is no topic \"" + typed + "\" in " + prefix + files::kSettingsFileName + " (its topics: " +
               TopicList(settings) + ")");
  return std::nullopt;
}

// The folder's TORVA.CFG and the topic's name as it holds it, or nothing (said on err).
struct FolderTopic {
  files::StudySettings settings;
  std::string topic;
};
std::optional<FolderTopic> FindFolderTopic(const std::string& typed, const std::string& prefix, std::FILE* err) {
  auto settings = ReadFolderSettings(prefix, err);
  if (!settings) return std::nullopt;
  auto topic = FindTopic(*settings, typed, prefix, err);
  if (!topic) return std::nullopt;
  return FolderTopic{std::move(*settings), std::move(*topic)};
}

// A topic's question file read for the commands, or nothing (said on err).
std::optional<FileRead> ReadTopicFile(const std::string& dosName, const std::string& prefix, bool missingIsEmpty,
                                      std::FILE* err) {
  FileRead read = ReadForCheck(dosName);
  std::string problem;
  switch (read.state) {
    case FileRead::State::Ok: return read;
    case FileRead::State::Missing:
      if (missingIsEmpty) return read;
      problem = "No such file";
      break;
    case FileRead::State::NotAFile: problem = "is " + read.detail + ", not a file"; break;
    case FileRead::State::TooLarge: problem = "too large (" + read.detail + ")"; break;
    case FileRead::State::BadName:
    case FileRead::State::Unreadable: problem = read.detail; break;
  }
  Say(err, "torva: " + prefix + (read.path.empty() ? console::Cp437ToUtf8(dosName) : read.path) + ": " + problem);
  return std::nullopt;
}

// The words TORVA.CFG gives its headings, for a spreadsheet's header row.
HeaderWords WordsOf(const files::StudySettings& settings) {
  return {{settings.questionWord}, {settings.answersWord}, {settings.correctWord}};
}

// A question as the quiz shows it, in short: its text, then its answers on one line;
// where an answer is longer than the quiz's usual room for it, each answer whole on
// a line of its own, as the quiz then shows them.
std::vector<std::string> Preview(const std::string& where, const ImportedQuestion& q) {
  const auto answer = [&](int i) {
    return std::string(1, static_cast<char>('A' + i)) + ": " +
           console::Cp437ToUtf8(q.record.answers[static_cast<std::size_t>(i)]);
  };
  const std::string right = "(right: " + q.record.correctLetter + ")";
  std::vector<std::string> lines = {where + console::Cp437ToUtf8(q.record.question)};
  if (files::LayOutQuestionScreen(q.record).wrapped) {
    for (int i = 0; i < 4; ++i) lines.push_back("    " + answer(i));
    lines.push_back("    " + right);
    return lines;
  }
  std::string answers = "   ";
  for (int i = 0; i < 4; ++i) answers += " " + answer(i) + "  ";
  lines.push_back(answers + right);
  return lines;
}

}  // namespace

namespace {

// The questions of an import as they come: each line of the report said at once (and
// in a dry run each question as the quiz will show it), each question added to the
// topic's new text, nothing else kept.
class ImportReport : public ImportSink {
 public:
  ImportReport(std::string shownFile, bool dryRun, TopicAppender& appender, std::FILE* out)
      : shownFile_(std::move(shownFile)), dryRun_(dryRun), appender_(appender), out_(out) {}

  void Question(ImportedQuestion&& q) override {
    appender_.Add(q.record);
    ++imported;
    fewerAnswers += q.answers < 4;
    if (dryRun_) {
      for (const std::string& line : Preview(shownFile_ + ":" + std::to_string(q.line) + ": ", q)) Say(out_, line);
    }
  }
  void Report(ReadReport&& r) override { Say(out_, shownFile_ + ":" + std::to_string(r.line) + ": " + r.message); }

  std::size_t imported = 0;
  int fewerAnswers = 0;

 private:
  std::string shownFile_;
  bool dryRun_;
  TopicAppender& appender_;
  std::FILE* out_;
};

}  // namespace

int RunImport(const ImportRequest& request, std::FILE* out, std::FILE* err) {
  // FILE is named as seen from where torva was started: read before the folder is entered.
  const storage::InputFile input = storage::ReadInputFile(request.file, kLargestChecked);
  const std::string shownFile = request.file == "-" ? "standard input" : request.file;
  if (!input.ok) {
    Say(err, "torva: " + shownFile + ": " +
                 (input.tooLarge ? "larger than " + std::to_string(kLargestChecked >> 20) + " MiB: too large to import"
                                 : input.reason));
    return 2;
  }
  InFolder in(request.folder, err);
  if (!in.Entered()) return 2;
  const std::string prefix = Prefix(request.folder);
  if (request.topic.empty()) {
    // Which topic the questions go to cannot be guessed: say which there are.
    const auto settings = ReadFolderSettings(prefix, err);
    if (!settings) return 2;
    Say(err, "torva: --import " + shownFile + " needs the topic to add the questions to, after the file: torva " +
                 "--import " + (request.file == "-" ? "-" : request.file) + " TOPIC" +
                 (request.folder == "." ? "" : " " + request.folder) + " (the topics of " + prefix +
                 files::kSettingsFileName + ": " + TopicList(*settings) + ")");
    return 2;
  }
  const auto found = FindFolderTopic(request.topic, prefix, err);
  if (!found) return 2;
  const auto& [settings, topic] = *found;

  const ImportText text(input.bytes, request.format, request.encoding);
  if (!text.Unreadable().empty()) {
    Say(err, "torva: " + shownFile + ": " + text.Unreadable());
    return 2;
  }
  // A guess is said first, so that a wrong one is seen before the questions it made.
  if (!text.Note().empty()) Say(out, shownFile + ": " + text.Note());
  const std::string dosName = files::TopicFileName(topic);
  const auto existing = ReadTopicFile(dosName, prefix, true, err);
  if (!existing) return 2;
  const std::string shownTopic = prefix + existing->path;

  // The report in the file's order; a dry run shows the questions among it.
  TopicAppender appender(existing->bytes);
  // Six lines a question rarely take more than three times the bytes the file gave.
  appender.Reserve(text.Text().size() * 3);
  ImportReport report(shownFile, request.dryRun, appender, out);
  const ImportCounts counts = ImportQuestions(text, WordsOf(settings), report);
  const std::size_t imported = report.imported;
  const int fewerAnswers = report.fewerAnswers;

  const std::string skipped = counts.skipped > 0 ? ", " + std::to_string(counts.skipped) + " skipped" : "";
  if (imported == 0) {
    Say(out, "No question of " + shownFile + " can be imported" +
                 (counts.skipped > 0 ? " (" + std::to_string(counts.skipped) + " skipped)" : " (none found)") + ".");
    OutputFailed(out, err);
    return 2;
  }
  if (!appender.Refused().empty()) {
    Say(err, "torva: " + shownTopic + ": " + appender.Refused() + ": nothing imported; torva --check" +
                 (request.folder == "." ? "" : " " + request.folder) + " tells what to put right");
    OutputFailed(out, err);
    return 2;
  }
  const TopicAppend append = appender.Finish();

  // What is done to the topic file: "added 3 questions after its 6", or (dry) what would be.
  const bool created = existing->state == FileRead::State::Missing;
  std::string where = append.questions > 0 ? " after its " + std::to_string(append.questions) : "";
  if (append.blankLinesDropped > 0) {
    where += " (dropping the " + Count(static_cast<std::size_t>(append.blankLinesDropped), "blank line", "blank lines") +
             " after " + (append.questions > 0 ? "them" : "its text") + ")";
  }
  const std::string described = created ? "created with " + Questions(imported) : "added " + Questions(imported) + where;
  const std::string wouldBe = created ? "would be created with " + Questions(imported)
                                      : Questions(imported) + " would be added" + where;
  const std::string emptied = fewerAnswers > 0 ? " (" + std::to_string(fewerAnswers) + " with fewer than four answers, the rest left empty)" : "";
  const std::string tooLarge =
      append.bytes.size() > kEditorLargest
          ? shownTopic + (request.dryRun ? ": would be " : ": is now ") + std::to_string(append.bytes.size()) +
                " bytes, more than the " + std::to_string(kEditorLargest) +
                " the editor loads: the quiz asks every question, but the editor refuses the file"
          : "";

  if (request.dryRun) {
    Say(out, shownTopic + ": " + wouldBe);
    if (!tooLarge.empty()) Say(out, tooLarge);
    Say(out, Questions(imported) + " to import" + emptied + skipped + "; nothing was changed (--dry-run).");
    if (OutputFailed(out, err)) return 2;
    return counts.skipped > 0 ? 1 : 0;
  }

  // What was found must reach the user before anything is changed.
  if (OutputFailed(out, err)) return 2;
  std::set<std::string> backups;
  const RewrittenSave saved = SaveRewrittenFile(dosName, shownTopic, prefix, append.bytes, existing->stamp, described, backups,
                                      {"added to", "run the import again"}, &existing->bytes);
  Say(out, saved.line);
  if (!saved.saved) {
    Say(out, "No question imported.");
    OutputFailed(out, err);
    return 2;
  }
  if (!tooLarge.empty()) Say(out, tooLarge);
  Say(out, Questions(imported) + " imported" + emptied + skipped + ".");
  // The questions are in the file: a report that could not be written must not read
  // as "nothing imported", or a retry would import them twice.
  if (OutputFailed(out, err)) {
    Say(err, "torva: " + shownTopic + " was saved with " + Questions(imported) + " imported; do not import " +
                 (imported == 1 ? "it" : "them") + " again");
    return kStatusChangedButNotReported;
  }
  return counts.skipped > 0 ? 1 : 0;
}

int RunExport(const ExportRequest& request, std::FILE* out, std::FILE* err) {
  InFolder in(request.folder, err);
  if (!in.Entered()) return 2;
  const std::string prefix = Prefix(request.folder);
  const auto found = FindFolderTopic(request.topic, prefix, err);
  if (!found) return 2;
  const std::string& topic = found->topic;
  const auto read = ReadTopicFile(files::TopicFileName(topic), prefix, false, err);
  if (!read) return 2;
  const std::string shown = prefix + read->path;

  // The questions as the quiz reads them.
  const TextScan scan(read->bytes);
  const std::size_t lines = scan.Lines().size();
  if (lines == 0 || scan.Lines()[0].length == 0) {
    Say(err, shown + ": no questions (" + (lines == 0 ? "the file is empty" : "its first line is empty") + ")");
    return OutputFailed(out, err) ? 2 : 0;
  }
  std::vector<files::QuestionRecord> records;
  int left = 0;
  for (std::size_t first = 0; first < lines; first += 6) {
    files::QuestionRecord r;
    for (std::size_t k = 0; k < 6 && first + k < lines; ++k) {
      r.Line(static_cast<int>(k) + 1) =
          std::string(text::ProgramText::TakeColumns(scan.LineText(first + k), files::kQuestionLineMax));
    }
    if (const std::string why = WhyNotExportable(r, request.format); !why.empty()) {
      Say(err, shown + ":" + std::to_string(scan.EditorLineOf(first)) + ": " + why + ": not exported");
      ++left;
      continue;
    }
    records.push_back(std::move(r));
  }
  const std::string text = ExportText(records, request.format, topic);
  std::fwrite(text.data(), 1, text.size(), out);
  if (OutputFailed(out, err)) return 2;
  if (left == 0) return 0;
  Say(err, Questions(records.size()) + " exported, " + std::to_string(left) + " not.");
  return 1;
}

}  // namespace check::exchange
