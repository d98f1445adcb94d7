#include "storage/file_save.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "storage/backup.h"
#include "storage/files.h"
#include "storage/leftovers.h"
#include "storage/link_rule.h"
#include "storage/metadata.h"
#include "storage/temp_files.h"
#include "text/messages.h"

namespace storage {

int FileOps::OpenUnnamed(const std::string& dir, mode_t mode) {
  return ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
}
int FileOps::CreateNew(const std::string& path, mode_t mode) {
  return ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, mode);
}
int FileOps::OpenForWriting(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
}
ssize_t FileOps::Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int FileOps::Reserve(int fd, off_t size) { return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size); }
int FileOps::Truncate(int fd, off_t size) { return ::ftruncate(fd, size); }
int FileOps::SetOwner(int fd, uid_t uid, gid_t gid) { return ::fchown(fd, uid, gid); }
int FileOps::SetMode(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileOps::SetAttribute(int fd, const std::string& name, const std::string& value) {
  return ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0);
}
int FileOps::RemoveAttribute(int fd, const std::string& name) { return ::fremovexattr(fd, name.c_str()); }
int FileOps::SetPathAttribute(const std::string& path, const std::string& name, const std::string& value) {
  return ::lsetxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0);
}
int FileOps::Sync(int fd) { return ::fsync(fd); }
int FileOps::Close(int fd) { return ::close(fd); }
int FileOps::NameUnnamed(int fd, const std::string& path) {
  // Through /proc, which needs no privilege (a link by AT_EMPTY_PATH does).
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}
int FileOps::Link(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()); }
int FileOps::Rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int FileOps::Exchange(const std::string& a, const std::string& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
}
int FileOps::Unlink(const std::string& path) { return ::unlink(path.c_str()); }
int FileOps::SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int r = ::fsync(fd);
  const int err = errno;  // the flush's, not the close's
  ::close(fd);
  errno = err;
  return r;
}
int FileOps::Duplicate(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }
int FileOps::LockExclusive(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB); }

FileOps& SystemFileOps() {
  static FileOps ops;
  return ops;
}

namespace {

int ErrnoOr(int fallback) { return errno ? errno : fallback; }

// A file system that keeps no locks at all (a network one without its lock service):
// there no save can lock anything, so none can take another's temporary for a leftover.
bool LocksUnsupported(int err) { return err == ENOLCK || err == EOPNOTSUPP || err == ENOTSUP || err == ENOSYS; }
bool NoUnnamedFiles(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOTSUP; }
// A flush of a folder that fails only because the file system offers none (or this
// user may not open the folder to ask for one): no sign that the disk failed.
bool NoFolderFlush(int err) {
  return err == EINVAL || err == EROFS || err == EOPNOTSUPP || err == ENOTSUP || err == EACCES;
}

FileStamp StampFromStat(const struct stat& st) {
  FileStamp s;
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return s;
}

FileStamp StampOfPath(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 ? StampFromStat(st) : FileStamp{};
}

bool ExchangeUnsupported(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == ENOTSUP; }
bool FolderRefuses(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// A file a save writes before it is put in place: unnamed where the file system
// offers that, else named (and then locked, registered for removal by a signal, and
// closed by its closing line until it is finished). Closed and, while it still has a
// name of its own, removed when it goes out of scope.
class Temporary {
 public:
  explicit Temporary(FileOps& ops) : ops_(ops), token_(NewTempToken()) {}
  ~Temporary() {
    if (fd_ >= 0) ops_.Close(fd_);
    if (!name_.empty() && ownsName_) ops_.Unlink(name_);
    if (keep_ >= 0) ::close(keep_);
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  // 0 or an errno. base: the name of the file it is for, whose folder is dir.
  int Open(const std::string& dir, const std::string& base, mode_t mode, bool allowUnnamed) {
    dir_ = dir;
    base_ = base;
    int err = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
      err = OpenOnce(mode, allowUnnamed);
      if (err != EWOULDBLOCK) return err;
      // Another save holds its lock: it found the new, empty file a moment after it was
      // made and took it for a killed save's leftover, which it may be removing. Given
      // up for a new one under a new name.
      GiveUp();
    }
    return err;
  }
  int Fd() const { return fd_; }
  bool Named() const { return named_; }
  const std::string& Name() const { return name_; }

  // The text, and for a named file its closing line after it. 0 or an errno.
  int Write(std::string_view bytes) {
    size_ = static_cast<off_t>(bytes.size());
    if (!named_) return WriteAll(ops_, fd_, bytes);
    std::string all(bytes);
    all += TempTrailer(token_);
    return WriteAll(ops_, fd_, all);
  }
  // The mark that tells an unnamed file, once it has a name, as a piece of this save;
  // none where the file system keeps no such attributes.
  void Mark() { marked_ = ops_.SetAttribute(fd_, kTempMark, token_) == 0; }
  // Taken off once the file is in place (through the lock's descriptor: the file's own
  // is closed by then).
  void Unmark() {
    if (marked_) ops_.RemoveAttribute(keep_, kTempMark);
    marked_ = false;
  }
  // Flushed to the disk and closed, so that every failure to write it is known
  // before anything else changes. 0, or an errno and the step that failed.
  int Complete(FileOps& ops, SaveStep& step) {
    step = SaveStep::kFlush;
    errno = 0;
    if (ops.Sync(fd_) != 0) return ErrnoOr(EIO);
    step = SaveStep::kClose;
    const int fd = fd_;
    fd_ = -1;
    errno = 0;
    return ops.Close(fd) == 0 ? 0 : ErrnoOr(EIO);
  }
  // Ready to be put in place under target (through the descriptor that holds the
  // lock): a named file loses its closing line, an unnamed one gets a name (target
  // itself when nothing is there: placed). asSetAside: it is to stay a piece of the
  // save for now, under a temporary name, closing line and mark kept. 0, or an errno
  // and the step that failed (the shortening is a write, the naming a rename).
  int Finish(const std::string& target, bool& placed, SaveStep& step, bool asSetAside = false) {
    placed = false;
    step = SaveStep::kWrite;
    errno = 0;
    // The shortening is flushed once the file is in place (Flushed): a kill in between
    // would otherwise find the file without its closing line for the whole flush.
    if (named_) {
      if (asSetAside) return 0;
      return ops_.Truncate(keep_, size_) == 0 ? 0 : ErrnoOr(EIO);
    }
    step = SaveStep::kRename;
    if (!name_.empty()) return 0;  // named already
    if (!asSetAside && !StampOfPath(target).exists && ::access(target.c_str(), F_OK) != 0) {
      errno = 0;
      if (ops_.NameUnnamed(keep_, target) == 0) {
        placed = true;
        return 0;
      }
      if (errno != EEXIST) return ErrnoOr(EIO);
    }
    const std::string name = TempName(dir_, base_, token_);
    errno = 0;
    if (ops_.NameUnnamed(keep_, name) != 0) return ErrnoOr(EIO);
    TakeName(name);
    return 0;
  }
  // A named file's shortened size, on the disk. 0 or an errno.
  int Flushed() {
    if (!named_) return 0;
    errno = 0;
    return ops_.Sync(keep_) == 0 ? 0 : ErrnoOr(EIO);
  }
  // Put in place (or its name now holds what it displaced): not to be removed.
  void Placed() {
    ownsName_ = false;
    guard_.reset();
  }
  // A signal must leave the name alone from now on (or again remove it).
  void KeepThroughSignals() { guard_.reset(); }
  void RemoveOnSignals() {
    if (!name_.empty() && ownsName_) guard_.emplace(name_);
  }

 private:
  void TakeName(const std::string& name) {
    name_ = name;
    ownsName_ = true;
    guard_.emplace(name_);
  }
  // One try at making the file and locking it: 0 or an errno (EWOULDBLOCK: another
  // save holds it, or removed it before it was locked).
  int OpenOnce(mode_t mode, bool allowUnnamed) {
    if (allowUnnamed) {
      errno = 0;
      fd_ = ops_.OpenUnnamed(dir_, mode);
      if (fd_ >= 0) return Lock();
      const int err = ErrnoOr(EIO);
      // Only a file system without unnamed files goes on with a named one.
      if (!NoUnnamedFiles(err)) return err;
    }
    token_ = NewTempToken();
    const std::string name = TempName(dir_, base_, token_);
    errno = 0;
    fd_ = ops_.CreateNew(name, mode);
    if (fd_ < 0) return ErrnoOr(EIO);
    named_ = true;
    TakeName(name);
    if (const int err = Lock()) return err;
    // Still under its name: another save may have removed it (new and empty, it is a
    // leftover by the rule) in the moment before it was locked.
    struct stat mine{}, now{};
    if (::fstat(fd_, &mine) != 0 || ::lstat(name_.c_str(), &now) != 0 || now.st_dev != mine.st_dev ||
        now.st_ino != mine.st_ino) {
      return EWOULDBLOCK;
    }
    return 0;
  }
  // Through a descriptor of its own, which lasts until the file is in place (the
  // file's own is closed once it is written): it holds the lock, and it is how the
  // file is named or shortened at the end. 0 or an errno (of the descriptor, or of
  // the lock: see file_save.h for why a save never goes on unlocked).
  int Lock() {
    errno = 0;
    keep_ = ops_.Duplicate(fd_);
    if (keep_ < 0) return ErrnoOr(EMFILE);
    errno = 0;
    if (ops_.LockExclusive(keep_) == 0) return 0;
    const int err = ErrnoOr(EWOULDBLOCK);
    return LocksUnsupported(err) ? 0 : err;
  }
  // This try's file is closed and, while its name is still its own, removed.
  void GiveUp() {
    struct stat mine{}, now{};
    const bool stillMine = named_ && fd_ >= 0 && ::fstat(fd_, &mine) == 0 && ::lstat(name_.c_str(), &now) == 0 &&
                           now.st_dev == mine.st_dev && now.st_ino == mine.st_ino;
    if (stillMine) ops_.Unlink(name_);
    if (fd_ >= 0) ops_.Close(fd_);
    if (keep_ >= 0) ::close(keep_);
    fd_ = keep_ = -1;
    named_ = false;
    name_.clear();
    ownsName_ = false;
    guard_.reset();
  }

  FileOps& ops_;
  std::string token_;
  std::string dir_, base_;
  int fd_ = -1;
  int keep_ = -1;
  bool named_ = false;
  bool marked_ = false;
  std::string name_;
  bool ownsName_ = false;
  off_t size_ = 0;
  std::optional<TempFileGuard> guard_;
};

// Reads the regular file at path (never through a link) into bytes. 0 or an errno;
// stamp is the version read (the file changed meanwhile: EAGAIN).
int ReadPlainFile(const std::string& path, std::string& bytes, FileStamp& stamp) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? EACCES : errno;
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return err;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return EACCES;
  }
  stamp = StampFromStat(st);
  char buf[64 * 1024];
  int err = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  if (!err && StampOf(fd) != stamp) err = EAGAIN;
  ::close(fd);
  return err;
}

// Whether the regular file at path holds exactly bytes.
bool FileHolds(const std::string& path, std::string_view bytes) {
  std::string now;
  FileStamp stamp;
  return ReadPlainFile(path, now, stamp) == 0 && now == bytes;
}

// Whether two files hold the same bytes (false when either cannot be read).
bool SameBytes(const std::string& a, const std::string& b) {
  const int fd = ::open(a.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  const bool same = ::fstat(fd, &st) == 0 && storage::SameBytes(fd, st, b, std::numeric_limits<off_t>::max());
  ::close(fd);
  return same;
}

bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa{}, sb{};
  return ::stat(DirOf(a).c_str(), &sa) == 0 && ::stat(DirOf(b).c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool LinksUnsupported(int err) {
  return err == EPERM || err == EXDEV || err == EMLINK || err == ENOSYS || err == EOPNOTSUPP || err == ENOTSUP;
}

// A shared lock on the file a name holds, for as long as this save keeps a second name
// of it: another save's leftover removal takes the exclusive lock before it removes
// anything (leftovers.h), so it never takes a name this save still needs. Best effort,
// and a lock not had is no failure of the save:
// - a file this user may not read, or a file system without locks: no other save can
//   lock it either, so none removes a name of it;
// - an exclusive lock held by another save: its hold on the file it has just put in
//   place (which keeps the file from removal just as well while it lasts), or its look
//   at a leftover, which lasts a moment. Not waited for: by the time such a lock is
//   had, the name has mostly been given to a newer file, and every second name this
//   save makes is checked against the file locked (Covers) and made again when it was
//   taken away meanwhile (LinkLocked, LinkBackup). Nor could it be waited for without
//   end: a program of the user's may hold a lock of its own on the file.
class InodeLock {
 public:
  InodeLock() = default;
  ~InodeLock() { Release(); }
  InodeLock(const InodeLock&) = delete;
  InodeLock& operator=(const InodeLock&) = delete;
  void Take(const std::string& path) {
    Release();
    fd_ = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    if (::fstat(fd_, &st_) != 0) {
      Release();
      return;
    }
    (void)::flock(fd_, LOCK_SH | LOCK_NB);  // see above for what a lock not had means
  }
  // Holds the file the name holds (or nothing is locked at all).
  bool Covers(const std::string& path) const {
    struct stat st{};
    return fd_ < 0 || (::lstat(path.c_str(), &st) == 0 && st.st_dev == st_.st_dev && st.st_ino == st_.st_ino);
  }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  struct stat st_{};
};

// A read lease on the file a name holds, while a careful save replaces it: it can be
// had only while no program has the file open for writing, and the kernel holds back
// any program that opens it for writing meanwhile (and tells the holder, who can then
// give the file its name back before that program writes). Where leases cannot be had
// (another user's file, a network file system) the save goes on without one.
class WriterLease {
 public:
  WriterLease() = default;
  ~WriterLease() { Release(); }
  WriterLease(const WriterLease&) = delete;
  WriterLease& operator=(const WriterLease&) = delete;
  // 0 (held, or leases cannot be had here), or EAGAIN: a program has the file open for
  // writing.
  int Take(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return 0;
    // The kernel tells the holder of a lease that is being broken with SIGIO, which
    // would end the program: it is ignored while the lease is held.
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGIO, &ignore, &previous_);
    if (::fcntl(fd_, F_SETLEASE, F_RDLCK) == 0) {
      held_ = true;
      return 0;
    }
    const int err = errno;
    Release();
    return err == EAGAIN ? EAGAIN : 0;
  }
  // A program is opening the file for writing at this moment (and waits for the lease).
  // A query that fails tells nothing of a writer: not said to be one.
  bool Breaking() const {
    if (!held_) return false;
    const int lease = ::fcntl(fd_, F_GETLEASE);
    return lease >= 0 && lease != F_RDLCK;
  }
  void Release() {
    if (fd_ < 0) return;
    if (held_) (void)::fcntl(fd_, F_SETLEASE, F_UNLCK);
    ::close(fd_);
    fd_ = -1;
    held_ = false;
    ::sigaction(SIGIO, &previous_, nullptr);
  }

 private:
  int fd_ = -1;
  bool held_ = false;
  struct sigaction previous_{};
};

// A second name `to` for the file `from` holds, under lock. A link to a name that
// another program is replacing at that moment fails as if it were missing, and may
// link a file other than the one locked: then it is made again. 0 or an errno.
int LinkLocked(FileOps& ops, const std::string& from, const std::string& to, InodeLock& lock) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    lock.Take(from);
    errno = 0;
    if (ops.Link(from, to) == 0) {
      if (lock.Covers(to)) return 0;
      // Another save put a new file under the name in between: the one linked is
      // locked through its new name, if it is still there.
      lock.Take(to);
      if (lock.Covers(to) && StampOfPath(to).exists) return 0;
      ops.Unlink(to);
      continue;
    }
    const int err = ErrnoOr(EIO);
    struct stat st{};
    if (err != ENOENT || ::lstat(from.c_str(), &st) != 0) return err;
  }
  return EAGAIN;
}

// Renames from over to. Where both name one file, a rename does nothing at all and
// reports success: the first name is then removed, so that no second name is left
// behind. 0 or an errno.
int RenameOver(FileOps& ops, const std::string& from, const std::string& to) {
  struct stat before{};
  const bool had = ::lstat(from.c_str(), &before) == 0;
  errno = 0;
  if (ops.Rename(from, to) != 0) return ErrnoOr(EIO);
  struct stat after{};
  if (had && ::lstat(from.c_str(), &after) == 0 && after.st_dev == before.st_dev && after.st_ino == before.st_ino) {
    ops.Unlink(from);
  }
  return 0;
}

// The backup that was there before a save, kept under a temporary name beside it until
// the save is over: put back when the save fails, dropped once the new text is in
// place. So a save that fails leaves NAME.BAK as it was, and a kill leaves the backup
// either as it was or holding the version the save replaced. What is set aside is
// provably a piece of the save (leftovers.h): a second name of the backup, marked;
// where the file system has no links, a copy in a temporary file.
class PreviousBackup {
 public:
  explicit PreviousBackup(FileOps& ops) : ops_(ops) {}
  PreviousBackup(const PreviousBackup&) = delete;
  PreviousBackup& operator=(const PreviousBackup&) = delete;

  // Before the backup's name is given to another file; once per save. 0 or an errno.
  int SetAside(const std::string& bakPath, bool allowUnnamed) {
    if (taken_) return 0;
    bak_ = bakPath;
    struct stat st{};
    if (::lstat(bak_.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      taken_ = true;
      return 0;
    }
    const std::string token = NewTempToken();
    name_ = TempName(DirOf(bak_), BaseOf(bak_), token);
    const int linked = LinkLocked(ops_, bak_, name_, lock_);
    if (linked == ENOENT) {
      taken_ = true;  // gone meanwhile: nothing to keep
      return 0;
    }
    if (linked == 0) {
      // A second name, marked as a piece of this save: nothing is lost if a signal
      // removes it, and a later save knows it for what it is.
      guard_.emplace(name_);
      marked_ = ops_.SetPathAttribute(name_, kTempMark, token) == 0;
      how_ = How::kLinked;
      taken_ = true;
      return 0;
    }
    lock_.Release();
    const int err = linked;
    if (!LinksUnsupported(err)) return err;
    if (!S_ISREG(st.st_mode)) {  // a link under the backup's name: nothing to keep
      taken_ = true;
      return 0;
    }
    copy_.emplace(ops_);
    std::string bytes;
    FileStamp stamp;
    int e = copy_->Open(DirOf(bak_), BaseOf(bak_), 0600, allowUnnamed);
    if (!e) e = ReadPlainFile(bak_, bytes, stamp);
    if (!e) e = copy_->Write(bytes);
    SaveStep step = SaveStep::kNone;
    if (!e) {
      CopyMetadataLoosely(ops_, bak_, st, copy_->Fd());
      if (!copy_->Named()) copy_->Mark();
      e = copy_->Complete(ops_, step);
    }
    bool placed = false;
    if (!e) e = copy_->Finish(bak_, placed, step, /*asSetAside=*/true);
    if (e) {
      copy_.reset();
      return e;
    }
    how_ = How::kCopied;
    taken_ = true;
    return 0;
  }
  // The save failed: the backup's name holds what it held before. made: what the
  // save put there meanwhile, removed where there was nothing before.
  void PutBack(const FileStamp& made) {
    switch (how_) {
      case How::kNone: {
        struct stat st{};
        if (taken_ && made.exists && ::lstat(bak_.c_str(), &st) == 0 && st.st_dev == made.device &&
            st.st_ino == made.inode) {
          ops_.Unlink(bak_);
        }
        break;
      }
      case How::kLinked: {
        // Still under the backup's name as well (the save never came to replace it):
        // only the second name goes.
        struct stat aside{}, now{};
        const bool untouched = ::lstat(name_.c_str(), &aside) == 0 && ::lstat(bak_.c_str(), &now) == 0 &&
                               aside.st_dev == now.st_dev && aside.st_ino == now.st_ino;
        if (untouched ? ops_.Unlink(name_) == 0 : RenameOver(ops_, name_, bak_) == 0) {
          if (marked_) (void)::lremovexattr(bak_.c_str(), kTempMark);
        }
        break;
      }
      case How::kCopied: {
        bool placed = false;
        SaveStep step = SaveStep::kNone;
        if (copy_->Finish(bak_, placed, step) == 0 && (placed || RenameOver(ops_, copy_->Name(), bak_) == 0)) {
          copy_->Placed();
          copy_->Unmark();
          (void)copy_->Flushed();  // put back as well as it can be: the save has failed already
        }
        break;
      }
    }
    Forget();
  }
  // The new text is in place: the older backup goes.
  void Drop() {
    if (how_ == How::kLinked) ops_.Unlink(name_);
    Forget();  // a copy is removed with its temporary
  }

 private:
  enum class How { kNone, kLinked, kCopied };
  void Forget() {
    how_ = How::kNone;
    guard_.reset();
    copy_.reset();
    lock_.Release();
  }
  FileOps& ops_;
  InodeLock lock_;
  std::string bak_, name_;
  bool taken_ = false;
  bool marked_ = false;
  How how_ = How::kNone;
  std::optional<TempFileGuard> guard_;
  std::optional<Temporary> copy_;
};

// One save: the steps share what they found out about the file.
class Saver {
 public:
  Saver(std::string_view name, std::string_view bytes, const SaveOptions& options, FileOps& ops)
      : name_(name), bytes_(bytes), options_(options), ops_(ops), previous_(ops) {}

  SaveResult Run();

 private:
  // The failure note (made by whatever failed) names the step too.
  SaveResult& Fail(SaveStep step, int dosError) {
    result_.step = step;
    result_.error = dosError;
    NoteFailedStep(SaveStepName(step));
    return result_;
  }
  // Fails with the errno of the step, noted under the file's name as the user knows it
  // (a link's own name, not its target's). EIO while writing, flushing, closing or
  // renaming is a write error, never a read error.
  SaveResult& FailErrno(SaveStep step, int err) { return FailErrnoOn(path_, step, err); }
  SaveResult& FailErrnoOn(const std::string& path, SaveStep step, int err) {
    NoteFileFailure(NameOfPath(path), err);
    result_.systemError = err;
    const bool writing = step == SaveStep::kWrite || step == SaveStep::kFlush || step == SaveStep::kClose ||
                         step == SaveStep::kRename || (step == SaveStep::kBackup && !copyReadFailed_);
    return Fail(step, writing ? console::DosWriteErrorFromErrno(err) : DosErrorFromErrno(err));
  }
  // The backup failed: noted under the backup's name, or under the file's when reading
  // it for a copy failed.
  SaveResult& BackupFailed(int err) { return FailErrnoOn(copyReadFailed_ ? path_ : bakPath_, SaveStep::kBackup, err); }
  // The save stands, but flushing what it did to the disk failed (the first such
  // failure is kept): noted under the name whose flush failed.
  void FlushFailed(const std::string& path, int err) {
    if (!err || result_.flushError) return;
    result_.flushError = err;
    NoteFileFailure(NameOfPath(path), err);
    NoteFailedStep(SaveStepName(SaveStep::kFlush));
  }
  // Flushes the folder of path (where a name was given or taken); a failure is noted
  // under shown, the name as the user knows it. Only a sign that the disk failed
  // counts, not a folder the file system cannot flush.
  void FlushFolderOf(const std::string& path, const std::string& shown) {
    errno = 0;
    if (ops_.SyncFolder(DirOf(path)) == 0) return;
    const int err = ErrnoOr(EIO);
    if (!NoFolderFlush(err)) FlushFailed(shown, err);
  }
  SaveResult& BackupRefused(std::string_view reason) {
    NoteFileFailure(NameOfPath(bakPath_), reason);
    result_.foreignBackup = true;
    return Fail(SaveStep::kBackup, kDosAccessDenied);
  }
  // Not the version the caller expects any more: said, and with onlyOverExpected
  // nothing is written. The bytes are compared too where the caller gave them: two
  // writes within one tick of the clock leave the same stamp.
  bool Changed() {
    if (!options_.expected) return false;
    const FileStamp now = StampOfName(target_);
    bool changed = now != *options_.expected;
    if (!changed && now.exists && options_.expectedBytes) changed = !FileHolds(target_, *options_.expectedBytes);
    if (!changed) return false;
    result_.changedMeanwhile = true;
    if (!options_.onlyOverExpected) return false;
    result_.step = SaveStep::kChanged;
    return true;
  }
  SaveResult& ChangedWhileCopied() {
    result_.changedMeanwhile = true;
    result_.step = SaveStep::kChanged;
    return result_;
  }
  int CheckWritable();
  bool HasOtherNames() const;
  bool PlanBackup();
  int PrepareNew(Temporary& temp, bool allowUnnamed);
  int LinkBackup();
  int CopyBackup(const std::string& from);
  // The file changed while the backup was copied (EAGAIN): another program is writing
  // it. When the caller wants only the version it read, that is the answer, whatever
  // the version stamps say; otherwise the copy is made again from the file as it is
  // then, which becomes the backup.
  int CopyBackupOfOneVersion() {
    int err = CopyBackup(target_);
    for (int attempt = 0; err == EAGAIN && attempt < 3; ++attempt) {
      if (options_.expected) result_.changedMeanwhile = true;
      if (options_.onlyOverExpected) break;
      err = CopyBackup(target_);
    }
    return err;
  }
  SaveResult& Replace(Temporary& temp);
  SaveResult& PutInPlace(Temporary& temp);
  void TakeDisplaced(const std::string& displacedName);
  bool SwapBack(Temporary& temp, const FileStamp& placed);
  SaveResult& WriteInPlace();
  bool PutOldTextBack(int fd, bool allWritten, std::size_t newWritten, std::string& held);
  void MarkBackup();
  void Finish();
  static FileStamp StampOfName(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 ? StampFromStat(st) : FileStamp{};
  }

  std::string_view name_;
  std::string_view bytes_;
  const SaveOptions& options_;
  FileOps& ops_;
  SaveResult result_;
  std::string path_;    // the name as found in the folder
  std::string target_;  // where the text goes: path_, or the end of its links
  bool crossFolder_ = false;  // target_ lies in another folder than the name (a link's)
  struct stat st_{};    // the target, when it exists
  bool existed_ = false;
  std::string bakPath_;         // when a backup is to be made
  bool backupIsLink_ = false;   // the backup is a second name of the old file
  bool bakSharesFile_ = false;  // the backup's name is already another name of the file
  bool copyReadFailed_ = false; // a backup copy failed reading the file, not writing the copy
  FileStamp backedUp_;          // the version the backup holds
  FileStamp madeBackup_;        // the file this save put under the backup's name
  std::string oldBytes_;        // the old text, read for a backup copy or a write in place
  bool allowUnnamed_ = true;    // temporary files may be unnamed (O_TMPFILE named through /proc)
  bool displacedIsBackup_ = false;  // another program's version became the backup
  PreviousBackup previous_;
};

// Whether the file has names besides its own, its backup's and the temporary names
// other saves of it give it for a moment. Those come and go while they are counted, so
// it is counted a few times: the user's own hard links are there every time. A file
// replaced meanwhile by another save has none: it is replaced again.
bool Saver::HasOtherNames() const {
  for (int attempt = 0; attempt < 4; ++attempt) {
    struct stat now{}, bak{};
    if (::lstat(target_.c_str(), &now) != 0 || now.st_dev != st_.st_dev || now.st_ino != st_.st_ino) return false;
    const bool bakShares = !bakPath_.empty() && ::lstat(bakPath_.c_str(), &bak) == 0 && bak.st_dev == now.st_dev &&
                           bak.st_ino == now.st_ino;
    const int others = static_cast<int>(now.st_nlink) - 1 - (bakShares ? 1 : 0) - SaveNamesOf(now, target_, bakPath_);
    if (others <= 0) return false;
  }
  return true;
}

int Saver::CheckWritable() {
  if (const int e = CheckFileKind(st_, path_, true)) return e;
  if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return FailErrno(SaveStep::kOpen, errno).error;
  return kDosOk;
}

// Whether a backup is to be made (its path in bakPath_). False with an error set when
// the old version cannot be kept and the caller asked for that.
bool Saver::PlanBackup() {
  if (options_.backupName.empty() || options_.backupName == name_) return false;
  if (const int e = ResolveName(options_.backupName, bakPath_)) {
    Fail(SaveStep::kBackup, e);
    return false;
  }
  result_.backupPath = bakPath_;
  if (!existed_) return false;
  struct stat bak{};
  if (::lstat(bakPath_.c_str(), &bak) != 0) return true;
  // A link under the backup's name is replaced by the backup (never written through);
  // its target stays.
  if (S_ISLNK(bak.st_mode)) {
    if (options_.onlyOwnBackup) BackupRefused(text::Fill(_("Not a backup made by a save of {1}"), {NameOfPath(path_)}));
    return !options_.onlyOwnBackup;
  }
  if (!S_ISREG(bak.st_mode)) {
    CheckFileKind(bak, bakPath_, false);
    Fail(SaveStep::kBackup, kDosAccessDenied);
    return false;
  }
  if (bak.st_dev == st_.st_dev && bak.st_ino == st_.st_ino) {
    struct stat link{};
    if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      // The file's name is a link to the backup: the text goes into the backup's own
      // file, and no backup can be kept beside it.
      if (options_.onlyOwnBackup) {
        result_.backupIsTheFile = true;
        BackupRefused(text::Fill(_("Is {1} itself"), {NameOfPath(path_)}));
      }
      return false;
    }
    // Two names of one file (the user's link, say): the backup must become a copy of
    // its own.
    bakSharesFile_ = true;
  }
  if (options_.onlyOwnBackup && !IsOwnBackup(bakPath_, BaseOf(path_))) {
    BackupRefused(text::Fill(_("Not a backup made by a save of {1}"), {NameOfPath(path_)}));
    return false;
  }
  return true;
}

// The new text in a temporary beside the target, with the old file's metadata, on the
// disk. 0, a DOS error (noted), or -1: a replace would lose something (write in place).
int Saver::PrepareNew(Temporary& temp, bool allowUnnamed) {
  const mode_t mode = existed_ ? 0600 : 0666;
  if (const int err = temp.Open(DirOf(target_), BaseOf(target_), mode, allowUnnamed)) {
    if (existed_ && FolderRefuses(err)) return -1;
    return FailErrno(SaveStep::kOpen, err).error;
  }
  if (const int err = temp.Write(bytes_)) return FailErrno(SaveStep::kWrite, err).error;
  if (existed_) {
    std::string lost;
    if (KeepMetadata(ops_, target_, st_, temp.Fd(), lost) != 0) return -1;
  }
  if (!temp.Named()) temp.Mark();
  SaveStep step = SaveStep::kNone;
  if (const int err = temp.Complete(ops_, step)) return FailErrno(step, err).error;
  return kDosOk;
}

// The backup as a second name of the old file, put under the backup's name (the
// older backup set aside first). 0, an errno, or one of the errors of a file system
// without links (then a copy is made).
int Saver::LinkBackup() {
  for (int attempt = 0;; ++attempt) {
    InodeLock lock;
    const std::string name = TempName(DirOf(bakPath_), BaseOf(bakPath_), NewTempToken());
    if (const int err = LinkLocked(ops_, target_, name, lock)) return err;
    backedUp_ = StampOfName(name);  // what was linked, whichever version that was
    TempFileGuard guard(name);      // another name of the old file: nothing is lost if a signal removes it
    // Only the version the caller read replaces the older backup.
    if (options_.onlyOverExpected && options_.expected && backedUp_ != *options_.expected) {
      ops_.Unlink(name);
      return EAGAIN;
    }
    int err = previous_.SetAside(bakPath_, allowUnnamed_);
    if (!err) err = RenameOver(ops_, name, bakPath_);
    if (!err) {
      madeBackup_ = backedUp_;
      return 0;
    }
    ops_.Unlink(name);
    // The name was taken away meanwhile (it was unlocked for a moment): made again.
    if (err != ENOENT || attempt == 7) return err;
  }
}

// The backup as a complete copy of the file at from, on the disk before it takes the
// backup's name (the older backup set aside first). 0 or an errno.
int Saver::CopyBackup(const std::string& from) {
  copyReadFailed_ = false;
  Temporary copy(ops_);
  int err = copy.Open(DirOf(bakPath_), BaseOf(bakPath_), 0600, true);
  if (!err) {
    err = ReadPlainFile(from, oldBytes_, backedUp_);
    copyReadFailed_ = err != 0 && err != EAGAIN;
    if (!err) err = copy.Write(oldBytes_);
  }
  SaveStep step = SaveStep::kNone;
  if (!err) {
    CopyMetadataLoosely(ops_, from, st_, copy.Fd());
    // A file of another folder, whose folder may keep others out where this one does
    // not: its copy here is its owner's alone.
    struct stat made{};
    if (crossFolder_ && ::fstat(copy.Fd(), &made) == 0) (void)ops_.SetMode(copy.Fd(), made.st_mode & 0700);
    (void)ops_.SetAttribute(copy.Fd(), kBackupMark, BaseOf(path_));
    if (!copy.Named()) copy.Mark();
    err = copy.Complete(ops_, step);
  }
  if (!err) err = previous_.SetAside(bakPath_, allowUnnamed_);
  bool placed = false;
  if (!err) err = copy.Finish(bakPath_, placed, step);
  if (!err && !placed) err = RenameOver(ops_, copy.Name(), bakPath_);
  if (err) return err;
  copy.Placed();
  copy.Unmark();
  FlushFailed(bakPath_, copy.Flushed());
  madeBackup_ = StampOfName(bakPath_);
  return 0;
}

SaveResult& Saver::Replace(Temporary& temp) {
  if (!bakPath_.empty()) {
    if (Changed()) return result_;
    // A file of another folder (the user's link to it) is never given a second name
    // here: its backup is a copy.
    int err = bakSharesFile_ || crossFolder_ ? EPERM : LinkBackup();
    backupIsLink_ = err == 0;
    if (err == EAGAIN && Changed()) return result_;
    if (LinksUnsupported(err)) {
      err = CopyBackupOfOneVersion();
      if (err == EAGAIN && options_.onlyOverExpected) return ChangedWhileCopied();
    }
    if (err) {
      previous_.PutBack(madeBackup_);
      return BackupFailed(err);
    }
    result_.backupKept = true;
    MarkBackup();
  }
  PutInPlace(temp);
  if (result_.ok() || displacedIsBackup_) {
    previous_.Drop();
  } else {
    previous_.PutBack(madeBackup_);
    result_.backupKept = false;
  }
  return result_;
}

// The new text takes the target's name. With a backup, by exchanging the two names
// where the file system can: whatever the name held at that moment comes out under
// the temporary name and is looked at (TakeDisplaced).
SaveResult& Saver::PutInPlace(Temporary& temp) {
  bool placed = false;
  SaveStep step = SaveStep::kNone;
  if (const int err = temp.Finish(target_, placed, step)) return FailErrno(step, err);
  if (placed) {
    temp.Placed();
  } else {
    // The careful save replaces only a file no program has open for writing, and gives
    // the name back to a program that opens it for writing while it is replaced.
    WriterLease lease;
    if (options_.onlyOverExpected && !bakPath_.empty() && lease.Take(target_) == EAGAIN) {
      result_.changedMeanwhile = true;
      result_.writerOpen = true;
      result_.step = SaveStep::kChanged;
      return result_;
    }
    if (Changed()) return result_;
    bool exchanged = false;
    // What the exchange takes the name from stays locked until it is looked at.
    InodeLock displacedLock;
    if (!bakPath_.empty()) displacedLock.Take(target_);
    if (!bakPath_.empty()) {
      // From here the temporary's name may hold the only copy of another program's
      // version: a signal must not remove it.
      temp.KeepThroughSignals();
      errno = 0;
      if (ops_.Exchange(temp.Name(), target_) == 0) {
        exchanged = true;
      } else if (ExchangeUnsupported(errno)) {
        temp.RemoveOnSignals();  // it still holds only the new text
      } else {
        const int err = ErrnoOr(EIO);
        temp.RemoveOnSignals();
        return FailErrno(SaveStep::kRename, err);
      }
    }
    if (exchanged) {
      temp.Placed();
      const FileStamp ours = StampOfName(target_);
      // The caller's version only: what came out is compared with what it read, and a
      // version written meanwhile goes back under the file's name.
      if (options_.onlyOverExpected && options_.expectedBytes && !FileHolds(temp.Name(), *options_.expectedBytes) &&
          SwapBack(temp, ours)) {
        return result_;
      }
      if (lease.Breaking() && SwapBack(temp, ours)) {
        result_.writerOpen = true;
        return result_;
      }
      TakeDisplaced(temp.Name());
      // A program that writes the file where it is may have had it open, and written
      // into the old file after it gave up its name: what the backup holds then is
      // that program's version, not the one read, and the result says so.
      if (options_.expectedBytes && result_.backupKept && !result_.changedMeanwhile &&
          !FileHolds(bakPath_, *options_.expectedBytes)) {
        result_.changedMeanwhile = true;
      }
    } else {
      errno = 0;
      if (ops_.Rename(temp.Name(), target_) != 0) {
        const int err = ErrnoOr(EIO);
        return FailErrno(SaveStep::kRename, err);
      }
      temp.Placed();
    }
  }
  // The new text has the name; what is left is getting that onto the disk.
  temp.Unmark();
  FlushFailed(path_, temp.Flushed());
  FlushFolderOf(target_, path_);
  return result_;
}

// Another program wrote the file between the last look and the exchange: the two
// names are exchanged again, so the file holds that program's version and the new
// text is dropped. False when that cannot be done (the save then stands, and the
// other version is kept as the backup).
bool Saver::SwapBack(Temporary& temp, const FileStamp& placed) {
  errno = 0;
  if (ops_.Exchange(temp.Name(), target_) != 0) return false;
  result_.changedMeanwhile = true;
  result_.step = SaveStep::kChanged;
  const FileStamp out = StampOfName(temp.Name());
  if (out.device == placed.device && out.inode == placed.inode) {
    ops_.Unlink(temp.Name());
  } else {
    // A third version took the name in that moment: it is kept as the backup.
    TakeDisplaced(temp.Name());
  }
  temp.Unmark();
  return true;
}

// What came out of the exchange under displacedName: normally the version the backup
// holds (a second name of it goes). Otherwise the backup is a copy, or another
// program's save replaced the file a moment ago: what came out becomes the backup, as
// it is at least as new as the copy and another program may still be writing into
// it. Whether it is still the version copied only its bytes can tell: two writes of one
// size within one tick of the file system's clock leave the same stamp.
void Saver::TakeDisplaced(const std::string& displacedName) {
  struct stat out{};
  if (::lstat(displacedName.c_str(), &out) != 0) return;
  if (!S_ISREG(out.st_mode)) {
    // A link (or other name) put there by someone in the moment before: nothing of the
    // user's, and a plain rename would have dropped it too.
    if (S_ISLNK(out.st_mode)) ops_.Unlink(displacedName);
    return;
  }
  const FileStamp displaced = StampFromStat(out);
  if (options_.expected && displaced != *options_.expected) result_.changedMeanwhile = true;
  const bool backupsInode = backupIsLink_ && displaced.device == backedUp_.device && displaced.inode == backedUp_.inode;
  if (backupsInode) {
    if (displaced != backedUp_) result_.changedMeanwhile = true;  // written in place meanwhile
    ops_.Unlink(displacedName);
    return;
  }
  const bool asCopied = displaced == backedUp_ && SameBytes(displacedName, bakPath_);
  if (asCopied) {
    ops_.Unlink(displacedName);
    return;
  }
  result_.changedMeanwhile = true;
  if (crossFolder_) {
    // Its folder is another: the backup beside the link is a copy of it.
    if (CopyBackup(displacedName) == 0) {
      ops_.Unlink(displacedName);
      displacedIsBackup_ = true;
      return;
    }
  } else if (RenameOver(ops_, displacedName, bakPath_) == 0) {
    backupIsLink_ = true;
    backedUp_ = displaced;
    displacedIsBackup_ = true;
    MarkBackup();
    return;
  }
  // Taken away meanwhile by another save as a provable second name or copy of what the
  // file or its backup hold: nothing of it is lost.
  if (!StampOfName(displacedName).exists) return;
  // It stays beside the file, under that name: said, never removed.
  result_.backupKept = false;
  result_.displacedKeptAs = displacedName;
}

// The file is written where it is. Its new size is reserved first, so a full disk
// stops the save before a byte of the old text has changed; the backup is a complete
// copy on the disk before that; and a write that fails part-way puts the old text back.
SaveResult& Saver::WriteInPlace() {
  result_.way = SaveWay::kInPlace;
  if (!bakPath_.empty()) {
    if (Changed()) return result_;
    if (const int err = CopyBackupOfOneVersion()) {
      previous_.PutBack(madeBackup_);
      return err == EAGAIN && options_.onlyOverExpected ? ChangedWhileCopied() : BackupFailed(err);
    }
    result_.backupKept = true;
  } else {
    FileStamp read;
    if (const int err = ReadPlainFile(target_, oldBytes_, read)) return FailErrno(SaveStep::kRead, err);
  }
  const auto failed = [&](SaveStep step, int err) -> SaveResult& {
    previous_.PutBack(madeBackup_);
    result_.backupKept = false;
    return FailErrno(step, err);
  };
  if (Changed()) {
    previous_.PutBack(madeBackup_);
    result_.backupKept = false;
    return result_;
  }
  errno = 0;
  const int fd = ops_.OpenForWriting(target_);
  if (fd < 0) return failed(SaveStep::kOpen, errno == ELOOP ? EACCES : ErrnoOr(EIO));
  // Still the file looked at: a link or another file put under the name meanwhile is
  // never written.
  struct stat now{};
  if (::fstat(fd, &now) != 0) {
    const int err = errno;
    ops_.Close(fd);
    return failed(SaveStep::kOpen, err);
  }
  if (!S_ISREG(now.st_mode) || now.st_dev != st_.st_dev || now.st_ino != st_.st_ino) {
    ops_.Close(fd);
    return failed(SaveStep::kOpen, EAGAIN);
  }
  // Reserved without changing the size; a file system that cannot reserve goes on
  // without (as truncating and writing would).
  errno = 0;
  if (!bytes_.empty() && ops_.Reserve(fd, static_cast<off_t>(bytes_.size())) != 0 &&
      (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) {
    const int err = errno;
    ops_.Close(fd);
    return failed(SaveStep::kWrite, err);
  }
  std::size_t written = 0;
  int err = WriteAllCounted(ops_, fd, bytes_, written);
  // A write that took nothing changed nothing: the file is as it was.
  if (err && written == 0) {
    ops_.Close(fd);
    return failed(SaveStep::kWrite, err);
  }
  const bool allWritten = !err;
  SaveStep step = SaveStep::kWrite;
  errno = 0;
  if (!err && ops_.Truncate(fd, static_cast<off_t>(bytes_.size())) != 0) err = ErrnoOr(EIO);
  errno = 0;
  if (!err && ops_.Sync(fd) != 0) {
    err = ErrnoOr(EIO);
    step = SaveStep::kFlush;
  }
  if (err) {
    std::string held;
    if (PutOldTextBack(fd, allWritten, written, held)) {
      ops_.Close(fd);
      return failed(step, err);  // the file is as it was
    }
    ops_.Close(fd);
    // The old text stays in the backup; the older backup is gone.
    previous_.Drop();
    result_.backupKept = !bakPath_.empty();
    result_.damaged = true;
    NoteFileFailure(NameOfPath(path_),
                    text::ReasonOf(err) + "; " + held +
                        (bakPath_.empty() ? "" : "; " + text::Fill(_("the old text is in {1}"), {NameOfPath(bakPath_)})));
    result_.systemError = err;
    return Fail(step, console::DosWriteErrorFromErrno(err));
  }
  errno = 0;
  const bool closed = ops_.Close(fd) == 0;
  const int closeErr = ErrnoOr(EIO);
  // Written and flushed either way: the older backup goes (no second name of it stays).
  previous_.Drop();
  if (!closed) return FailErrno(SaveStep::kClose, closeErr);
  return result_;
}

// After a failed write in place: the old text written back over what was written,
// the file cut to its old size and flushed. False when that failed too, with what the
// file holds now in held. allWritten: the new text was written whole (cutting or
// flushing it failed); else its first newWritten bytes were.
bool Saver::PutOldTextBack(int fd, bool allWritten, std::size_t newWritten, std::string& held) {
  std::size_t back = 0;
  int err = ::lseek(fd, 0, SEEK_SET) == 0 ? 0 : errno;
  if (!err) err = WriteAllCounted(ops_, fd, oldBytes_, back);
  errno = 0;
  if (!err && ops_.Truncate(fd, static_cast<off_t>(oldBytes_.size())) != 0) err = ErrnoOr(EIO);
  errno = 0;
  if (!err && ops_.Sync(fd) != 0) err = ErrnoOr(EIO);
  if (!err) return true;
  if (back > 0) {
    held = _("it holds part of the old text and part of the new");
  } else if (allWritten) {
    held = _("it holds the new text, perhaps not all of it on the disk");
  } else {
    held = text::Fill(oldBytes_.size() > newWritten
                          ? P_("its first {1} byte is the new text's, the rest the old text's",
                               "its first {1} bytes are the new text's, the rest the old text's", newWritten)
                          : P_("its first {1} byte is the new text's", "its first {1} bytes are the new text's",
                               newWritten),
                      {std::to_string(newWritten)});
  }
  return false;
}

// A backup that is a second name of the old file gets the mark as soon as it is in
// place (a copy got it as it was made).
void Saver::MarkBackup() {
  if (backupIsLink_) (void)ops_.SetPathAttribute(bakPath_, kBackupMark, BaseOf(path_));
}

void Saver::Finish() {
  if (!bakPath_.empty() && DirOf(bakPath_) != DirOf(target_)) FlushFolderOf(bakPath_, bakPath_);
  result_.saved = StampOfName(target_);
}

SaveResult Saver::Run() {
  ClearFileFailure();
  if (const int e = ResolveName(name_, path_)) return Fail(SaveStep::kOpen, e);
  LinkEnd end;
  if (const int err = FollowLinksForWriting(path_, end)) {
    if (end.refusedLink.empty()) return FailErrno(SaveStep::kOpen, err);
    NoteFileFailure(NameOfPath(end.refusedLink), RefusedLinkReason(end.refusedOwner));
    result_.refusedLink = NameOfPath(end.refusedLink);
    result_.refusedLinkOwner = end.refusedOwner;
    return Fail(SaveStep::kOpen, kDosAccessDenied);
  }
  target_ = end.target;
  crossFolder_ = end.followed && !SameFolder(path_, target_);
  existed_ = ::lstat(target_.c_str(), &st_) == 0;
  if (!existed_ && errno != ENOENT) return FailErrno(SaveStep::kOpen, errno);
  // A link put under the name in the moment since it was looked at.
  if (existed_ && S_ISLNK(st_.st_mode)) return FailErrno(SaveStep::kOpen, EAGAIN);
  if (existed_) {
    if (const int e = CheckWritable()) return Fail(SaveStep::kOpen, e);
  }
  if (!PlanBackup()) {
    if (result_.error) return result_;
    bakPath_.clear();
  }
  if (Changed()) return result_;

  RemoveSaveLeftovers(target_, bakPath_, ops_);
  if (!bakPath_.empty()) RemoveSaveLeftovers(bakPath_, target_, ops_);
  // An unnamed file gets its name through /proc; without it, a named one.
  allowUnnamed_ = ::access("/proc/self/fd", X_OK) == 0;

  // More than one name (besides the backup's, and the names other saves give it for a
  // moment): a replace would leave the others with the old text.
  bool inPlace = existed_ && st_.st_nlink > 1 && HasOtherNames();
  if (!inPlace) {
    result_.way = existed_ ? SaveWay::kReplaced : SaveWay::kNew;
    // An unnamed file gets its name through /proc; without it, a named one.
    Temporary temp(ops_);
    const int r = PrepareNew(temp, allowUnnamed_);
    if (r == kDosOk) Replace(temp);
    inPlace = r == -1;
  }
  if (inPlace) WriteInPlace();
  if (result_.ok()) Finish();
  return result_;
}

}  // namespace

std::string_view SaveStepName(SaveStep step) {
  switch (step) {
    case SaveStep::kOpen: return "open";
    case SaveStep::kRead: return "read";
    case SaveStep::kWrite: return "write";
    case SaveStep::kFlush: return "flush";
    case SaveStep::kClose: return "close";
    case SaveStep::kBackup: return "backup";
    case SaveStep::kRename: return "rename";
    case SaveStep::kNone:
    case SaveStep::kChanged: break;
  }
  return {};
}

int WriteAll(FileOps& ops, int fd, std::string_view bytes) {
  std::size_t done = 0;
  return WriteAllCounted(ops, fd, bytes, done);
}

int WriteAllCounted(FileOps& ops, int fd, std::string_view bytes, std::size_t& done) {
  done = 0;
  while (done < bytes.size()) {
    errno = 0;
    const ssize_t n = ops.Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? ErrnoOr(EIO) : ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

FileStamp StampOf(int fd) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) return {};
  return StampFromStat(st);
}

SaveResult SaveFile(std::string_view name, std::string_view bytes, const SaveOptions& options, FileOps& ops) {
  return Saver(name, bytes, options, ops).Run();
}

int CheckCanSave(std::string_view name) {
  ClearFileFailure();
  std::string path;
  if (const int e = ResolveName(name, path)) return e;
  LinkEnd end;
  if (const int err = FollowLinksForWriting(path, end)) {
    if (!end.refusedLink.empty()) {
      NoteFileFailure(NameOfPath(end.refusedLink), RefusedLinkReason(end.refusedOwner));
    } else {
      NoteFileFailure(NameOfPath(path), err);
    }
    return DosErrorFromErrno(err);
  }
  const std::string& target = end.target;
  struct stat st{};
  if (::stat(target.c_str(), &st) == 0) {
    if (const int e = CheckFileKind(st, path, true)) return e;
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0) return kDosOk;
  } else if (errno == ENOENT) {
    if (::faccessat(AT_FDCWD, DirOf(target).c_str(), W_OK | X_OK, AT_EACCESS) == 0) return kDosOk;
  }
  const int err = errno;
  NoteFileFailure(NameOfPath(path), err);
  return DosErrorFromErrno(err);
}

}  // namespace storage
