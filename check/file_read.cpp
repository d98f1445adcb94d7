#include "check/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "console/files.h"

namespace check {
namespace {

std::string Kind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a plain file";
}

}  // namespace

FileRead ReadForCheck(std::string_view dosName) {
  FileRead r;
  r.dosError = console::ResolveName(dosName, r.path);
  if (r.dosError != console::kDosOk) {
    r.state = FileRead::State::BadName;
    return r;
  }
  const std::optional<std::string> existing = console::FindExisting(dosName);
  if (!existing) {
    r.state = FileRead::State::Missing;
    r.dosError = console::kDosFileNotFound;
    return r;
  }
  r.path = *existing;
  struct stat st {};
  if (::stat(r.path.c_str(), &st) != 0) {
    r.state = FileRead::State::Unreadable;
    r.detail = std::strerror(errno);
    r.dosError = console::DosErrorFromErrno(errno);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.state = FileRead::State::NotAFile;
    r.detail = Kind(st.st_mode);
    r.dosError = console::kDosAccessDenied;
    return r;
  }
  if (static_cast<std::size_t>(st.st_size) > kLargestChecked) {
    r.state = FileRead::State::TooLarge;
    r.detail = std::to_string(st.st_size) + " bytes";
    return r;
  }
  if (const int fd = ::open(r.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
    r.stamp = console::StampOf(fd);
    ::close(fd);
  }
  console::DosFile f;
  errno = 0;
  int e = f.OpenRead(dosName);
  if (e == console::kDosOk) e = f.ReadBlock(r.bytes, static_cast<std::size_t>(st.st_size));
  if (e != console::kDosOk) {
    r.state = FileRead::State::Unreadable;
    r.detail = std::strerror(errno ? errno : EIO);
    r.dosError = e;
    r.bytes.clear();
    return r;
  }
  return r;
}

}  // namespace check
