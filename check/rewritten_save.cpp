#include "check/rewritten_save.h"

#include "console/cp437.h"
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
      return "disk write error";
    default:
      return "error " + std::to_string(error);
  }
}

// The noted failure in UTF-8: "NAME: reason", or only the reason when it names the
// file at path itself.
std::string NotedFailure(const std::string& path) {
  const std::string note = console::Cp437ToUtf8(storage::FileFailureText());
  const std::string own = console::Cp437ToUtf8(storage::NameOfPath(path)) + ": ";
  return note.starts_with(own) ? note.substr(own.size()) : note;
}

}  // namespace

RewrittenSave SaveRewrittenFile(const std::string& dosName, const std::string& shown, const std::string& prefix,
                      const std::string& bytes, const storage::FileStamp& read, const std::string& described,
                      std::set<std::string>& backupsThisRun, const SaveWords& words, const std::string* readBytes,
                      storage::FileOps& ops) {
  const std::string retry(words.again);
  RewrittenSave r;
  const std::string backupName = storage::BackupName(dosName);
  std::string backupPath;
  storage::ResolveName(backupName, backupPath);
  const std::string bak = prefix + backupPath;
  if (backupsThisRun.contains(backupPath)) {
    r.line = shown + ": not changed now: " + bak +
             " already keeps the old version of another file; move it away and " + retry;
    return r;
  }
  storage::SaveOptions how;
  how.backupName = backupName;
  how.expected = read;
  if (readBytes != nullptr) how.expectedBytes = *readBytes;
  how.onlyOverExpected = true;
  how.onlyOwnBackup = true;
  const storage::SaveResult saved = storage::SaveFile(dosName, bytes, how, ops);
  if (!saved.refusedLink.empty()) {
    const std::string link = console::Cp437ToUtf8(saved.refusedLink);
    r.line = shown + ": not changed: " + (link.starts_with('/') ? link : prefix + link) + " is a symbolic link of " +
             console::Cp437ToUtf8(saved.refusedLinkOwner) +
             "'s, in a folder others may write to, so it is not followed (see SAVING FILES in torva(1))";
    return r;
  }
  if (saved.step == storage::SaveStep::kChanged) {
    r.line = shown + (saved.writerOpen ? ": another program had it open for writing" : ": another program changed it") +
             " while it was being " + std::string(words.doing) + ": the file is left as it is; " + retry;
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
    const std::string why = NotedFailure(path);
    r.line = shown + ": cannot be saved (" + std::string(storage::SaveStepName(saved.step)) + ": " +
             DosErrorText(saved.error) + (why.empty() ? "" : ": " + why) + ")" +
             (saved.damaged ? "" : ": the file is left as it is");
    return r;
  }
  // Said before the noted failure is gone: the save is done, but its flush failed.
  std::string unflushed;
  if (saved.flushError != 0) {
    std::string path;
    storage::ResolveName(dosName, path);
    unflushed = "; a power cut may undo this (flush: " + NotedFailure(path) + ")";
  }
  r.saved = true;
  backupsThisRun.insert(backupPath);
  if (!read.exists && !saved.changedMeanwhile) {
    r.line = shown + ": " + described;
  } else if (!saved.backupKept) {
    r.line = shown + ": " + described + "; another program saved it meanwhile, and that version could not be kept as " +
             bak + (saved.displacedKeptAs.empty() ? "" : ": it is in " + prefix + saved.displacedKeptAs);
  } else if (saved.changedMeanwhile) {
    r.line = shown + ": " + described + "; another program saved it meanwhile, and that version is kept as " + bak;
  } else {
    r.line = shown + ": " + described + "; the old version is kept as " + bak;
  }
  r.line += unflushed;
  return r;
}

}  // namespace check
