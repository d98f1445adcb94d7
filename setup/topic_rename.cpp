#include "setup/topic_rename.h"

#include <string>

#include "app/run_error_sites.h"
#include "console/console.h"
#include "console/cp437.h"
#include "files/topic_file.h"
#include "setup/topic_names.h"
#include "storage/backup.h"
#include "storage/file_save.h"
#include "storage/files.h"
#include "text/messages.h"

namespace setup {
namespace {

// The file a topic name stands for, as found on the disk; empty for a name that can
// name no file here.
std::string PathOf(std::string_view topicName) {
  if (!IsUsableTopicName(topicName)) return {};
  std::string path;
  if (storage::ResolveName(files::TopicFileName(topicName), path) != console::kDosOk) return {};
  return path;
}

}  // namespace

void CheckSettingsCanBeWritten(std::uint32_t site) {
  console::CheckIo(storage::CheckCanSave(files::kSettingsFileName), site);
}

void RenameTopicFile(std::string_view oldName, const files::StudySettings& s, files::TopicSlot slot, FileLog& log) {
  const std::string& newName = s.topicNames[static_cast<std::size_t>(slot)];
  const std::string oldPath = PathOf(oldName);
  const std::string newPath = PathOf(newName);
  // The same file under either name: nothing to change.
  if (!oldPath.empty() && oldPath == newPath && storage::FileExists(files::TopicFileName(oldName))) return;

  CreateTopicFile(newName, log);

  // The old file, unless it is gone already or another topic still names it.
  if (oldPath.empty() || !storage::FileExists(files::TopicFileName(oldName))) return;
  for (files::TopicSlot other = 0; other < files::kTopicCount; ++other) {
    if (other != slot && PathOf(s.topicNames[static_cast<std::size_t>(other)]) == oldPath) return;
  }
  const std::string oldFile = files::TopicFileName(oldName);
  const std::string backup = storage::BackupName(oldFile);
  bool leftInPlace = false;
  console::CheckIo(storage::MoveToBackup(oldFile, backup, leftInPlace), app::site::kSetupRenameKeep);
  std::string backupPath;
  storage::ResolveName(backup, backupPath);
  const std::string oldShown = oldPath, backupShown = backupPath;
  if (leftInPlace) {
    // Another file has the backup's name: neither is touched.
    // TRANSLATORS: {1} is a question file's name, {2} why it could not be moved.
    console::WriteLine(text::Fill(_("{1} is kept as it is ({2})."), {oldShown, storage::FileFailureText()}));
    return;
  }
  log.Renamed(oldShown, backupShown);
  // TRANSLATORS: {1} is the old question file's name, {2} the backup's ("MATH.BAK").
  console::WriteLine(text::Fill(_("The questions of {1} are kept in {2}."), {oldShown, backupShown}));
}

}  // namespace setup
