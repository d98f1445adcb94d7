// Replacing a whole file (a topic file, the settings file) so that nothing the user
// has is lost: whatever fails, whoever else uses the folder, on whatever file system,
// and wherever the process is killed.
//
// Each save picks one of two ways for the file it replaces:
// - Replace (the usual way): the new text goes to a new file in the file's own folder,
//   which is given the old file's owner, group, permissions and extended attributes
//   (access control lists are extended attributes), is flushed to the disk, and is put
//   in place by one rename. A kill at any moment leaves the name with the old text or
//   the new one, whole.
// - In place: the file is written where it is, keeping its inode. Chosen when a
//   replace would lose something: the file has other hard links (they would go on
//   showing the old text), the new file could not be given the old owner or group, the
//   exact permissions, or every extended attribute, or the folder takes no new file.
//   Its backup, when one is kept, is a complete copy on the disk before the first
//   byte of the file changes; the file itself is then written in one pass, and a write
//   that fails part-way (a full disk, an I/O error) puts the old text back, or, when
//   even that fails, the failure note says what the file holds now.
// Either way the permissions are never widened and a file without any write
// permission bit is read-only, also for the superuser (error 5).
//
// The backup (NAME.BAK, when asked for) holds the version the save replaces: a second
// name for the old file where the file system has hard links, else a copy, put in
// place by one rename before the file itself changes. The backup that was there
// before is kept aside until the new text is in place: a save that fails leaves
// NAME.BAK as it was. Where the file system can exchange two names in one step, the
// new text is exchanged with whatever the name holds at that moment, so a version
// another program saved a moment before is not overwritten unseen: it becomes the
// backup instead, and the result says so (with onlyOverExpected and the bytes read, it
// goes back under the file's name and nothing is saved). Backups made by a save carry
// the extended attribute user.torva.backup naming the file they are the backup of,
// where the file system keeps such attributes.
//
// Symbolic links are followed by the rule of link_rule.h (the user's own, or any in a
// folder only the user may write; any other is refused, naming it and its owner) and
// stay links: the text goes to the file the link ends at, in that file's folder, and
// the backup is made beside the link, as a copy when the file lies in another folder
// (so no second name of a file from elsewhere appears beside the link), readable by
// its owner alone (that other folder may keep others out where this one does not). What is
// written in place is opened without following links, and only while it is still the
// file that was looked at.
//
// Temporary files: an unnamed file (O_TMPFILE) wherever the file system offers one,
// so a killed save leaves nothing; it gets a name only for the moment of the final
// rename. Elsewhere (FAT, exFAT, some network file systems) a named one. Their names
// are ".NAME.<16 hex digits>.tvsave" beside the file NAME, the digits random; each is
// locked (flock) by the save writing it. A save removes such a file left by a killed
// save only when it can prove the file is a piece of an unfinished save that holds
// nothing the user would lose (see leftovers.h); anything else is never touched,
// whatever its name. The lock is what keeps a running save's temporary from that
// removal, so a save never goes on with a temporary it could not lock: one that
// another save holds (looking at it as a leftover the moment it was made) is given up
// for a new one. Only where the file system keeps no locks at all does a save go on
// without, since no other save can take the lock there either.
//
// Failures are told by the step that failed (SaveStep) and the errno of that step. The
// save is done once the new text has its name; flushing that name to the disk (the
// folder) comes after, and when that fails the save stands but the result says a power
// cut may still undo it (flushError).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace storage {

// The system calls a save makes that change something on the disk, and those that
// hold its temporary files (a second descriptor, the lock), so that a test can make any
// one of them fail or stop the save right before it. Each returns what the system call
// returns (-1 with errno on failure).
class FileOps {
 public:
  virtual ~FileOps() = default;
  // An unnamed file in folder dir (O_TMPFILE): a descriptor.
  virtual int OpenUnnamed(const std::string& dir, mode_t mode);
  // A new file under path, which must not exist yet: a descriptor.
  virtual int CreateNew(const std::string& path, mode_t mode);
  // An existing regular file, for writing in place (never through a link): a descriptor.
  virtual int OpenForWriting(const std::string& path);
  virtual ssize_t Write(int fd, const void* data, std::size_t size);
  // Reserves size bytes on the disk without changing the file's size.
  virtual int Reserve(int fd, off_t size);
  virtual int Truncate(int fd, off_t size);
  virtual int SetOwner(int fd, uid_t uid, gid_t gid);
  virtual int SetMode(int fd, mode_t mode);
  virtual int SetAttribute(int fd, const std::string& name, const std::string& value);
  virtual int RemoveAttribute(int fd, const std::string& name);
  // The same on a file named by path (never following a link).
  virtual int SetPathAttribute(const std::string& path, const std::string& name, const std::string& value);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  // Gives an unnamed file the name path (which must not exist yet).
  virtual int NameUnnamed(int fd, const std::string& path);
  virtual int Link(const std::string& from, const std::string& to);
  virtual int Rename(const std::string& from, const std::string& to);
  // Swaps what the two names hold, in one step (renameat2 RENAME_EXCHANGE).
  virtual int Exchange(const std::string& a, const std::string& b);
  virtual int Unlink(const std::string& path);
  virtual int SyncFolder(const std::string& dir);
  // A second descriptor of fd (close-on-exec), and an exclusive lock on it without
  // waiting (flock).
  virtual int Duplicate(int fd);
  virtual int LockExclusive(int fd);
};
FileOps& SystemFileOps();
// Writes all of bytes to fd, going on after short writes and interruptions: 0, or the
// errno of the failure (ENOSPC for a write that took nothing).
int WriteAll(FileOps& ops, int fd, std::string_view bytes);
// The same, telling how many bytes were written.
int WriteAllCounted(FileOps& ops, int fd, std::string_view bytes, std::size_t& done);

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

// The step of a save that failed:
// - kOpen: the file or the new file beside it could not be opened or made (also a
//   refused link, a read-only file, a name that cannot be used);
// - kRead: the old text, read to be put back should a write in place fail;
// - kWrite, kFlush, kClose: writing the new text, flushing it to the disk (fsync),
//   closing it;
// - kBackup: keeping the old version as the backup (the failure note names the backup,
//   or the file when reading it for a copy failed);
// - kRename: giving the new text the file's name (a rename, or an exchange of names);
// - kChanged: not a failure of the system: the file was another version than expected.
enum class SaveStep { kNone, kOpen, kRead, kWrite, kFlush, kClose, kBackup, kRename, kChanged };
// The step in a word, as messages name it: "open", "read", "write", "flush", "close",
// "backup", "rename" (empty for kNone and kChanged).
std::string_view SaveStepName(SaveStep step);
enum class SaveWay { kNone, kNew, kReplaced, kInPlace };

struct SaveResult {
  SaveStep step = SaveStep::kNone;
  int error = 0;  // DOS error number, 0 on success
  // The errno of the system call that failed in that step; 0 when no call failed (a
  // refused link, a backup name holding something else, a name that cannot be used).
  int systemError = 0;
  // The save is done, but flushing the file's name (its folder) or a named temporary's
  // last change to the disk failed with this errno: the new text is in place for every
  // program, yet a power cut may still undo the save. Noted like a failure (step
  // "flush").
  int flushError = 0;
  SaveWay way = SaveWay::kNone;
  // The file on the disk was not the version given as `expected`. When the save went
  // ahead, that version is the backup (when one was asked for). With onlyOverExpected
  // nothing was written (step kChanged, error 0).
  bool changedMeanwhile = false;
  // With onlyOverExpected: a program had the file open for writing, or opened it for
  // writing while it was being replaced (its name was given back): nothing was written.
  bool writerOpen = false;
  // The backup holds the version this save replaced.
  bool backupKept = false;
  // A version another program saved meanwhile could not become the backup: it stays
  // beside the file under this name.
  std::string displacedKeptAs;
  // A write in place failed and its old text could not be put back: the failure note
  // says what the file holds now (the old text is in the backup, when one was kept).
  bool damaged = false;
  // A symbolic link on the way to the file was refused (link_rule.h): its name (code
  // page 437) and its owner.
  std::string refusedLink, refusedLinkOwner;
  std::string backupPath;  // the backup's name on the disk, when one was asked for
  // kBackup with onlyOwnBackup: the backup's name holds a file that no save made for
  // this file, or (backupIsTheFile) the file itself.
  bool foreignBackup = false;
  bool backupIsTheFile = false;
  FileStamp saved;  // the file as this save left it
  bool ok() const { return error == 0 && step != SaveStep::kChanged; }
};

struct SaveOptions {
  // The backup's name (looked up like the file's); empty: no backup. A file that did
  // not exist leaves no backup.
  std::string backupName;
  // The version the caller read, when it read one. If the file on the disk is another
  // version at the moment it is replaced, changedMeanwhile says so.
  std::optional<FileStamp> expected;
  // The bytes of that version, when the caller has them: compared as well, since two
  // writes of one size within one tick of the clock leave the same stamp.
  std::optional<std::string_view> expectedBytes;
  // Write nothing when the file is not the expected version (checked right before the
  // backup is made and again right before the text is put in place), and nothing while
  // a program has it open for writing (a read lease is held on it while it is
  // replaced, where leases can be had: the user's own files on a local file system).
  bool onlyOverExpected = false;
  // The save fails (step kBackup) unless the old version can be kept: an existing
  // backup is replaced only when a save made it for this same file, and a backup name
  // that is the file itself (one a link to the other) is refused.
  bool onlyOwnBackup = false;
};

// Replaces the file `name` (looked up case-insensitively; created under its canonical
// name when missing) by exactly `bytes`. Failures are noted for the run-time error
// report (NoteFileFailure).
SaveResult SaveFile(std::string_view name, std::string_view bytes, const SaveOptions& options = {},
                    FileOps& ops = SystemFileOps());

// Whether a save of `name` can go ahead, without changing anything: 0 when the file is
// missing and its folder takes a new file, or it is a regular file that may be
// written; else the DOS error, noted under the file's name.
int CheckCanSave(std::string_view name);

}  // namespace storage
