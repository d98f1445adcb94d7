#include "console/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "console/console.h"
#include "console/cp437.h"

namespace console {
namespace {

constexpr int kCtrlZ = 26;

bool Unusable(std::string_view name) {
  return name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos;
}

std::string UpperCp437(std::string_view name) {
  std::string s(name);
  for (char& c : s) c = static_cast<char>(UpCase(static_cast<std::uint8_t>(c)));
  return s;
}

bool IsRegularOrMissing(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

}  // namespace

int DosErrorFromErrno(int err) {
  switch (err) {
    case 0: return kDosOk;
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kDosPathNotFound;
    case EMFILE:
    case ENFILE: return kDosTooManyOpenFiles;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return kDosDiskWriteError;
    case EIO: return kDosDiskReadError;
    case EBADF: return kDosFileNotOpen;
    default: return kDosAccessDenied;
  }
}

std::string CanonicalName(std::string_view name) { return Cp437ToUtf8(UpperCp437(name)); }

std::optional<std::string> FindExisting(std::string_view name) {
  if (name.empty() || Unusable(name)) return std::nullopt;
  const std::string exact = Cp437ToUtf8(name);
  struct stat st{};
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  const std::string wanted = UpperCp437(name);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir("."), ::closedir);
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = ::readdir(dir.get())) {
    std::string entry = e->d_name;
    std::string asCp437 = Utf8ToCp437(entry);
    if (Cp437ToUtf8(asCp437) != entry) continue;  // not a name this program could have written
    if (UpperCp437(asCp437) != wanted) continue;
    if (!found || entry < *found) found = entry;  // several candidates: the same one every time
  }
  return found;
}

int ResolveName(std::string_view name, std::string& path) {
  if (Unusable(name)) return kDosPathNotFound;
  if (name.empty()) return kDosFileNotFound;
  if (auto existing = FindExisting(name)) {
    path = *existing;
  } else {
    path = CanonicalName(name);
  }
  return kDosOk;
}

bool FileExists(std::string_view name) { return FindExisting(name).has_value(); }

DosFile::~DosFile() {
  if (f_) std::fclose(f_);
}

int DosFile::Open(std::string_view name, const char* mode, bool mustExist) {
  if (f_) Close();
  textEnded_ = false;
  std::string path;
  if (int e = ResolveName(name, path)) return e;
  if (mustExist && !FindExisting(name)) return kDosFileNotFound;
  if (!IsRegularOrMissing(path)) return kDosAccessDenied;
  errno = 0;
  f_ = std::fopen(path.c_str(), mode);
  if (!f_) return DosErrorFromErrno(errno);
  path_ = path;
  return kDosOk;
}

int DosFile::OpenRead(std::string_view name) { return Open(name, "rb", true); }
int DosFile::Create(std::string_view name) { return Open(name, "wb", false); }
int DosFile::Append(std::string_view name) { return Open(name, "ab", true); }

int DosFile::Close() {
  if (!f_) return kDosFileNotOpen;
  errno = 0;
  int r = std::fclose(f_);
  f_ = nullptr;
  return r == 0 ? kDosOk : DosErrorFromErrno(errno ? errno : EIO);
}

int DosFile::ReadLine(std::string& out, std::size_t maxLen) {
  out.clear();
  if (!f_) return kDosFileNotOpen;
  if (textEnded_) return kDosOk;
  for (;;) {
    int c = std::getc(f_);
    if (c == EOF) {
      if (std::ferror(f_)) return kDosDiskReadError;
      textEnded_ = true;
      return kDosOk;
    }
    if (c == kCtrlZ) {
      textEnded_ = true;
      return kDosOk;
    }
    if (c == '\r') {
      int n = std::getc(f_);
      if (n != '\n' && n != EOF) std::ungetc(n, f_);
      return kDosOk;
    }
    if (out.size() < maxLen) out += static_cast<char>(c);
  }
}

bool DosFile::AtTextEnd() {
  if (!f_ || textEnded_) return true;
  int c = std::getc(f_);
  if (c == EOF) return true;
  std::ungetc(c, f_);
  return c == kCtrlZ;
}

int DosFile::Write(std::string_view bytes) {
  if (!f_) return kDosFileNotOpen;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size()) return DosErrorFromErrno(errno ? errno : EIO);
  return kDosOk;
}

int DosFile::WriteLine(std::string_view bytes) {
  if (int e = Write(bytes)) return e;
  return Write("\r\n");
}

int DosFile::ReadBlock(std::string& out, std::size_t maxBytes) {
  out.clear();
  if (!f_) return kDosFileNotOpen;
  out.resize(maxBytes);
  std::size_t got = std::fread(out.data(), 1, maxBytes, f_);
  out.resize(got);
  if (std::ferror(f_)) return kDosDiskReadError;
  return kDosOk;
}

int DosFile::Size(std::int64_t& size) {
  if (!f_) return kDosFileNotOpen;
  struct stat st{};
  if (::fstat(::fileno(f_), &st) != 0) return DosErrorFromErrno(errno);
  size = st.st_size;
  return kDosOk;
}

int DosFile::Flush() {
  if (!f_) return kDosFileNotOpen;
  errno = 0;
  if (std::fflush(f_) != 0) return DosErrorFromErrno(errno ? errno : EIO);
  if (::fsync(::fileno(f_)) != 0) return DosErrorFromErrno(errno);
  return kDosOk;
}

int ReplaceFile(std::string_view name, std::string_view bytes) {
  std::string path;
  if (int e = ResolveName(name, path)) return e;
  if (!IsRegularOrMissing(path)) return kDosAccessDenied;
  struct stat old{};
  const bool existed = ::stat(path.c_str(), &old) == 0;
  std::string temp = ".torva-save-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return DosErrorFromErrno(errno);
  int error = kDosOk;
  std::size_t done = 0;
  while (error == kDosOk && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno != EINTR) error = DosErrorFromErrno(errno);
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  mode_t mode = 0666;
  if (existed) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  if (error == kDosOk && ::fchmod(fd, mode) != 0) error = DosErrorFromErrno(errno);
  if (error == kDosOk && ::fsync(fd) != 0) error = DosErrorFromErrno(errno);
  if (::close(fd) != 0 && error == kDosOk) error = DosErrorFromErrno(errno);
  if (error == kDosOk && ::rename(temp.c_str(), path.c_str()) != 0) error = DosErrorFromErrno(errno);
  if (error != kDosOk) ::unlink(temp.c_str());
  return error;
}

int EraseFile(std::string_view name) {
  if (Unusable(name)) return kDosPathNotFound;
  auto existing = FindExisting(name);
  if (!existing) return kDosFileNotFound;
  if (!IsRegularOrMissing(*existing)) return kDosAccessDenied;
  if (::unlink(existing->c_str()) != 0) return DosErrorFromErrno(errno);
  return kDosOk;
}

int RenameFile(std::string_view from, std::string_view to) {
  if (Unusable(from) || Unusable(to)) return kDosPathNotFound;
  auto existing = FindExisting(from);
  if (!existing) return kDosFileNotFound;
  std::string target;
  if (int e = ResolveName(to, target)) return e;
  if (FindExisting(to)) return kDosAccessDenied;  // the target must not exist
  if (::rename(existing->c_str(), target.c_str()) != 0) return DosErrorFromErrno(errno);
  return kDosOk;
}

std::string RunErrorText(int code, std::uint32_t site) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "Runtime error %03d at %04X:%04X.\n", code % 1000, (site >> 16) & 0xFFFF,
                site & 0xFFFF);
  return buf;
}

void RunError(int code, std::uint32_t site) {
  throw ProgramExit{code, RunErrorText(code, site), false, false};
}

}  // namespace console
