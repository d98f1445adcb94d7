/*
 * Saves a file that a check put right, keeping the old version as a backup, and returns the one
 * line that says what happened. The save goes through only over the version read and only over a
 * backup this program made. A backup path saved to once in a run is refused for every later file.
 * The two helpers turn DOS codes and the noted failure into readable text.
 */
#include "check/fix_save.h"

#include "storage/backup.h"
#include "storage/files.h"

namespace check {
namespace {

std::string DosErrorText(int error) {
  switch (error) {
    case console::kDosFileNotFound:
      return "file not found";
    case console::kDosPathNotFound:
      return "path not found";
    case console::kDosTooManyOpenFiles:
      return "too many open files";
    case console::kDosAccessDenied:
      return "access denied";
    case console::kDosDiskReadError:
      return "disk read error";
    case console::kDosDiskWriteError:
      return "disk write error (is the disk full?)";
    default:
      return "error " + std::to_string(error);
  }
}

// The noted failure as "NAME: reason", when it names another file than this one.
std::string OtherFileNamed(const std::string& path) {
  // Takes what follows the first ": " and drops a trailing newline, so "x: OTHER.TXT: access
  // denied\n" gives "OTHER.TXT: access denied"; a note about this file itself gives nothing.
  std::string line = storage::FileFailureLine();
  const std::size_t colon = line.find(": ");
  if (colon == std::string::npos) return {};
  line = line.substr(colon + 2);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (line.starts_with(storage::NameOfPath(path) + ": ")) return {};
  return line;
}

}  // namespace

FixSave SaveFixedFile(const std::string& dosName, const std::string& shown, const std::string& prefix,
                      const std::string& bytes, const storage::FileStamp& read, const std::string& described,
                      std::set<std::string>& backupsThisRun, const SaveWords& words) {
  const std::string retry(words.again);
  FixSave r;
  const std::string backupName = storage::BackupName(dosName);
  std::string backupPath;
  storage::ResolveName(backupName, backupPath);
  const std::string bak = prefix + backupPath;
  // Two names can resolve to one backup path; saving the second would overwrite the first file's
  // old version.
  if (backupsThisRun.contains(backupPath)) {
    r.line = shown + ": not changed now: " + bak +
             " already keeps the old version of another file; move it away and " + retry;
    return r;
  }
  storage::SaveOptions how;
  how.backupName = backupName;
  how.expected = read;
  how.onlyOverExpected = true;
  how.onlyOwnBackup = true;
  const storage::SaveResult saved = storage::SaveFile(dosName, bytes, how);
  // Tested before ok(), so a file changed since it was read gets its own line, not a general
  // failure.
  if (saved.step == storage::SaveStep::kChanged) {
    r.line = shown + ": another program changed it while it was being " + std::string(words.doing) +
             ": the file is left as it is; " + retry;
    return r;
  }
  if (saved.foreignBackup) {
    std::string path;
    storage::ResolveName(dosName, path);
    r.line = shown + ": not changed: " + bak +
             (saved.backupIsTheFile ? " is " + prefix + path + " itself (one is a link to the other)"
                                    : " is there and is not a backup made of " + prefix + path) +
             ", so the old version could not be kept; move it away and " + retry;
    return r;
  }
  if (!saved.ok()) {
    std::string path;
    storage::ResolveName(dosName, path);
    const std::string other = OtherFileNamed(path);
    r.line = shown + ": cannot be saved (" + DosErrorText(saved.error) + (other.empty() ? "" : ": " + other) +
             "): the file is left as it is";
    return r;
  }
  r.saved = true;
  // Recorded only after a successful save, so a refused or failed save leaves the backup free for
  // another file.
  backupsThisRun.insert(backupPath);
  // A file that did not exist when read and was not created meanwhile has no old version, so no
  // backup is named.
  if (!read.exists && !saved.changedMeanwhile) {
    r.line = shown + ": " + described;
  } else if (!saved.backupKept) {
    r.line = shown + ": " + described + "; another program saved it meanwhile, and that version could not be kept as " +
             bak;
  } else if (saved.changedMeanwhile) {
    r.line = shown + ": " + described + "; another program saved it meanwhile, and that version is kept as " + bak;
  } else {
    r.line = shown + ": " + described + "; the old version is kept as " + bak;
  }
  return r;
}

}  // namespace check
