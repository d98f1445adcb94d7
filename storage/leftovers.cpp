/*
 * Finds and removes the temporaries a save leaves beside a file, named ".BASE.TOKEN.tvsave" with a
 * 16-digit lower-case hex token. RemoveSaveLeftovers scans the file's folder, matches names with
 * TokenOf, and removes an entry only if it is an unlocked regular file that can be shown to belong
 * to a save. SaveNamesOf counts such names that are hard links to a given file. DirOf, BaseOf and
 * Join split and rebuild paths, keeping a bare name bare.
 */
#include "storage/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>

namespace storage {
namespace {

constexpr std::string_view kSuffix = ".tvsave";
constexpr std::size_t kTokenLength = 16;
// A leftover is compared with the file or its backup only up to this size: no save of
// these programs leaves a larger one.
constexpr off_t kLargestCompared = 16 << 20;

bool IsHex(std::string_view s) {
  for (char c : s) {
    // Only lower-case digits, as NewTempToken writes them: a token with "A" to "F" is not taken
    // for a leftover.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The digits of a temporary's name for the file base, or empty when entry is not one.
std::string TokenOf(std::string_view entry, const std::string& base) {
  // For base "A.TXT" the prefix is 7 bytes (dot, base, dot), so a match is 7 + 16 + 7 = 30 bytes
  // long, as ".A.TXT.0123456789abcdef.tvsave"; any other length is rejected before the parts are
  // compared.
  const std::size_t prefix = 1 + base.size() + 1;
  if (entry.size() != prefix + kTokenLength + kSuffix.size()) return {};
  if (entry[0] != '.' || entry.substr(1, base.size()) != base || entry[1 + base.size()] != '.') return {};
  if (entry.substr(prefix + kTokenLength) != kSuffix) return {};
  const std::string_view token = entry.substr(prefix, kTokenLength);
  return IsHex(token) ? std::string(token) : std::string();
}

bool HasMark(int fd, const std::string& token) {
  char value[64];
  // The attribute must hold exactly the token's bytes; a missing attribute gives -1 and so no
  // match.
  const ssize_t n = ::fgetxattr(fd, kTempMark, value, sizeof value);
  return n == static_cast<ssize_t>(token.size()) && std::memcmp(value, token.data(), token.size()) == 0;
}

bool EndsWithTrailer(int fd, const struct stat& st, const std::string& token) {
  const std::string trailer = TempTrailer(token);
  // A file shorter than the trailer cannot end with it; otherwise its last bytes are read in place
  // and compared.
  if (st.st_size < static_cast<off_t>(trailer.size())) return false;
  std::string tail(trailer.size(), '\0');
  const ssize_t n = ::pread(fd, tail.data(), tail.size(), st.st_size - static_cast<off_t>(tail.size()));
  return n == static_cast<ssize_t>(tail.size()) && tail == trailer;
}

bool SameFile(const struct stat& st, const std::string& path) {
  struct stat other{};
  return !path.empty() && ::stat(path.c_str(), &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino;
}

}  // namespace

bool SameBytes(int fd, const struct stat& st, const std::string& path, off_t largest) {
  struct stat other{};
  // Cheap tests first: a missing path, a size over largest or a differing size gives false before
  // anything is read, so at most two buffers of largest bytes are held.
  if (path.empty() || st.st_size > largest || ::stat(path.c_str(), &other) != 0 || other.st_size != st.st_size) {
    return false;
  }
  // Opened without blocking, so a pipe put at path cannot stall the comparison.
  const int fd2 = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd2 < 0) return false;
  std::string a(static_cast<std::size_t>(st.st_size), '\0'), b(a.size(), '\0');
  const bool same = ::pread(fd, a.data(), a.size(), 0) == static_cast<ssize_t>(a.size()) &&
                    ::pread(fd2, b.data(), b.size(), 0) == static_cast<ssize_t>(b.size()) && a == b;
  ::close(fd2);
  return same;
}

std::string NewTempToken() {
  unsigned char bytes[kTokenLength / 2];
  // GRND_NONBLOCK makes the call fail rather than wait while the random pool is not ready.
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // No entropy yet (very early boot): the time and the process make it unique enough
    // for a name that is also created exclusively.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto mixed = static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(::getpid()) << 40);
    std::memcpy(bytes, &mixed, sizeof bytes);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  // High half first: byte 0x3a gives "3a"; eight bytes give the 16 digits TokenOf requires.
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

std::string TempName(const std::string& dir, const std::string& base, const std::string& token) {
  return Join(dir, "." + base + "." + token + std::string(kSuffix));
}

// The leading Ctrl-Z ends the text for a reader that stops there, as DosFile::ReadLine does, so
// the note is never read as a line.
std::string TempTrailer(const std::string& token) { return "\x1a\r\nunfinished save " + token + "\r\n"; }

std::string DirOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".", which Join turns back into the bare
  // name.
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

int SaveNamesOf(const struct stat& file, const std::string& path, const std::string& relatedPath) {
  int names = 0;
  for (const std::string& of : {path, relatedPath}) {
    if (of.empty()) continue;
    const std::string dir = DirOf(of);
    const std::string base = BaseOf(of);
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(dir.c_str()), ::closedir);
    if (!folder) continue;
    while (dirent* e = ::readdir(folder.get())) {
      if (TokenOf(e->d_name, base).empty()) continue;
      struct stat st{};
      // lstat does not follow a symbolic link, so only a hard link to file counts.
      if (::lstat(Join(dir, e->d_name).c_str(), &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino) {
        ++names;
      }
    }
  }
  return names;
}

int RemoveSaveLeftovers(const std::string& path, const std::string& relatedPath, FileOps& ops) {
  const std::string dir = DirOf(path);
  const std::string base = BaseOf(path);
  std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(dir.c_str()), ::closedir);
  if (!folder) return 0;
  int removed = 0;
  while (dirent* e = ::readdir(folder.get())) {
    const std::string token = TokenOf(e->d_name, base);
    if (token.empty()) continue;
    const std::string leftover = Join(dir, e->d_name);
    // O_NOFOLLOW makes a symbolic link under a temporary name fail to open, so it is skipped and
    // never removed.
    const int fd = ::open(leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st{};
    // Unlocked: no running save holds it.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // Any one proof suffices: empty, carrying its token as the mark or trailer, a hard link of
      // path or relatedPath, or the same bytes as either up to kLargestCompared.
      const bool provable = st.st_size == 0 || HasMark(fd, token) || EndsWithTrailer(fd, st, token) ||
                            SameFile(st, path) || SameFile(st, relatedPath) ||
                            SameBytes(fd, st, path, kLargestCompared) || SameBytes(fd, st, relatedPath, kLargestCompared);
      // Still the same file under that name: it was not replaced between looking and removing.
      struct stat now{};
      if (provable && ::lstat(leftover.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino &&
          ops.Unlink(leftover) == 0) {
        ++removed;
      }
    }
    ::close(fd);
  }
  return removed;
}

}  // namespace storage
