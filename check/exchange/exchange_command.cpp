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
#include "text/codec.h"
#include "text/messages.h"
#include "text/program_text.h"

namespace check::exchange {
namespace {


// TORVA.CFG of the current folder as torva reads it, or nothing (said on err).
std::optional<files::StudySettings> ReadFolderSettings(const std::string& prefix, std::FILE* err) {
  const FileRead read = ReadForCheck(files::kSettingsFileName);
  std::string problem;
  const std::string path = prefix + read.path;
  switch (read.state) {
    case FileRead::State::Ok: break;
    case FileRead::State::Missing: problem = text::Fill(U_("{1}: No such file (tvset writes it)"), {path}); break;
    case FileRead::State::NotAFile: problem = text::Fill(U_("{1}: is {2}, not a file"), {path, read.detail}); break;
    case FileRead::State::TooLarge: problem = text::Fill(U_("{1}: too large ({2})"), {path, read.detail}); break;
    case FileRead::State::BadName:
    case FileRead::State::Unreadable: problem = path + ": " + read.detail; break;
  }
  files::StudySettings settings;
  storage::DosFile f;
  if (problem.empty() && (f.OpenRead(files::kSettingsFileName) != 0 || files::ReadSettingsFrom(f, settings) != 0)) {
    const std::string note = storage::FileFailureText();
    problem = text::Fill(U_("{1}: cannot be read{2}"),
                         {path, note.empty() ? std::string() : " (" + note.substr(note.rfind(": ") + 2) + ")"});
  }
  if (!problem.empty()) {
    Say(err, "torva: " + problem);
    return std::nullopt;
  }
  return settings;
}

// "MATH, SPACE, WORLD": the topics TORVA.CFG names, in UTF-8.
std::string TopicList(const files::StudySettings& settings) {
  std::string names;
  for (const std::string& name : settings.topicNames) {
    if (!name.empty()) names += (names.empty() ? "" : ", ") + name;
  }
  return names;
}

// The topic's name as TORVA.CFG holds it, for a name typed in any case.
std::optional<std::string> FindTopic(const files::StudySettings& settings, const std::string& typed,
                                     const std::string& prefix, std::FILE* err) {
  const std::string wanted = text::ProgramText::Fold(typed);
  for (const std::string& name : settings.topicNames) {
    if (!name.empty() && text::ProgramText::Fold(name) == wanted) return name;
  }
  // TRANSLATORS: {1} is the topic's name as typed, {2} the settings file, {3} its topics.
  Say(err, "torva: " + text::Fill(U_("there is no topic \"{1}\" in {2} (its topics: {3})"),
                                  {typed, prefix + files::kSettingsFileName, TopicList(settings)}));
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
  const std::string path = prefix + (read.path.empty() ? dosName : read.path);
  std::string problem;
  switch (read.state) {
    case FileRead::State::Ok: return read;
    case FileRead::State::Missing:
      if (missingIsEmpty) return read;
      // TRANSLATORS: {1} is a file's name.
      problem = text::Fill(U_("{1}: No such file"), {path});
      break;
    case FileRead::State::NotAFile: problem = text::Fill(U_("{1}: is {2}, not a file"), {path, read.detail}); break;
    case FileRead::State::TooLarge: problem = text::Fill(U_("{1}: too large ({2})"), {path, read.detail}); break;
    case FileRead::State::BadName:
    case FileRead::State::Unreadable: problem = path + ": " + read.detail; break;
  }
  Say(err, "torva: " + problem);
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
    return std::string(1, static_cast<char>('A' + i)) + ": " + q.record.answers[static_cast<std::size_t>(i)];
  };
  // TRANSLATORS: After a question's answers in --import --dry-run: {1} is the right
  // one's letter.
  const std::string right = text::Fill(U_("(right: {1})"), {q.record.correctLetter});
  std::vector<std::string> lines = {where + q.record.question};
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
  // TRANSLATORS: What --import reads when its FILE is "-".
  const std::string shownFile = request.file == "-" ? U_("standard input") : request.file;
  if (!input.ok) {
    // TRANSLATORS: {1} is a size in MiB.
    Say(err, "torva: " + shownFile + ": " +
                 (input.tooLarge ? text::FillNumber(U_("larger than {1} MiB: too large to import"),
                                                    static_cast<long long>(kLargestChecked >> 20))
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
    // TRANSLATORS: {1} is the file, {2} the command to type, {3} the settings file, {4}
    // its topics.
    Say(err, "torva: " + text::Fill(U_("--import {1} needs the topic to add the questions to, after the file: {2} (the "
                                       "topics of {3}: {4})"),
                                    {shownFile,
                                     "torva --import " + (request.file == "-" ? "-" : request.file) + " TOPIC" +
                                         (request.folder == "." ? "" : " " + request.folder),
                                     prefix + files::kSettingsFileName, TopicList(*settings)}));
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

  // TRANSLATORS: Added to the import's last line: how many questions were skipped.
  const std::string skipped =
      counts.skipped > 0 ? text::FillNumber(UP_(", {1} skipped", ", {1} skipped", counts.skipped), counts.skipped) : "";
  if (imported == 0) {
    // TRANSLATORS: {1} is the file, {2} how many questions were skipped.
    Say(out, counts.skipped > 0 ? text::Fill(UP_("No question of {1} can be imported ({2} skipped).",
                                                 "No question of {1} can be imported ({2} skipped).", counts.skipped),
                                             {shownFile, std::to_string(counts.skipped)})
                                : text::Fill(U_("No question of {1} can be imported (none found)."), {shownFile}));
    OutputFailed(out, err);
    return 2;
  }
  if (!appender.Refused().empty()) {
    // TRANSLATORS: {1} is the topic's file, {2} why nothing is added, {3} the command
    // that tells more.
    Say(err, "torva: " + text::Fill(U_("{1}: {2}: nothing imported; {3} tells what to put right"),
                                    {shownTopic, appender.Refused(),
                                     "torva --check" + (request.folder == "." ? "" : " " + request.folder)}));
    OutputFailed(out, err);
    return 2;
  }
  const TopicAppend append = appender.Finish();

  // What is done to the topic file: "added 3 questions after its 6", or (dry) what would be.
  const bool created = existing->state == FileRead::State::Missing;
  // TRANSLATORS: Added to "added 3 questions": the questions the file had ("after its 6").
  std::string where = append.questions > 0 ? text::FillNumber(U_(" after its {1}"), append.questions) : "";
  if (append.blankLinesDropped > 0) {
    const int n = append.blankLinesDropped;
    // TRANSLATORS: Added to "added 3 questions after its 6": the blank lines at the file's
    // end that go.
    where += text::FillNumber(append.questions > 0 ? UP_(" (dropping the {1} blank line after them)",
                                                         " (dropping the {1} blank lines after them)", n)
                                                   : UP_(" (dropping the {1} blank line after its text)",
                                                         " (dropping the {1} blank lines after its text)", n),
                              n);
  }
  const auto n = static_cast<long long>(imported);
  // TRANSLATORS: What was done to a topic's file ({2}: " after its 6", or nothing).
  const std::string described =
      created ? text::FillNumber(UP_("created with {1} question", "created with {1} questions", imported), n)
              : text::Fill(UP_("added {1} question{2}", "added {1} questions{2}", imported), {std::to_string(n), where});
  // TRANSLATORS: What --dry-run would do to a topic's file ({2}: " after its 6", or
  // nothing).
  const std::string wouldBe =
      created ? text::FillNumber(UP_("would be created with {1} question", "would be created with {1} questions",
                                     imported),
                                 n)
              : text::Fill(UP_("{1} question would be added{2}", "{1} questions would be added{2}", imported),
                           {std::to_string(n), where});
  // TRANSLATORS: Added to the import's last line: questions with fewer answers.
  const std::string emptied =
      fewerAnswers > 0 ? text::FillNumber(UP_(" ({1} with fewer than four answers, the rest left empty)",
                                              " ({1} with fewer than four answers, the rest left empty)", fewerAnswers),
                                          fewerAnswers)
                       : "";
  const EditorMeasure measured = MeasureForEditor(append.bytes);
  std::string tooLarge;
  if (!measured.loads) {
    const std::string size = std::to_string(measured.size), most = std::to_string(measured.most);
    // TRANSLATORS: {1} is the topic's file, {2} its size (in characters, a wide one
    // counting as two, or in bytes), {3} the most the editor loads.
    tooLarge = text::Fill(
        measured.units
            ? (request.dryRun ? U_("{1}: would hold {2} characters (a wide one counts as two), more than the {3} the "
                                   "editor loads: the quiz asks every question, but the editor refuses the file")
                              : U_("{1}: now holds {2} characters (a wide one counts as two), more than the {3} the "
                                   "editor loads: the quiz asks every question, but the editor refuses the file"))
            : (request.dryRun ? U_("{1}: would be {2} bytes, more than the {3} the editor loads: the quiz asks "
                                   "every question, but the editor refuses the file")
                              : U_("{1}: is now {2} bytes, more than the {3} the editor loads: the quiz asks "
                                   "every question, but the editor refuses the file")),
        {shownTopic, size, most});
  }
  // TRANSLATORS: {1} is the topic's file.
  const std::string nowUtf8 =
      append.nowUtf8
          ? text::Fill(request.dryRun ? U_("{1}: would be saved in UTF-8: the new questions hold characters code page "
                                           "437 lacks")
                                      : U_("{1}: now saved in UTF-8: the new questions hold characters code page 437 "
                                           "lacks"),
                       {shownTopic})
          : "";

  if (request.dryRun) {
    Say(out, shownTopic + ": " + wouldBe);
    if (!nowUtf8.empty()) Say(out, nowUtf8);
    if (!tooLarge.empty()) Say(out, tooLarge);
    // TRANSLATORS: The last line of --import --dry-run: {2} and {3} are added parts (or
    // nothing).
    Say(out, text::Fill(UP_("{1} question to import{2}{3}; nothing was changed (--dry-run).",
                            "{1} questions to import{2}{3}; nothing was changed (--dry-run).", imported),
                        {std::to_string(n), emptied, skipped}));
    if (OutputFailed(out, err)) return 2;
    return counts.skipped > 0 ? 1 : 0;
  }

  // What was found must reach the user before anything is changed.
  if (OutputFailed(out, err)) return 2;
  std::set<std::string> backups;
  const RewrittenSave saved = SaveRewrittenFile(dosName, shownTopic, prefix, append.bytes, existing->stamp, described, backups,
                                      {U_("another program changed it while it was being added to"),
                                       U_("another program had it open for writing while it was being added to"),
                                       U_("run the import again")},
                                      &existing->bytes);
  Say(out, saved.line);
  if (!saved.saved) {
    Say(out, U_("No question imported."));
    OutputFailed(out, err);
    return 2;
  }
  if (!nowUtf8.empty()) Say(out, nowUtf8);
  if (!tooLarge.empty()) Say(out, tooLarge);
  // TRANSLATORS: The last line of --import: {2} and {3} are added parts (or nothing).
  Say(out, text::Fill(UP_("{1} question imported{2}{3}.", "{1} questions imported{2}{3}.", imported),
                      {std::to_string(n), emptied, skipped}));
  // The questions are in the file: a report that could not be written must not read
  // as "nothing imported", or a retry would import them twice.
  if (OutputFailed(out, err)) {
    // TRANSLATORS: {1} is the topic's file.
    Say(err, "torva: " + text::Fill(UP_("{1} was saved with {2} question imported; do not import it again",
                                        "{1} was saved with {2} questions imported; do not import them again", imported),
                                    {shownTopic, std::to_string(n)}));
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
    // TRANSLATORS: {1} is the topic's file.
    Say(err, text::Fill(lines == 0 ? U_("{1}: no questions (the file is empty)")
                                   : U_("{1}: no questions (its first line is empty)"),
                        {shown}));
    return OutputFailed(out, err) ? 2 : 0;
  }
  // The lines as the quiz reads them, in the file's encoding.
  const text::Encoding encoding = text::DetectEncoding(read->bytes);
  const auto lineText = [&](std::size_t index) {
    std::string_view line = scan.LineText(index);
    if (index == 0 && line.starts_with(text::kByteOrderMark) && encoding == text::Encoding::Utf8WithBom) {
      line.remove_prefix(text::kByteOrderMark.size());
    }
    return text::DecodeText(line, encoding == text::Encoding::Cp437 ? encoding : text::Encoding::Utf8);
  };
  std::vector<files::QuestionRecord> records;
  int left = 0;
  for (std::size_t first = 0; first < lines; first += 6) {
    files::QuestionRecord r;
    for (std::size_t k = 0; k < 6 && first + k < lines; ++k) {
      r.Line(static_cast<int>(k) + 1) =
          std::string(text::ProgramText::TakeColumns(lineText(first + k), files::kQuestionLineMax));
    }
    if (const std::string why = WhyNotExportable(r, request.format); !why.empty()) {
      // TRANSLATORS: {1} says why a question is left out of --export.
      Say(err, shown + ":" + std::to_string(scan.EditorLineOf(first)) + ": " + text::Fill(U_("{1}: not exported"), {why}));
      ++left;
      continue;
    }
    records.push_back(std::move(r));
  }
  const std::string text = ExportText(records, request.format, topic);
  std::fwrite(text.data(), 1, text.size(), out);
  if (OutputFailed(out, err)) return 2;
  if (left == 0) return 0;
  // TRANSLATORS: The last line of --export when questions were left out: {2} of them.
  Say(err, text::Fill(UP_("{1} question exported, {2} not.", "{1} questions exported, {2} not.", records.size()),
                      {std::to_string(records.size()), std::to_string(left)}));
  return 1;
}

}  // namespace check::exchange
