#include "check/rewritten_save.h"

#include "console/cp437.h"
#include "storage/backup.h"
#include "storage/files.h"
#include "text/messages.h"

namespace check {
namespace {

std::string DosErrorText(int error) {
  switch (error) {
    case console::kDosFileNotFound:
      return U_("file not found");
    case console::kDosPathNotFound:
      return U_("path not found");
    case console::kDosTooManyOpenFiles:
      return U_("too many open files");
    case console::kDosAccessDenied:
      return U_("access denied");
    case console::kDosDiskReadError:
      return U_("disk read error");
    case console::kDosDiskWriteError:
      return U_("disk write error");
    default:
      return text::FillNumber(U_("error {1}"), error);
  }
}

// The noted failure in UTF-8: "NAME: reason", or only the reason when it names the
// file at path itself.
std::string NotedFailure(const std::string& path) {
  const std::string note = storage::FileFailureText();
  const std::string own = storage::NameOfPath(path) + ": ";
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
    // TRANSLATORS: {1} is the file, {2} its backup's name, {3} what to do then ("run
    // --fix again").
    r.line = text::Fill(U_("{1}: not changed now: {2} already keeps the old version of another file; move it away and "
                           "{3}"),
                        {shown, bak, retry});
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
    const std::string link = saved.refusedLink;
    // TRANSLATORS: {1} is the file, {2} the link, {3} the link's owner (a login name).
    r.line = text::Fill(U_("{1}: not changed: {2} is a symbolic link of {3}'s, in a folder others may write to, so it "
                           "is not followed (see SAVING FILES in torva(1))"),
                        {shown, link.starts_with('/') ? link : prefix + link,
                         saved.refusedLinkOwner});
    return r;
  }
  if (saved.step == storage::SaveStep::kChanged) {
    // TRANSLATORS: {1} is the file, {2} what another program did, {3} what to do then.
    r.line = text::Fill(U_("{1}: {2}: the file is left as it is; {3}"),
                        {shown, saved.writerOpen ? words.openMeanwhile : words.changedMeanwhile, retry});
    return r;
  }
  if (saved.foreignBackup) {
    std::string path;
    storage::ResolveName(dosName, path);
    // TRANSLATORS: {1} is the file, {2} its backup's name, {3} the file's name, {4} what
    // to do then.
    r.line = text::Fill(saved.backupIsTheFile
                            ? U_("{1}: not changed: {2} is {3} itself (one is a link to the other), so the old version "
                                 "could not be kept; move it away and {4}")
                            : U_("{1}: not changed: {2} is there and is not a backup made of {3}, so the old version "
                                 "could not be kept; move it away and {4}"),
                        {shown, bak, prefix + path, retry});
    return r;
  }
  if (!saved.ok()) {
    std::string path;
    storage::ResolveName(dosName, path);
    const std::string why = NotedFailure(path);
    // TRANSLATORS: {1} is the file, {2} the step that failed and why ("rename: access
    // denied: ...").
    r.line = text::Fill(U_("{1}: cannot be saved ({2})"),
                        {shown, std::string(storage::SaveStepName(saved.step)) + ": " + DosErrorText(saved.error) +
                                    (why.empty() ? "" : ": " + why)});
    // TRANSLATORS: Added to the line before it.
    if (!saved.damaged) r.line += U_(": the file is left as it is");
    return r;
  }
  // Said before the noted failure is gone: the save is done, but its flush failed.
  std::string unflushed;
  if (saved.flushError != 0) {
    std::string path;
    storage::ResolveName(dosName, path);
    // TRANSLATORS: Added to the line that says what was done: {1} is why the flush failed.
    unflushed = text::Fill(U_("; a power cut may undo this (flush: {1})"), {NotedFailure(path)});
  }
  r.saved = true;
  backupsThisRun.insert(backupPath);
  if (!read.exists && !saved.changedMeanwhile) {
    r.line = shown + ": " + described;
  } else if (!saved.backupKept) {
    // TRANSLATORS: {1} is the file, {2} what was done to it, {3} its backup's name.
    r.line = text::Fill(U_("{1}: {2}; another program saved it meanwhile, and that version could not be kept as {3}"),
                        {shown, described, bak});
    // TRANSLATORS: Added to the line before it: {1} is where that version is.
    if (!saved.displacedKeptAs.empty()) r.line += text::Fill(U_(": it is in {1}"), {prefix + saved.displacedKeptAs});
  } else if (saved.changedMeanwhile) {
    r.line = text::Fill(U_("{1}: {2}; another program saved it meanwhile, and that version is kept as {3}"),
                        {shown, described, bak});
  } else {
    // TRANSLATORS: {1} is the file, {2} what was done to it, {3} its backup's name.
    r.line = text::Fill(U_("{1}: {2}; the old version is kept as {3}"), {shown, described, bak});
  }
  r.line += unflushed;
  return r;
}

}  // namespace check
