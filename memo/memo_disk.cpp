#include "memo/memo_disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "console/files.h"

namespace memo {

std::string BackupName(std::string_view name) {
  if (name.empty()) return {};
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && name.find('\\', dot) == std::string_view::npos) {
    return std::string(name.substr(0, dot + 1)) + "BAK";
  }
  return std::string(name) + ".BAK";
}

int OpenForEditing(std::string_view name, int& fd) {
  fd = -1;
  console::ClearFileFailure();
  std::string path;
  if (const int e = console::ResolveName(name, path)) return e;
  const std::optional<std::string> existing = console::FindExisting(name);
  if (!existing) return console::kDosFileNotFound;
  // Looked at before opening: opening a pipe would block until a writer came.
  struct stat st{};
  if (::stat(existing->c_str(), &st) != 0) {
    console::NoteFileFailure(console::NameOfPath(*existing), errno);
    return console::DosErrorFromErrno(errno);
  }
  if (const int e = console::CheckFileKind(st, *existing, true)) return e;
  // Read and write access, as the editor will write it back; without blocking, should
  // the name have become a pipe meanwhile.
  fd = ::open(existing->c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    console::NoteFileFailure(console::NameOfPath(*existing), errno);
    return console::DosErrorFromErrno(errno);
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fd = -1;
    return console::kDosAccessDenied;
  }
  return 0;
}

}  // namespace memo
