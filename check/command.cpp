#include "check/command.h"

#include <optional>
#include <set>
#include <string_view>

#include "check/checker.h"
#include "check/command_support.h"
#include "check/cp437_conversion.h"
#include "check/file_read.h"
#include "check/rewritten_save.h"
#include "check/fixer.h"
#include "check/quiz_formats.h"
#include "check/text_scan.h"
#include "check/utf8.h"
#include "console/cp437.h"
#include "files/settings.h"
#include "files/topic_file.h"
#include "storage/files.h"
#include "text/messages.h"
#include "text/program_text.h"

namespace check {
namespace {

std::optional<Report> CheckOrSay(const std::string& prefix, std::FILE* err) {
  std::string problem;
  std::optional<Report> report = CheckCurrentFolder(problem);
  if (!report) Say(err, "torva: " + prefix + problem);
  return report;
}

class Fixer {
 public:
  Fixer(std::string prefix, std::FILE* out, std::FILE* err, FixEncoding encoding = {})
      : prefix_(std::move(prefix)), out_(out), err_(err), encoding_(std::move(encoding)) {}

  // dosName: the file's name as the programs name it; topicName: the topic it holds
  // the questions of (for a topic file). False when the file could not be read for
  // it (said on err; a missing file, a folder and the like the check lists).
  bool Fix(const std::string& dosName, bool topicFile, std::string_view topicName = {}) {
    const FileRead read = ReadForCheck(dosName);
    if (read.state == FileRead::State::Unreadable) {
      // TRANSLATORS: {1} is a file's name, {2} the system's reason.
      Say(err_, "torva: " + text::Fill(U_("{1}: {2}: not fixed"), {prefix_ + read.path, read.detail}));
      ++failed_;
      return false;
    }
    if (read.state != FileRead::State::Ok) return true;  // the check says why
    const std::string shown = prefix_ + read.path;
    if (topicFile) {
      const std::string_view bytes(read.bytes);
      if (const auto format = LookForQuizFormat(bytes.substr(0, TextScan(bytes).TextEnd()))) {
        // TRANSLATORS: {1} is a file's name, {2} names a format ("a CSV file"), {3} how to
        // import it.
        Say(out_, text::Fill(U_("{1}: looks like {2}, not questions of six lines each: left as it is; {3}"),
                             {shown, format->file, ImportHint(topicName, *format)}));
        return true;
      }
    }
    const FixPlan plan = PlanFix(read.bytes, topicFile, encoding_);
    if (!plan.unreadable.empty()) {
      Say(err_, "torva: " + text::Fill(U_("{1}: {2}: not fixed"), {shown, plan.unreadable}));
      ++failed_;
      return true;
    }
    if (plan.readsAsUtf8) {
      Say(out_, text::Fill(U_("{1}: in code page 437 its text would read as UTF-8 again, so which was meant cannot "
                              "be told: the file is left as it is"),
                           {shown}));
      return true;
    }
    if (!plan.mixedLineEnds.empty()) {
      // TRANSLATORS: {1} is a file's name and line ("MATH.DAT:12"), {2} the kinds of line
      // ends found ("CR LF and LF").
      Say(out_, text::Fill(U_("{1}: line ends are {2}: they are left as they are (and the answer letters with them), "
                              "since which were meant cannot be told"),
                           {shown + ":" + std::to_string(plan.mixedFirstLine), plan.mixedLineEnds}));
    }
    if (!plan.Changes()) return true;

    const RewrittenSave saved =
        SaveRewrittenFile(dosName, shown, prefix_, plan.bytes, read.stamp, plan.Describe(), backups_, {}, &read.bytes);
    if (saved.saved) {
      ListReplacements(shown, read.bytes, plan.replaced);
      changedNames_ += (changedNames_.empty() ? "" : ", ") + shown;
    }
    Say(out_, saved.line);
    ++(saved.saved ? changed_ : failed_);
    return true;
  }

  int Changed() const { return changed_; }
  // The files changed so far, for a report that could not be written.
  const std::string& ChangedNames() const { return changedNames_; }
  int Failed() const { return failed_; }

 private:
  // One line per line of the file that had characters replaced: what became what.
  void ListReplacements(const std::string& shown, std::string_view bytes, const std::vector<Replacement>& replaced) {
    const TextScan scan(bytes);
    for (std::size_t i = 0; i < replaced.size();) {
      const int line = scan.EditorLine(replaced[i].offset);
      std::string text = shown + ":" + std::to_string(line) + ": ";
      for (bool first = true; i < replaced.size() && scan.EditorLine(replaced[i].offset) == line; ++i, first = false) {
        text += (first ? "" : ", ") + DescribeReplacement(replaced[i]);
      }
      Say(out_, text);
    }
  }

  std::string prefix_;
  std::FILE* out_;
  std::FILE* err_;
  FixEncoding encoding_;
  std::set<std::string> backups_;
  std::string changedNames_;
  int changed_ = 0;
  int failed_ = 0;
};

}  // namespace

int RunCheck(const std::string& folder, std::FILE* out, std::FILE* err) {
  InFolder in(folder, err);
  if (!in.Entered()) return 2;
  const std::string prefix = Prefix(folder);
  const std::optional<Report> report = CheckOrSay(prefix, err);
  if (!report) return 2;
  for (const Finding& f : report->findings) Say(out, FormatFinding(prefix, f));
  for (const std::string& note : Utf8Notes(prefix, *report)) Say(out, note);
  if (const std::string note = EmptyTopicsNote(prefix, *report); !note.empty()) Say(out, note);
  Say(out, Summary(*report));
  if (OutputFailed(out, err)) return 2;
  return report->findings.empty() ? 0 : 1;
}

int RunFix(const std::string& folder, std::FILE* out, std::FILE* err) {
  FixRequest request;
  request.folder = folder;
  return RunFix(request, out, err);
}

int RunFix(const FixRequest& request, std::FILE* out, std::FILE* err) {
  const std::string& folder = request.folder;
  InFolder in(folder, err);
  if (!in.Entered()) return 2;
  const std::string prefix = Prefix(folder);
  if (!CheckOrSay(prefix, err)) return 2;

  Fixer fixer(prefix, out, err, request.encoding);
  // Once a file is changed, a status of 2 ("nothing could be read") would be untrue:
  // a report that could not be written after a change has its own status.
  const auto cannotGoOn = [&] {
    if (fixer.Changed() == 0) return 2;
    // TRANSLATORS: {1} lists the files changed.
    Say(err, "torva: " + text::Fill(U_("changed {1} (the old versions are kept as NAME.BAK); only the report of it "
                                       "could not be written"),
                                    {fixer.ChangedNames()}));
    return kStatusChangedButNotReported;
  };
  if (!request.file.empty()) {
    const FileRead named = ReadForCheck(request.file);
    if (named.state != FileRead::State::Ok && named.state != FileRead::State::TooLarge &&
        named.state != FileRead::State::Unreadable) {
      const std::string shown = prefix + (named.path.empty() ? request.file : named.path);
      Say(err, "torva: " + (named.state == FileRead::State::NotAFile
                                ? text::Fill(U_("{1}: is {2}, not a file"), {shown, named.detail})
                                : text::Fill(U_("{1}: No such file"), {shown})));
      return 2;
    }
    const bool settingsFile =
        text::ProgramText::Fold(named.path) == text::ProgramText::Fold(files::kSettingsFileName);
    std::string topicName;
    if (!settingsFile) {
      files::StudySettings settings;
      storage::DosFile f;
      if (f.OpenRead(files::kSettingsFileName) == 0 && files::ReadSettingsFrom(f, settings) == 0) {
        for (const std::string& name : settings.topicNames) {
          if (text::ProgramText::Fold(files::TopicFileName(name)) == text::ProgramText::Fold(named.path)) {
            topicName = name;
          }
        }
      }
    }
    fixer.Fix(request.file, !settingsFile, topicName);
  } else {
    if (!fixer.Fix(files::kSettingsFileName, false)) return cannotGoOn();
    // The topic files the settings name once they are put right.
    files::StudySettings settings;
    storage::DosFile f;
    if (f.OpenRead(files::kSettingsFileName) != 0 || files::ReadSettingsFrom(f, settings) != 0) {
      Say(err, "torva: " + prefix + storage::FileFailureText());
      return cannotGoOn();
    }
    std::set<std::string> seen;
    for (const std::string& name : settings.topicNames) {
      const std::string file = files::TopicFileName(name);
      std::string path;
      if (storage::ResolveName(file, path) != storage::kDosOk || !seen.insert(path).second) continue;
      // What was changed must reach the user before anything more is.
      if (OutputFailed(out, err)) return cannotGoOn();
      fixer.Fix(file, true, name);
    }
  }
  const std::optional<Report> after = CheckOrSay(prefix, err);
  if (!after) return cannotGoOn();
  std::string summary;
  // TRANSLATORS: The last line of torva --fix, in parts: the files it changed.
  if (fixer.Changed() > 0) {
    summary = text::FillNumber(UP_("Changed {1} file.", "Changed {1} files.", fixer.Changed()), fixer.Changed());
  }
  if (fixer.Failed() > 0) {
    // TRANSLATORS: The files it could not change.
    summary += (summary.empty() ? "" : " ") + text::FillNumber(UP_("{1} file could not be changed.",
                                                                  "{1} files could not be changed.", fixer.Failed()),
                                                              fixer.Failed());
  }
  if (summary.empty()) summary = U_("Nothing to fix.");
  const std::size_t left = after->findings.size();
  if (left > 0) {
    // TRANSLATORS: What is left: {1} findings; {2} is the command that lists them.
    summary += " " + text::Fill(UP_("{1} finding needs a hand edit: {2} lists it.",
                                    "{1} findings need a hand edit: {2} lists them.", left),
                                {std::to_string(left), "torva --check" + (folder == "." ? "" : " " + folder)});
  }
  Say(out, summary);
  if (OutputFailed(out, err)) return cannotGoOn();
  return left == 0 && fixer.Failed() == 0 ? 0 : 1;
}

}  // namespace check
