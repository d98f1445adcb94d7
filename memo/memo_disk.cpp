#include "memo/memo_disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "console/files.h"

namespace memo {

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

std::string BackupName(std::string_view name) {
  if (name.empty()) return {};
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && name.find('\\', dot) == std::string_view::npos) {
    return std::string(name.substr(0, dot + 1)) + "BAK";
  }
  return std::string(name) + ".BAK";
}

namespace {

int Dos(int err) { return console::DosErrorFromErrno(err ? err : EIO); }

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

// 0 when the existing file at path may be written, else the DOS error.
int TestWritable(const std::string& path, struct stat& st) {
  if (::stat(path.c_str(), &st) != 0) return Dos(errno);
  if (S_ISDIR(st.st_mode)) return console::kDosAccessDenied;
  if ((st.st_mode & kAnyWrite) == 0) return console::kDosAccessDenied;  // the read-only attribute
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Dos(errno);
  ::close(fd);
  return 0;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void SyncCurrentDirectory() {
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

int OpenForEditing(std::string_view name, int& fd) {
  fd = -1;
  std::string path;
  if (const int e = console::ResolveName(name, path)) return e;
  const std::optional<std::string> existing = console::FindExisting(name);
  if (!existing) return console::kDosFileNotFound;
  struct stat st{};
  if (const int e = TestWritable(*existing, st)) return e;
  fd = ::open(existing->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Dos(errno);
  return 0;
}

SaveResult WriteFileSafely(std::string_view name, std::string_view bytes, bool makeBackup, FileOps& ops) {
  SaveResult result;
  const auto fail = [&](SaveStep step, int error) {
    result.step = step;
    result.error = error;
    return result;
  };

  std::string target;
  if (const int e = console::ResolveName(name, target)) return fail(SaveStep::kOpen, e);
  const std::optional<std::string> existing = console::FindExisting(name);
  struct stat st{};
  if (existing) {
    if (const int e = TestWritable(*existing, st)) return fail(SaveStep::kOpen, e);
  }

  // The new text goes into a hidden temporary file beside the target first.
  std::string temp = "." + target + ".XXXXXX";
  const int fd = ops.MakeTemp(temp);
  if (fd < 0) return fail(SaveStep::kOpen, Dos(errno));
  const auto discard = [&](int openFd) {
    if (openFd >= 0) ops.Close(openFd);
    ops.Unlink(temp);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ops.Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int e = n < 0 ? Dos(errno) : console::kDosDiskWriteError;
      discard(fd);
      return fail(SaveStep::kWrite, e);
    }
    done += static_cast<std::size_t>(n);
  }
  // The permissions (and, where allowed, the owner) of the file it replaces.
  ::fchmod(fd, existing ? (st.st_mode & 07777) : NewFileMode());
  if (existing && ::geteuid() == 0) {
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) { /* keeps root's ownership */ }
  }
  if (ops.Sync(fd) != 0) {
    const int e = Dos(errno);
    discard(fd);
    return fail(SaveStep::kWrite, e);
  }
  if (ops.Close(fd) != 0) {
    const int e = Dos(errno);
    discard(-1);
    return fail(SaveStep::kClose, e);
  }

  // Keep the previous version as the backup: a second name for it (a hard link made
  // under a temporary name, then renamed over any older backup in one step), or,
  // where the file system has no links, the old file itself renamed.
  bool movedAway = false;
  std::string bakPath;
  if (makeBackup && existing) {
    const std::string bakName = BackupName(name);
    if (const int e = console::ResolveName(bakName, bakPath)) {
      discard(-1);
      return fail(SaveStep::kBackup, e);
    }
    if (bakName != name && bakPath != *existing) {
      std::string linkName = "." + bakPath + ".XXXXXX";
      const int linkFd = ops.MakeTemp(linkName);
      if (linkFd < 0) {
        const int e = Dos(errno);
        discard(-1);
        return fail(SaveStep::kBackup, e);
      }
      ops.Close(linkFd);
      ops.Unlink(linkName);
      if (ops.Link(*existing, linkName) == 0) {
        if (ops.Rename(linkName, bakPath) != 0) {
          const int e = Dos(errno);
          ops.Unlink(linkName);
          discard(-1);
          return fail(SaveStep::kBackup, e);
        }
      } else if (ops.Rename(*existing, bakPath) == 0) {
        movedAway = true;
      } else {
        const int e = Dos(errno);
        discard(-1);
        return fail(SaveStep::kBackup, e);
      }
    }
  }

  if (ops.Rename(temp, target) != 0) {
    const int e = Dos(errno);
    if (movedAway) ops.Rename(bakPath, *existing);
    discard(-1);
    return fail(SaveStep::kOpen, e);
  }
  SyncCurrentDirectory();
  return result;
}

}  // namespace memo
