#include "system/diagnostic_log.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace sys {
namespace {

std::mutex mutex;  // guards the program's name and the opening and closing
std::atomic<int> logFd{-1};
std::string programName;

void AppendVisible(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '\\') {
      out += '\\';
      if (c == '\\') {
        out += '\\';
        continue;
      }
      out += 'x';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a full disk or a lost file loses log lines, never the program
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string Refusal(std::string_view program, const std::string& path, std::string_view why) {
  std::string line(program);
  line += ": no diagnostic log: ";
  AppendVisible(line, path);
  line += ": ";
  line += why;
  line += '\n';
  return line;
}

}  // namespace

std::string OpenLog(const std::string& path, std::string_view program) {
  CloseLog();
  // O_NOFOLLOW: a link planted at the name is refused, not written through; O_NONBLOCK:
  // a FIFO there cannot hold the program up (it is refused below, as not a plain file).
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                        0600);
  if (fd < 0) {
    const int error = errno;
    // ENXIO: a FIFO nobody reads (one that is read is refused below).
    return Refusal(program, path,
                   error == ELOOP   ? "it is a symbolic link"
                   : error == ENXIO ? "it is not a plain file"
                                    : std::strerror(error));
  }
  struct stat st {};
  const char* why = nullptr;
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = "it is not a plain file";
  } else if (st.st_uid != ::geteuid()) {
    why = "the file belongs to another user";
  }
  if (why != nullptr) {
    ::close(fd);
    return Refusal(program, path, why);
  }
  ::fcntl(fd, F_SETFL, O_APPEND);  // blocking writes again
  {
    std::lock_guard<std::mutex> lock(mutex);
    programName.assign(program);
    logFd.store(fd, std::memory_order_release);
  }
  char when[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  if (::gmtime_r(&now, &utc) != nullptr) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
  Log("start", "process " + std::to_string(::getpid()) + ", " + when);
  return {};
}

std::string OpenLogFromEnvironment(std::string_view program) {
  const char* path = std::getenv(kLogVariable);
  if (path == nullptr || *path == '\0') return {};
  return OpenLog(path, program);
}

void CloseLog() {
  std::lock_guard<std::mutex> lock(mutex);
  const int fd = logFd.exchange(-1, std::memory_order_acq_rel);
  if (fd >= 0) ::close(fd);
}

bool LogOpen() { return logFd.load(std::memory_order_acquire) >= 0; }

void Log(std::string_view topic, std::string_view text) {
  if (!LogOpen()) return;
  std::lock_guard<std::mutex> lock(mutex);
  const int fd = logFd.load(std::memory_order_acquire);
  if (fd < 0) return;
  std::string line = programName;
  line += ": ";
  line += topic;
  line += ": ";
  AppendVisible(line, text);
  line += '\n';
  WriteAll(fd, line);
}

}  // namespace sys
