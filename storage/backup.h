// Backups: NAME.BAK beside NAME, the previous version of a file that a save replaced
// (file_save.h makes them) or of a topic file that was given up (MoveToBackup).
#pragma once

#include <string>
#include <string_view>

namespace storage {

// The name with its extension (after the last "." not followed by a "\") replaced
// by "BAK"; without an extension ".BAK" is appended; empty stays empty.
std::string BackupName(std::string_view name);

// Whether the file at bakPath (as the file system spells it) is a backup that a save
// made of the file named fileBase: it carries the mark a save gives its backups,
// naming that file (in any case). Where the file system keeps no such marks, no backup
// can be told apart from a file of the user's: false.
bool IsOwnBackup(const std::string& bakPath, std::string_view fileBase);

// Keeps the file `name` (looked up case-insensitively) under `backupName` instead of
// deleting it: one rename of the name (a link is moved as the link it is), replacing
// an older file of that name only when it is a backup a save made of this same file;
// the moved file is marked as that backup. When something else has the backup's name
// (the user's own file, a link, the file itself), nothing is moved: leftInPlace, with
// the reason noted under the backup's name, and 0. Else 0, or the DOS error, noted
// under the name that failed (the backup's when it is a folder or other non-file). A
// missing file gives 2.
int MoveToBackup(std::string_view name, std::string_view backupName, bool& leftInPlace);

}  // namespace storage
