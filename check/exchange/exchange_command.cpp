#include "check/exchange/exchange_command.h"

#include <algorithm>
#include <set>

#include "check/command_support.h"
#include "check/cp437_conversion.h"
#include "check/exchange/question_export.h"
#include "check/exchange/question_import.h"
#include "check/exchange/topic_append.h"
#include "check/file_read.h"
#include "check/fix_save.h"
#include "check/text_scan.h"
#include "console/cp437.h"
#include "files/question_layout.h"
#include "files/quiz_rules.h"
#include "files/settings.h"
#include "files/topic_file.h"
#include "storage/files.h"
#include "storage/input_file.h"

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

// The topic's name as TORVA.CFG holds it, for a name typed in any case.
std::optional<std::string> FindTopic(const files::StudySettings& settings, const std::string& typed,
                                     const std::string& prefix, std::FILE* err) {
  const std::string wanted = files::UpperCasedAnswer(ConvertToCp437(typed).text);
  std::string names;
  for (const std::string& name : settings.topicNames) {
    if (name.empty()) continue;
    if (files::UpperCasedAnswer(name) == wanted) return name;
    names += (names.empty() ? "" : ", ") + console::Cp437ToUtf8(name);
  }
  Say(err, "torva: there is no topic \"" + typed + "\" in " + prefix + files::kSettingsFileName + " (its topics: " +
               names + ")");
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

// A question as the quiz shows it, in short: its text, then its answers on one line.
std::vector<std::string> Preview(const std::string& where, const ImportedQuestion& q) {
  std::string answers = "   ";
  for (int i = 0; i < 4; ++i) {
    const std::string& a = q.record.answers[static_cast<std::size_t>(i)];
    answers += std::string(" ") + static_cast<char>('A' + i) + ": " + console::Cp437ToUtf8(files::ShownAnswer(a));
    answers += "  ";
  }
  answers += "(right: " + q.record.correctLetter + ")";
  return {where + console::Cp437ToUtf8(q.record.question), answers};
}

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
  const auto found = FindFolderTopic(request.topic, prefix, err);
  if (!found) return 2;
  const auto& [settings, topic] = *found;

  const ImportPlan plan = PlanImport(input.bytes, request.format, WordsOf(settings));
  if (!plan.unreadable.empty()) {
    Say(err, "torva: " + shownFile + ": " + plan.unreadable);
    return 2;
  }
  const std::string dosName = files::TopicFileName(topic);
  const auto existing = ReadTopicFile(dosName, prefix, true, err);
  if (!existing) return 2;
  const std::string shownTopic = prefix + existing->path;

  std::vector<files::QuestionRecord> records;
  int fewerAnswers = 0;
  for (const ImportedQuestion& q : plan.questions) {
    records.push_back(q.record);
    fewerAnswers += q.answers < 4;
  }
  const TopicAppend append = AppendToTopic(existing->bytes, records);

  // The report in the file's order; a dry run shows the questions among it.
  std::vector<std::pair<int, std::vector<std::string>>> lines;
  for (const ReadReport& r : plan.reports) lines.push_back({r.line, {shownFile + ":" + std::to_string(r.line) + ": " + r.message}});
  if (request.dryRun) {
    for (const ImportedQuestion& q : plan.questions) {
      lines.push_back({q.line, Preview(shownFile + ":" + std::to_string(q.line) + ": ", q)});
    }
  }
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [line, texts] : lines) {
    for (const std::string& t : texts) Say(out, t);
  }

  const std::size_t imported = records.size();
  const std::string skipped = plan.skipped > 0 ? ", " + std::to_string(plan.skipped) + " skipped" : "";
  if (imported == 0) {
    Say(out, "No question of " + shownFile + " can be imported" +
                 (plan.skipped > 0 ? " (" + std::to_string(plan.skipped) + " skipped)" : " (none found)") + ".");
    OutputFailed(out, err);
    return 2;
  }
  if (!append.refused.empty()) {
    Say(err, "torva: " + shownTopic + ": " + append.refused + ": nothing imported; torva --check" +
                 (request.folder == "." ? "" : " " + request.folder) + " tells what to put right");
    OutputFailed(out, err);
    return 2;
  }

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
    return plan.skipped > 0 ? 1 : 0;
  }

  // What was found must reach the user before anything is changed.
  if (OutputFailed(out, err)) return 2;
  std::set<std::string> backups;
  const FixSave saved = SaveFixedFile(dosName, shownTopic, prefix, append.bytes, existing->stamp, described, backups,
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
  return plan.skipped > 0 ? 1 : 0;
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
      r.Line(static_cast<int>(k) + 1) = std::string(scan.LineText(first + k).substr(0, files::kQuestionLineMax));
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
