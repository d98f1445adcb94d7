// The file work of the memo editor is the file layer's: reading a whole text file that
// the user may change (storage/whole_file.h), and replacing it with a new text without
// ever losing the old one (storage/file_save.h); the backup name rule is
// storage/backup.h's.
#pragma once

#include "storage/backup.h"
#include "storage/file_save.h"

namespace memo {

using storage::BackupName;
using storage::FileOps;
using storage::FileStamp;
using storage::SaveResult;
using storage::SaveStep;
using storage::SystemFileOps;

}  // namespace memo
