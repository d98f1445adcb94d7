// Replacing a whole file (a topic file, the settings file) so that nothing the user
// has is lost, whatever fails and whoever else uses the folder.
//
// The usual way: the new bytes go to a temporary file in the file's own folder, are
// flushed to the disk, the previous version becomes the backup (when one is asked
// for), and the temporary file is renamed over the old one, keeping its permissions.
// A failure at any step leaves the file as it was.
//
// The user's own settings are respected:
// - A file without any write permission bit is read-only (also for the superuser)
//   and is never replaced: error 5, as writing it in place would give.
// - A symbolic link stays a link: its target gets the new text, by the same method
//   in the target's folder. The backup is made beside the link, as a regular file.
// - Where the folder cannot take a new file but the file itself may be written, the
//   file is written in place (after its new size has been reserved on the disk, so a
//   full disk is found before anything is changed). The backup is then a copy, which
//   needs a folder that takes new files.
// - Only regular files are written: a directory, pipe, socket or device is refused
//   with error 5 and never opened (a pipe would block).
//
// Temporary files are named ".NAME.XXXXXX" beside the file NAME they are for and are
// locked (flock) by the process writing them for as long as they exist. A save first
// removes the unlocked ones of its file and its backup: they are leftovers of a save
// that was killed. The lock goes with the process, also over NFS, and cannot be
// confused by a process number used again.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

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
// Writes all of bytes to fd, going on after short writes and interruptions: 0, or the
// errno of the failure (ENOSPC for a write that took nothing).
int WriteAll(FileOps& ops, int fd, std::string_view bytes);

// Which version of a file was seen: enough to tell that someone else saved it since
// (a save by renaming makes a new file; one in place changes the time or the size).
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedNs = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// The stamp of the file an open descriptor refers to.
FileStamp StampOf(int fd);

enum class SaveStep { kNone, kOpen, kWrite, kClose, kBackup };

struct SaveResult {
  SaveStep step = SaveStep::kNone;
  int error = 0;  // DOS error number, 0 on success
  // The file on the disk was not the version given as `expected`: that version is
  // now the backup.
  bool changedMeanwhile = false;
  FileStamp saved;  // the file as this save left it
  bool ok() const { return error == 0; }
};

struct SaveOptions {
  // The backup's name (looked up like the file's); empty: no backup. A file that did
  // not exist leaves no backup.
  std::string backupName;
  // The version the caller read, when it read one. If the file on the disk is another
  // version now, changedMeanwhile says so, and that version is the backup.
  std::optional<FileStamp> expected;
};

// Replaces the file `name` (looked up case-insensitively; created under its canonical
// name when missing) by exactly `bytes`. Failures are noted for the run-time error
// report (NoteFileFailure).
SaveResult SaveFile(std::string_view name, std::string_view bytes, const SaveOptions& options = {},
                    FileOps& ops = SystemFileOps());

// Removes the leftovers of killed saves of `path` (a path as the file system knows
// it): files named ".BASE.XXXXXX" in its folder that no running save holds.
// Returns how many were removed.
int RemoveSaveLeftovers(const std::string& path);

}  // namespace console
