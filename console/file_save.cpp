#include "console/file_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>

#include "console/files.h"
#include "console/temp_files.h"

namespace console {

int FileOps::MakeTemp(std::string& tmpl) { return ::mkstemp(tmpl.data()); }
ssize_t FileOps::Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int FileOps::Sync(int fd) { return ::fsync(fd); }
int FileOps::Close(int fd) { return ::close(fd); }
int FileOps::Link(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()); }
int FileOps::Rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int FileOps::Unlink(const std::string& path) { return ::unlink(path.c_str()); }

FileOps& SystemFileOps() {
  static FileOps ops;
  return ops;
}

namespace {

constexpr int kMaxLinkHops = 40;
constexpr std::size_t kTempSuffix = 6;  // mkstemp's XXXXXX
// The name the settings file's temporary files had before they were named after it.
constexpr std::string_view kOldSettingsTempPrefix = ".torva-save-";

FileStamp StampFromStat(const struct stat& st) {
  FileStamp s;
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return s;
}

std::string DirOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Names in the current folder stay bare, as the user wrote them.
std::string Join(const std::string& dir, const std::string& base) {
  if (dir == ".") return base;
  return dir == "/" ? "/" + base : dir + "/" + base;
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

bool IsTempName(std::string_view entry, std::string_view prefix) {
  if (entry.size() != prefix.size() + kTempSuffix || entry.substr(0, prefix.size()) != prefix) return false;
  for (char c : entry.substr(prefix.size())) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

// Takes the lock that says "a save is writing this file". On a file system without
// locks this fails quietly; a later save's test for leftovers then fails to lock as
// well and keeps the file rather than guess.
void LockForSave(int fd) { (void)::flock(fd, LOCK_EX | LOCK_NB); }

// A temporary file beside the file it is for: registered for removal by a signal and
// locked while it lives, and removed on destruction unless it was put in place.
class TempFile {
 public:
  explicit TempFile(FileOps& ops) : ops_(ops) {}
  ~TempFile() {
    if (!path_.empty() && !placed_) ops_.Unlink(path_);
    if (lockFd_ >= 0) ::close(lockFd_);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates ".BASE.XXXXXX" in dir: the descriptor, or -1 with errno.
  int Create(const std::string& dir, const std::string& base) {
    std::string name = Join(dir, "." + base + ".XXXXXX");
    const int fd = ops_.MakeTemp(name);
    if (fd < 0) return -1;
    Register(name);
    Lock(fd);
    return fd;
  }
  // A file about to be made under name (by a link): removed by a signal from now on.
  void Register(const std::string& name) {
    path_ = name;
    guard_.emplace(path_);
  }
  // The lock is taken through a second descriptor, so it holds when the caller closes fd.
  void Lock(int fd) {
    if (fd < 0) return;
    LockForSave(fd);
    lockFd_ = ::dup(fd);
  }
  const std::string& Path() const { return path_; }
  // Renamed into place: nothing to remove any more.
  void Placed() {
    placed_ = true;
    guard_.reset();
  }

 private:
  FileOps& ops_;
  std::string path_;
  std::optional<TempFileGuard> guard_;
  int lockFd_ = -1;
  bool placed_ = false;
};

int ErrnoOr(int fallback) { return errno ? errno : fallback; }

// Copies what fromPath holds into fd. 0 or an errno.
int CopyInto(FileOps& ops, const std::string& fromPath, int fd) {
  const int from = ::open(fromPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (from < 0) return errno;
  char buf[64 * 1024];
  int err = 0;
  for (;;) {
    const ssize_t n = ::read(from, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    if ((err = WriteAll(ops, fd, std::string_view(buf, static_cast<std::size_t>(n))))) break;
  }
  ::close(from);
  return err;
}

void SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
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
  // The backup failed with an errno, noted under the backup's name: the DOS error.
  int BackupFailed(int err) {
    NoteFileFailure(NameOfPath(bakPath_), err);
    return DosErrorFromErrno(err);
  }
  int CheckWritable();
  bool WantBackup();
  int KeepBackup();
  int CopyBackup();
  SaveResult& ReplaceByRename(TempFile& temp, int fd);
  SaveResult& WriteInPlace();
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
  std::string bakPath_;
  bool movedAway_ = false;  // the old file itself became the backup
};

int Saver::CheckWritable() {
  if (const int e = CheckFileKind(st_, path_, true)) return e;
  if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return FailErrno(SaveStep::kOpen, errno).error;
  return kDosOk;
}

// Whether a backup is to be made, with its path in bakPath_.
bool Saver::WantBackup() {
  if (!existed_ || options_.backupName.empty() || options_.backupName == name_) return false;
  if (ResolveName(options_.backupName, bakPath_) != 0) return false;
  // A backup name that is the file itself (a link to it, say) would take it away.
  struct stat bak{};
  if (::stat(bakPath_.c_str(), &bak) == 0 && bak.st_dev == st_.st_dev && bak.st_ino == st_.st_ino) return false;
  return true;
}

// The previous version becomes the backup: a second name for it (a hard link made
// under a temporary name, then renamed over any older backup in one step); where the
// file system has no links, the old file itself renamed, or (for the target of a
// link, which must stay where it is) a copy. 0 or a DOS error.
int Saver::KeepBackup() {
  RemoveSaveLeftovers(bakPath_);
  TempFile link(ops_);
  std::string linkName = Join(DirOf(bakPath_), "." + BaseOf(bakPath_) + ".XXXXXX");
  const int reserved = ops_.MakeTemp(linkName);
  if (reserved < 0) return BackupFailed(errno);
  link.Register(linkName);
  ops_.Close(reserved);
  ops_.Unlink(linkName);
  if (ops_.Link(target_, linkName) == 0) {
    const int fd = ::open(linkName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    link.Lock(fd);
    if (fd >= 0) ::close(fd);
    if (ops_.Rename(linkName, bakPath_) != 0) return BackupFailed(errno);
    link.Placed();
    return kDosOk;
  }
  if (target_ != path_) return CopyBackup();
  if (ops_.Rename(target_, bakPath_) != 0) return BackupFailed(errno);
  movedAway_ = true;
  return kDosOk;
}

// The backup as a copy of the old file, complete on the disk before it replaces an
// older backup. 0 or a DOS error.
int Saver::CopyBackup() {
  RemoveSaveLeftovers(bakPath_);
  TempFile copy(ops_);
  const int fd = copy.Create(DirOf(bakPath_), BaseOf(bakPath_));
  int err = fd < 0 ? errno : 0;
  if (!err) err = CopyInto(ops_, target_, fd);
  if (!err) ::fchmod(fd, st_.st_mode & 07777);
  if (!err && ops_.Sync(fd) != 0) err = ErrnoOr(EIO);
  if (fd >= 0 && ops_.Close(fd) != 0 && !err) err = ErrnoOr(EIO);
  if (!err && ops_.Rename(copy.Path(), bakPath_) != 0) err = ErrnoOr(EIO);
  if (err) return BackupFailed(err);
  copy.Placed();
  return kDosOk;
}

SaveResult& Saver::ReplaceByRename(TempFile& temp, int fd) {
  if (const int err = WriteAll(ops_, fd, bytes_)) {
    ops_.Close(fd);
    return FailErrno(SaveStep::kWrite, err);
  }
  // The permissions (and, where allowed, the owner) of the file it replaces.
  ::fchmod(fd, existed_ ? (st_.st_mode & 07777) : NewFileMode());
  if (existed_ && ::geteuid() == 0) {
    if (::fchown(fd, st_.st_uid, st_.st_gid) != 0) { /* keeps root's ownership */ }
  }
  if (ops_.Sync(fd) != 0) {
    const int err = ErrnoOr(EIO);
    ops_.Close(fd);
    return FailErrno(SaveStep::kWrite, err);
  }
  if (ops_.Close(fd) != 0) return FailErrno(SaveStep::kClose, ErrnoOr(EIO));
  if (WantBackup()) {
    if (const int e = KeepBackup()) return Fail(SaveStep::kBackup, e);
  }
  if (ops_.Rename(temp.Path(), target_) != 0) {
    const int err = ErrnoOr(EIO);
    if (movedAway_) ops_.Rename(bakPath_, target_);
    return FailErrno(SaveStep::kOpen, err);
  }
  temp.Placed();
  SyncFolder(DirOf(target_));
  return result_;
}

// The folder takes no new file, but the file may be written: the text goes into it in
// place. Its new size is reserved first, so a full disk stops the save before a byte
// of the old text has changed.
SaveResult& Saver::WriteInPlace() {
  if (WantBackup()) {
    if (const int e = CopyBackup()) return Fail(SaveStep::kBackup, e);
  }
  int fd = ::open(target_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FailErrno(SaveStep::kOpen, errno);
  struct stat now{};
  if (::fstat(fd, &now) != 0 || CheckFileKind(now, path_, false) != 0) {  // it was replaced meanwhile
    ::close(fd);
    return Fail(SaveStep::kOpen, kDosAccessDenied);
  }
  // Reserved without changing the size; a file system that cannot reserve goes on
  // without (as truncating and writing would).
  if (!bytes_.empty() && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes_.size())) != 0 &&
      (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) {
    const int err = errno;
    ::close(fd);
    return FailErrno(SaveStep::kWrite, err);
  }
  int err = WriteAll(ops_, fd, bytes_);
  if (!err && ::ftruncate(fd, static_cast<off_t>(bytes_.size())) != 0) err = errno;
  if (!err && ops_.Sync(fd) != 0) err = ErrnoOr(EIO);
  if (err) {
    ops_.Close(fd);
    return FailErrno(SaveStep::kWrite, err);
  }
  if (ops_.Close(fd) != 0) return FailErrno(SaveStep::kClose, ErrnoOr(EIO));
  return result_;
}

void Saver::Finish() {
  if (!bakPath_.empty() && DirOf(bakPath_) != DirOf(target_)) SyncFolder(DirOf(bakPath_));
  struct stat now{};
  if (::stat(target_.c_str(), &now) == 0) result_.saved = StampFromStat(now);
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
  const FileStamp onDisk = existed_ ? StampFromStat(st_) : FileStamp{};
  result_.changedMeanwhile = options_.expected && *options_.expected != onDisk;

  RemoveSaveLeftovers(target_);
  TempFile temp(ops_);
  const int fd = temp.Create(DirOf(target_), BaseOf(target_));
  if (fd < 0) {
    const int err = ErrnoOr(EIO);
    if (existed_ && (err == EACCES || err == EPERM)) {
      WriteInPlace();
    } else {
      FailErrno(SaveStep::kOpen, err);
    }
  } else {
    ReplaceByRename(temp, fd);
  }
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

int RemoveSaveLeftovers(const std::string& path) {
  const std::string dir = DirOf(path);
  const std::string prefix = "." + BaseOf(path) + ".";
  std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(dir.c_str()), ::closedir);
  if (!folder) return 0;
  int removed = 0;
  while (dirent* e = ::readdir(folder.get())) {
    const std::string_view entry = e->d_name;
    if (!IsTempName(entry, prefix) && !IsTempName(entry, kOldSettingsTempPrefix)) continue;
    const std::string leftover = Join(dir, std::string(entry));
    const int fd = ::open(leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st{};
    // Unlocked: no running save holds it. Still the same file under that name: it
    // was not replaced between looking and removing.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      struct stat now{};
      if (::lstat(leftover.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino &&
          ::unlink(leftover.c_str()) == 0) {
        ++removed;
      }
    }
    ::close(fd);
  }
  return removed;
}

SaveResult SaveFile(std::string_view name, std::string_view bytes, const SaveOptions& options, FileOps& ops) {
  return Saver(name, bytes, options, ops).Run();
}

}  // namespace console
