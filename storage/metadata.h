// What a file is besides its bytes -- owner, group, permissions, extended attributes
// (access control lists among them) -- carried from a file to the new file that
// replaces it or to a copy of it.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "storage/file_save.h"

namespace storage {

// The names of a file's extended attributes (by path, never following a link, or by
// descriptor), without the marks the saves set themselves. Empty where the file system
// keeps none.
std::vector<std::string> AttributeNames(const std::string& path);
std::vector<std::string> AttributeNames(int fd);
// The value of one, or nothing (-1) when it cannot be read.
bool ReadAttribute(const std::string& path, const std::string& name, std::string& value);

// Gives the new file fd exactly what the old file at path (whose stat is old) has:
// its owner and group, its extended attributes and no others, and its permissions.
// 0 when all of it holds afterwards; otherwise an errno, and `lost` says what could
// not be kept ("the owner", "the extended attribute NAME", ...): a replace would lose
// it, so the file is written in place instead.
int KeepMetadata(FileOps& ops, const std::string& path, const struct stat& old, int fd, std::string& lost);

// The same for a copy kept as a backup, as far as it goes: the permissions (a copy is
// made with none for others, so they can only narrow), the group, the extended
// attributes the user may set. Nothing of it stops the backup.
void CopyMetadataLoosely(FileOps& ops, const std::string& path, const struct stat& old, int fd);

}  // namespace storage
