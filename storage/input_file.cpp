/*
 * Reads a whole file, or standard input for "-", into memory in 64 KiB reads, retrying on EINTR;
 * ok is set only on reaching the end, and standard input is left open.
 */
#include "storage/input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace storage {

InputFile ReadInputFile(const std::string& path, std::size_t largest) {
  InputFile in;
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    in.reason = std::strerror(errno);
    return in;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      in.reason = std::strerror(errno);
      in.bytes.clear();
      break;
    }
    if (n == 0) {
      in.ok = true;
      break;
    }
    // Checked before appending, so exactly largest bytes passes: with largest 100, 90 held and 20
    // more read, tooLarge is set and nothing is kept.
    if (in.bytes.size() + static_cast<std::size_t>(n) > largest) {
      in.tooLarge = true;
      in.bytes.clear();
      break;
    }
    in.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  if (!standardInput) ::close(fd);
  return in;
}

}  // namespace storage
