// The temporary files of a save, and how a later save tells what a killed save left
// behind from everything else in the folder.
//
// A temporary file of a save of NAME is named ".NAME.<16 hex digits>.tvsave", the
// digits random. A file of that form beside NAME is removed by a later save of NAME
// only when all of this holds:
// - it is a regular file (not a link), and no running save holds a lock on it (flock:
//   a save locks its temporary files, and the files it keeps a second name of while it
//   needs that name);
// - and it is provably a piece of an unfinished save that holds nothing the user
//   would lose:
//   - it carries the extended attribute user.torva.save with the digits of its name
//     (an unnamed temporary is given it before it gets a name), or
//   - it ends with the closing line that a save writes into its named temporaries
//     until the moment they are put in place, with the digits of its name, or
//   - it is another name of the file NAME or of its backup (same device and inode),
//     which stay, or holds the same bytes as one of them (a complete copy), or
//   - it is empty.
// A file that looks the same by name but fails these tests is the user's, or holds the
// only copy of something: it is never touched.
#pragma once

#include <sys/stat.h>

#include <string>

#include "storage/file_save.h"

namespace storage {

inline constexpr char kTempMark[] = "user.torva.save";
inline constexpr char kBackupMark[] = "user.torva.backup";

// 16 random hexadecimal digits.
std::string NewTempToken();
// ".BASE.TOKEN.tvsave" in dir.
std::string TempName(const std::string& dir, const std::string& base, const std::string& token);
// The closing line of a named temporary while it is one.
std::string TempTrailer(const std::string& token);

// Removes the leftovers of killed saves of the file at path (as the file system spells
// it) that the rules above prove to be such; relatedPath (the backup of path, or the
// file a backup is of) counts as a file that stays. Returns how many were removed.
int RemoveSaveLeftovers(const std::string& path, const std::string& relatedPath = {},
                        FileOps& ops = SystemFileOps());

// How many names of the file `file` (its stat) are temporary names of a save of path
// or of relatedPath: second names that saves give a file for a moment, never the
// user's own hard links.
int SaveNamesOf(const struct stat& file, const std::string& path, const std::string& relatedPath);

// Whether the open file (st its stat) and the file at path hold the same bytes. Files
// larger than largest are not compared: false.
bool SameBytes(int fd, const struct stat& st, const std::string& path, off_t largest);

// Path helpers shared by the save's parts.
std::string DirOf(const std::string& path);
std::string BaseOf(const std::string& path);
std::string Join(const std::string& dir, const std::string& base);

}  // namespace storage
