// The file work of the memo editor: reading a whole text file that the user may
// change, and replacing it with a new text without ever losing the old one (the save
// itself is the console's SaveFile: see console/file_save.h).
#pragma once

#include <string>
#include <string_view>

#include "console/file_save.h"

namespace memo {

using console::FileOps;
using console::FileStamp;
using console::SaveResult;
using console::SaveStep;
using console::SystemFileOps;

// The name with its extension (after the last "." not followed by a "\") replaced
// by "BAK"; without an extension ".BAK" is appended; empty stays empty.
std::string BackupName(std::string_view name);

// Opens an existing file for reading with the test for write access that a DOS
// read-write open makes: a file without any write permission bit is read-only
// (also for the superuser). Only a regular file is opened (a pipe would block, a
// device never end): anything else gives 5. Returns 0 and the descriptor, or the
// DOS error number (2 when there is no such file, 3 for a name that is no plain
// name here).
int OpenForEditing(std::string_view name, int& fd);

}  // namespace memo
