#include "storage/file_save.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <optional>

#include "storage/backup.h"
#include "storage/files.h"
#include "storage/leftovers.h"
#include "storage/metadata.h"
#include "storage/temp_files.h"

namespace storage {

int FileOps::OpenUnnamed(const std::string& dir, mode_t mode) {
  return ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
}
int FileOps::CreateNew(const std::string& path, mode_t mode) {
  return ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, mode);
}
int FileOps::OpenForWriting(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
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
  ::close(fd);
  return r;
}

FileOps& SystemFileOps() {
  static FileOps ops;
  return ops;
}

namespace {

constexpr int kMaxLinkHops = 40;

int ErrnoOr(int fallback) { return errno ? errno : fallback; }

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

// Follows symbolic links to the path they end at, which need not exist yet (writing
// through a dangling link creates its target, as opening it would). 0 or an errno.
int FollowLinks(const std::string& path, std::string& target) {
  std::string p = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st{};
    if (::lstat(p.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      target = p;
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = p;
      return 0;
    }
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) >= sizeof buf) return ENAMETOOLONG;
    const std::string link(buf, static_cast<std::size_t>(n));
    p = link[0] == '/' ? link : Join(DirOf(p), link);
  }
  return ELOOP;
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
    if (allowUnnamed) {
      errno = 0;
      fd_ = ops_.OpenUnnamed(dir, mode);
      if (fd_ >= 0) {
        Lock();
        return 0;
      }
      // Only a file system without unnamed files goes on with a named one.
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOTSUP) return ErrnoOr(EIO);
    }
    const std::string name = TempName(dir, base, token_);
    errno = 0;
    fd_ = ops_.CreateNew(name, mode);
    if (fd_ < 0) return ErrnoOr(EIO);
    named_ = true;
    TakeName(name);
    Lock();
    return keep_ >= 0 ? 0 : ErrnoOr(EMFILE);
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
    step = SaveStep::kWrite;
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
  // itself when nothing is there: placed). 0 or an errno.
  int Finish(const std::string& target, bool& placed) {
    placed = false;
    errno = 0;
    // The shortening is flushed once the file is in place (Flushed): a kill in between
    // would otherwise find the file without its closing line for the whole flush.
    if (named_) return ops_.Truncate(keep_, size_) == 0 ? 0 : ErrnoOr(EIO);
    if (!StampOfPath(target).exists && ::access(target.c_str(), F_OK) != 0) {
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
  // A named file's shortened size, on the disk.
  void Flushed() {
    if (named_) (void)ops_.Sync(keep_);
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
  // Through a descriptor of its own, which lasts until the file is in place (the
  // file's own is closed once it is written): it holds the lock, and it is how the
  // file is named or shortened at the end.
  void Lock() {
    keep_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (keep_ >= 0) (void)::flock(keep_, LOCK_EX | LOCK_NB);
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

// Copies what fromPath holds into the temporary. 0 or an errno; before is the stamp of
// what was copied (the source changed meanwhile: EAGAIN).
int CopyInto(const std::string& fromPath, Temporary& to, FileStamp& before) {
  const int from = ::open(fromPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (from < 0) return errno;
  before = StampOf(from);
  std::string bytes;
  char buf[64 * 1024];
  int err = 0;
  for (;;) {
    const ssize_t n = ::read(from, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  if (!err && StampOf(from) != before) err = EAGAIN;
  ::close(from);
  return err ? err : to.Write(bytes);
}

// Whether two files hold the same bytes (false when either cannot be read).
bool SameBytes(const std::string& a, const std::string& b) {
  const int fd = ::open(a.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  const bool same = ::fstat(fd, &st) == 0 && storage::SameBytes(fd, st, b, std::numeric_limits<off_t>::max());
  ::close(fd);
  return same;
}

// One save: the steps share what they found out about the file.
class Saver {
 public:
  Saver(std::string_view name, std::string_view bytes, const SaveOptions& options, FileOps& ops)
      : name_(name), bytes_(bytes), options_(options), ops_(ops) {}

  SaveResult Run();

 private:
  SaveResult& Fail(SaveStep step, int dosError) {
    result_.step = step;
    result_.error = dosError;
    return result_;
  }
  // Fails with an errno, noted under the file's name as the user knows it (a link's
  // own name, not its target's).
  SaveResult& FailErrno(SaveStep step, int err) {
    NoteFileFailure(NameOfPath(path_), err);
    return Fail(step, DosErrorFromErrno(err));
  }
  // The backup failed: noted under the backup's name.
  SaveResult& BackupFailed(int err) {
    NoteFileFailure(NameOfPath(bakPath_), err);
    return Fail(SaveStep::kBackup, DosErrorFromErrno(err));
  }
  SaveResult& BackupRefused(std::string_view reason) {
    NoteFileFailure(NameOfPath(bakPath_), reason);
    result_.foreignBackup = true;
    return Fail(SaveStep::kBackup, kDosAccessDenied);
  }
  // Not the version the caller expects any more (onlyOverExpected): nothing written.
  bool Changed() {
    if (!options_.expected) return false;
    if (StampOfPath(target_) == *options_.expected) return false;
    result_.changedMeanwhile = true;
    if (!options_.onlyOverExpected) return false;
    result_.step = SaveStep::kChanged;
    return true;
  }
  int CheckWritable();
  bool PlanBackup();
  int PrepareNew(Temporary& temp, bool allowUnnamed);
  int LinkBackup();
  int CopyBackup();
  // The file changed while the backup was copied (EAGAIN): another program is writing
  // it. When the caller wants only the version it read, that is the answer, whatever
  // the version stamps say (two writes within one tick of the clock leave the same
  // stamp); otherwise the copy is made again from the file as it is then, which
  // becomes the backup.
  int CopyBackupOfOneVersion() {
    int err = CopyBackup();
    for (int attempt = 0; err == EAGAIN && attempt < 3; ++attempt) {
      if (options_.expected) result_.changedMeanwhile = true;
      if (options_.onlyOverExpected) break;
      err = CopyBackup();
    }
    return err;
  }
  SaveResult& ChangedWhileCopied() {
    result_.changedMeanwhile = true;
    result_.step = SaveStep::kChanged;
    return result_;
  }
  SaveResult& Replace(Temporary& temp);
  SaveResult& PutInPlace(Temporary& temp);
  SaveResult& WriteInPlace();
  void MarkBackup();
  void Finish();

  std::string_view name_;
  std::string_view bytes_;
  const SaveOptions& options_;
  FileOps& ops_;
  SaveResult result_;
  std::string path_;    // the name as found in the folder
  std::string target_;  // where the text goes: path_, or the end of its links
  struct stat st_{};    // the target, when it exists
  bool existed_ = false;
  std::string bakPath_;        // when a backup is to be made
  bool backupIsLink_ = false;  // the backup is a second name of the old file
  bool bakSharesFile_ = false; // the backup's name is already another name of the file
  FileStamp backedUp_;         // the version the backup holds
};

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
  // A link under the backup's name is replaced by the backup; its target stays.
  if (S_ISLNK(bak.st_mode)) {
    if (options_.onlyOwnBackup) BackupRefused("Not a backup made by a save of " + NameOfPath(path_));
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
        BackupRefused("Is " + NameOfPath(path_) + " itself");
      }
      return false;
    }
    // Two names of one file (a save that failed after keeping its backup, or the
    // user's link): the backup must become a copy of its own.
    bakSharesFile_ = true;
  }
  if (options_.onlyOwnBackup && !IsOwnBackup(bakPath_, BaseOf(path_))) {
    BackupRefused("Not a backup made by a save of " + NameOfPath(path_));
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

// The backup as a second name of the old file: linked straight to the backup's name
// where there is none yet, else under a temporary name renamed over it. 0, an errno,
// or EPERM-like errors where the file system has no links (then a copy is made).
int Saver::LinkBackup() {
  // A link to a file that another program is replacing at that moment fails as if it
  // were missing: then the file's new version is linked.
  const auto link = [&](const std::string& to) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      errno = 0;
      if (ops_.Link(target_, to) == 0) {
        backedUp_ = StampOfPath(to);  // what was linked, whichever version that was
        return 0;
      }
      if (errno != ENOENT || !StampOfPath(target_).exists) return ErrnoOr(EIO);
    }
    return EAGAIN;
  };
  errno = 0;
  if (::access(bakPath_.c_str(), F_OK) != 0 && errno == ENOENT) {
    const int err = link(bakPath_);
    if (err != EEXIST) return err;
  }
  const std::string name = TempName(DirOf(bakPath_), BaseOf(bakPath_), NewTempToken());
  if (const int err = link(name)) return err;
  TempFileGuard guard(name);  // another name of the old file: nothing is lost if a signal removes it
  // Only the version the caller read replaces the older backup.
  if (options_.onlyOverExpected && options_.expected && StampOfPath(name) != *options_.expected) {
    ops_.Unlink(name);
    return EAGAIN;
  }
  errno = 0;
  if (ops_.Rename(name, bakPath_) != 0) {
    const int err = ErrnoOr(EIO);
    ops_.Unlink(name);
    return err;
  }
  return 0;
}

// The backup as a complete copy of the old file, on the disk before it replaces an
// older backup by one rename. 0 or an errno.
int Saver::CopyBackup() {
  Temporary copy(ops_);
  int err = copy.Open(DirOf(bakPath_), BaseOf(bakPath_), 0600, true);
  if (!err) err = CopyInto(target_, copy, backedUp_);
  if (!err) {
    CopyMetadataLoosely(ops_, target_, st_, copy.Fd());
    (void)ops_.SetAttribute(copy.Fd(), kBackupMark, BaseOf(path_));
    if (!copy.Named()) copy.Mark();
    SaveStep step = SaveStep::kNone;
    err = copy.Complete(ops_, step);
  }
  bool placed = false;
  if (!err) err = copy.Finish(bakPath_, placed);
  if (!err && !placed) {
    errno = 0;
    if (ops_.Rename(copy.Name(), bakPath_) != 0) err = ErrnoOr(EIO);
  }
  if (err) return err;
  copy.Placed();
  copy.Unmark();
  copy.Flushed();
  return 0;
}

SaveResult& Saver::Replace(Temporary& temp) {
  if (!bakPath_.empty()) {
    if (Changed()) return result_;
    int err = bakSharesFile_ ? EPERM : LinkBackup();
    backupIsLink_ = err == 0;
    if (err == EAGAIN && Changed()) return result_;
    if (err == EPERM || err == EXDEV || err == EMLINK || err == ENOSYS || err == EOPNOTSUPP || err == ENOTSUP) {
      err = CopyBackupOfOneVersion();
      if (err == EAGAIN && options_.onlyOverExpected) return ChangedWhileCopied();
    }
    if (err) return BackupFailed(err);
    result_.backupKept = true;
    MarkBackup();
  }
  return PutInPlace(temp);
}

// The new text takes the target's name. With a backup, by exchanging the two names
// where the file system can: whatever the name held at that moment comes out under
// the temporary name and is compared with what the backup holds.
SaveResult& Saver::PutInPlace(Temporary& temp) {
  bool placed = false;
  if (const int err = temp.Finish(target_, placed)) return FailErrno(SaveStep::kWrite, err);
  if (placed) {
    temp.Placed();
  } else {
    if (Changed()) return result_;
    bool exchanged = false;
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
        return FailErrno(SaveStep::kOpen, ErrnoOr(EIO));
      }
    }
    if (exchanged) {
      temp.Placed();
      struct stat out{};
      const bool gone = ::lstat(temp.Name().c_str(), &out) != 0;
      const FileStamp displaced = gone ? FileStamp{} : StampFromStat(out);
      if (options_.expected && displaced != *options_.expected) result_.changedMeanwhile = true;
      // What came out is normally what the backup holds. A second name of it: that
      // name goes (whatever was written into it meanwhile is the backup's). Otherwise
      // the backup is a copy, or another program's save replaced the file a moment
      // ago: what came out becomes the backup, as it is at least as new as the copy
      // and another program may still be writing into it. Whether it is still the
      // version copied only its bytes can tell: two writes of one size within one
      // tick of the file system's clock leave the same stamp.
      const bool backupsInode =
          backupIsLink_ && displaced.device == backedUp_.device && displaced.inode == backedUp_.inode;
      if (backupsInode) {
        if (displaced != backedUp_) result_.changedMeanwhile = true;  // written in place meanwhile
        ops_.Unlink(temp.Name());
      } else if (!gone) {
        const bool asCopied = displaced == backedUp_ && SameBytes(temp.Name(), bakPath_);
        if (!asCopied) result_.changedMeanwhile = true;
        backupIsLink_ = true;
        if (ops_.Rename(temp.Name(), bakPath_) == 0) {
          MarkBackup();
        } else if (asCopied) {
          ops_.Unlink(temp.Name());  // the copy holds the same
        } else {
          result_.backupKept = false;  // it stays beside it
        }
      }
    } else {
      errno = 0;
      if (ops_.Rename(temp.Name(), target_) != 0) return FailErrno(SaveStep::kOpen, ErrnoOr(EIO));
      temp.Placed();
    }
  }
  temp.Unmark();
  temp.Flushed();
  ops_.SyncFolder(DirOf(target_));
  return result_;
}

// The file is written where it is. Its new size is reserved first, so a full disk
// stops the save before a byte of the old text has changed; the backup is a complete
// copy on the disk before that.
SaveResult& Saver::WriteInPlace() {
  result_.way = SaveWay::kInPlace;
  if (!bakPath_.empty()) {
    if (Changed()) return result_;
    if (const int err = CopyBackupOfOneVersion()) {
      return err == EAGAIN && options_.onlyOverExpected ? ChangedWhileCopied() : BackupFailed(err);
    }
    result_.backupKept = true;
  }
  if (Changed()) return result_;
  errno = 0;
  const int fd = ops_.OpenForWriting(target_);
  if (fd < 0) return FailErrno(SaveStep::kOpen, ErrnoOr(EIO));
  struct stat now{};
  if (::fstat(fd, &now) != 0 || CheckFileKind(now, path_, false) != 0) {  // it was replaced meanwhile
    ops_.Close(fd);
    return Fail(SaveStep::kOpen, kDosAccessDenied);
  }
  // Reserved without changing the size; a file system that cannot reserve goes on
  // without (as truncating and writing would).
  errno = 0;
  if (!bytes_.empty() && ops_.Reserve(fd, static_cast<off_t>(bytes_.size())) != 0 &&
      (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) {
    const int err = errno;
    ops_.Close(fd);
    return FailErrno(SaveStep::kWrite, err);
  }
  int err = WriteAll(ops_, fd, bytes_);
  errno = 0;
  if (!err && ops_.Truncate(fd, static_cast<off_t>(bytes_.size())) != 0) err = ErrnoOr(EIO);
  errno = 0;
  if (!err && ops_.Sync(fd) != 0) err = ErrnoOr(EIO);
  if (err) {
    ops_.Close(fd);
    return FailErrno(SaveStep::kWrite, err);
  }
  errno = 0;
  if (ops_.Close(fd) != 0) return FailErrno(SaveStep::kClose, ErrnoOr(EIO));
  return result_;
}

// A backup that is a second name of the old file gets the mark as soon as it is in
// place (a copy got it as it was made).
void Saver::MarkBackup() {
  if (backupIsLink_) (void)ops_.SetPathAttribute(bakPath_, kBackupMark, BaseOf(path_));
}

void Saver::Finish() {
  if (!bakPath_.empty() && DirOf(bakPath_) != DirOf(target_)) ops_.SyncFolder(DirOf(bakPath_));
  result_.saved = StampOfPath(target_);
}

SaveResult Saver::Run() {
  ClearFileFailure();
  if (const int e = ResolveName(name_, path_)) return Fail(SaveStep::kOpen, e);
  if (const int err = FollowLinks(path_, target_)) return FailErrno(SaveStep::kOpen, err);
  existed_ = ::stat(target_.c_str(), &st_) == 0;
  if (!existed_ && errno != ENOENT) return FailErrno(SaveStep::kOpen, errno);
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

  // More than one name (besides the backup's): a replace would leave the others with
  // the old text.
  bool inPlace = existed_ && st_.st_nlink - (bakSharesFile_ ? 1 : 0) > 1;
  if (!inPlace) {
    result_.way = existed_ ? SaveWay::kReplaced : SaveWay::kNew;
    // An unnamed file gets its name through /proc; without it, a named one.
    const bool allowUnnamed = ::access("/proc/self/fd", X_OK) == 0;
    Temporary temp(ops_);
    const int r = PrepareNew(temp, allowUnnamed);
    if (r == kDosOk) Replace(temp);
    inPlace = r == -1;
  }
  if (inPlace) WriteInPlace();
  if (result_.ok()) Finish();
  return result_;
}

}  // namespace

int WriteAll(FileOps& ops, int fd, std::string_view bytes) {
  std::size_t done = 0;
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
  std::string path, target;
  if (const int e = ResolveName(name, path)) return e;
  if (const int err = FollowLinks(path, target)) {
    NoteFileFailure(NameOfPath(path), err);
    return DosErrorFromErrno(err);
  }
  struct stat st{};
  if (::stat(target.c_str(), &st) == 0) {
    if (const int e = CheckFileKind(st, path, true)) return e;
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0) return kDosOk;
  } else if (errno == ENOENT) {
    if (::faccessat(AT_FDCWD, DirOf(target).c_str(), W_OK | X_OK, AT_EACCESS) == 0) return kDosOk;
  }
  NoteFileFailure(NameOfPath(path), errno);
  return DosErrorFromErrno(errno);
}

}  // namespace storage
