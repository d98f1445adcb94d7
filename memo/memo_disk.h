// The file work of the memo editor: reading a whole text file that the user may
// change, and replacing it with a new text without ever losing the old one.
//
// A save writes the new text to a temporary file beside the topic file, flushes it
// to the disk, keeps the previous version as the .BAK file and only then moves the
// new file into place. Whatever fails, the topic file still holds its previous
// content. Failures come back as DOS error numbers with the step that failed.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace memo {

// The system calls a save makes, so that a test can make any one of them fail.
class FileOps {
 public:
  virtual ~FileOps() = default;
  // mkstemp: returns a descriptor or -1 with errno; tmpl receives the name.
  virtual int MakeTemp(std::string& tmpl);
  virtual ssize_t Write(int fd, const void* data, std::size_t size);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int Link(const std::string& from, const std::string& to);
  virtual int Rename(const std::string& from, const std::string& to);
  virtual int Unlink(const std::string& path);
};
FileOps& SystemFileOps();

// The name with its extension (after the last "." not followed by a "\") replaced
// by "BAK"; without an extension ".BAK" is appended; empty stays empty.
std::string BackupName(std::string_view name);

// Opens an existing file for reading with the test for write access that a DOS
// read-write open makes: a file without any write permission bit is read-only
// (also for the superuser). Returns 0 and the descriptor, or the DOS error number
// (2 when there is no such file, 3 for a name that is no plain name here).
int OpenForEditing(std::string_view name, int& fd);

enum class SaveStep { kNone, kOpen, kWrite, kClose, kBackup };
struct SaveResult {
  SaveStep step = SaveStep::kNone;
  int error = 0;  // DOS error number, 0 on success
  bool ok() const { return error == 0; }
};

// Replaces the file `name` (looked up case-insensitively; created under its
// canonical name when missing) by exactly `bytes`, keeping its permissions. With
// makeBackup the previous version becomes the backup file and an older backup is
// gone; a file that did not exist leaves no backup.
SaveResult WriteFileSafely(std::string_view name, std::string_view bytes, bool makeBackup,
                           FileOps& ops = SystemFileOps());

}  // namespace memo
