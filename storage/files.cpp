#include "storage/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "storage/file_save.h"
#include "storage/link_rule.h"
#include "text/case.h"
#include "text/cp437.h"
#include "text/normalize.h"
#include "text/utf8.h"
#include "text/program_text.h"
#include "text/messages.h"

namespace storage {


namespace {

constexpr int kCtrlZ = 26;
constexpr std::size_t kReadBufferSize = 64 * 1024;

struct Failure {
  std::string name;
  std::string reason;
  std::string step;
};
std::optional<Failure> g_failure;

// A name as the note shows it: a NUL byte (which no file name can hold) as ^@.
std::string Shown(std::string_view name) {
  std::string s;
  for (char c : name) {
    if (c == '\0') {
      s += "^@";
    } else {
      s += c;
    }
  }
  return s;
}

bool Unusable(std::string_view name) {
  return name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos;
}

// Noted for a name that never reaches the file system.
int UnusableName(std::string_view name) {
  NoteFileFailure(name, name.find('/') != std::string_view::npos ? _("Name contains \"/\"") : _("Name contains a NUL byte"));
  return kDosPathNotFound;
}

}  // namespace

void NoteFileFailure(std::string_view name, std::string_view reason) {
  // The run-time error report asks for the line naming the file.
  static const bool hooked = (console::SetRunErrorDetail(&FileFailureLine), true);
  (void)hooked;
  g_failure = Failure{Shown(name), std::string(reason), {}};
}

void NoteFileFailure(std::string_view name, int err) { NoteFileFailure(name, text::ReasonOf(err ? err : EIO)); }

void NoteFailedStep(std::string_view step) {
  if (g_failure) g_failure->step = step;
}

void ClearFileFailure() { g_failure.reset(); }

std::string FileFailureText() { return g_failure ? g_failure->name + ": " + g_failure->reason : std::string(); }

std::string FileFailureLine() {
  if (!g_failure) return {};
  return std::string(program_invocation_short_name) + ": " + g_failure->name + ": " +
         (g_failure->step.empty() ? "" : g_failure->step + ": ") + g_failure->reason + "\n";
}

std::string NameOfPath(const std::string& path) { return path; }

int CheckFileKind(const struct stat& st, const std::string& path, bool forWriting) {
  if (!S_ISREG(st.st_mode)) {
    NoteFileFailure(NameOfPath(path), S_ISDIR(st.st_mode) ? _("Is a directory") : _("Not a regular file"));
    return kDosAccessDenied;
  }
  // The read-only attribute: no write bit at all, which holds for the superuser too.
  if (forWriting && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    NoteFileFailure(NameOfPath(path), _("Read-only file"));
    return kDosAccessDenied;
  }
  return kDosOk;
}

namespace {

bool IsUtf8(std::string_view s) {
  while (!s.empty()) {
    const text::Utf8Step step = text::DecodeUtf8(s);
    if (step.kind != text::Utf8Step::Kind::Char) return false;
    s.remove_prefix(step.length);
  }
  return true;
}

// A name as the file system spells it: a control character is its code page 437 picture
// (ESC is "←"), as names have always been written, so a name from a file never puts a
// control byte into the folder.
std::string OnDisk(std::string_view name) { return text::WithControlPictures(name); }

}  // namespace

std::string CanonicalName(std::string_view name) { return text::Upper(text::Nfc(OnDisk(name))); }

std::optional<std::string> FindExisting(std::string_view name) {
  if (name.empty() || Unusable(name)) return std::nullopt;
  const std::string exact = OnDisk(name);
  struct stat st{};
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  // A name written decomposed (as some systems store "é") is the same name.
  const std::string wanted = text::Fold(text::Nfc(exact));
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir("."), ::closedir);
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = ::readdir(dir.get())) {
    std::string entry = e->d_name;
    if (!IsUtf8(entry)) continue;  // not a name this program could have written
    if (text::Fold(text::Nfc(entry)) != wanted) continue;
    if (!found || entry < *found) found = entry;  // several candidates: the same one every time
  }
  return found;
}

namespace {

// ResolveName, telling also whether a file of that name exists (path is then its path).
int Resolve(std::string_view name, std::string& path, bool& exists) {
  exists = false;
  if (Unusable(name)) return UnusableName(name);
  if (name.empty()) {
    NoteFileFailure(name, ENOENT);
    return kDosFileNotFound;
  }
  if (auto existing = FindExisting(name)) {
    path = *existing;
    exists = true;
  } else {
    path = CanonicalName(name);
  }
  return kDosOk;
}

}  // namespace

int ResolveName(std::string_view name, std::string& path) {
  bool exists = false;
  return Resolve(name, path, exists);
}

bool FileExists(std::string_view name) { return FindExisting(name).has_value(); }

DosFile::~DosFile() {
  if (fd_ >= 0) ::close(fd_);
}

int DosFile::Fail(int dosError, int err) {
  NoteFileFailure(NameOfPath(path_), err);
  return dosError;
}

int DosFile::OpenRead(std::string_view name) {
  if (fd_ >= 0) Close();
  ClearFileFailure();
  textEnded_ = false;
  skipPending_ = false;
  pos_ = len_ = 0;
  std::string path;
  bool exists = false;
  if (int e = Resolve(name, path, exists)) return e;
  path_ = path;
  if (!exists) return Fail(kDosFileNotFound, ENOENT);
  // Looked at before opening: opening a pipe can block, and a device can be endless.
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) {
    if (const int e = CheckFileKind(st, path, false)) return e;
  }
  // Without blocking, should the name have become a pipe meanwhile; checked again below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail(console::DosErrorFromErrno(errno), errno);
  if (::fstat(fd, &st) != 0 || CheckFileKind(st, path, false) != 0) {
    ::close(fd);
    return kDosAccessDenied;
  }
  fd_ = fd;
  return kDosOk;
}

int DosFile::Close() {
  ClearFileFailure();
  if (fd_ < 0) return kDosFileNotOpen;
  const int r = ::close(fd_);
  const int err = errno;  // before the buffer is freed
  fd_ = -1;
  buf_.reset();
  pos_ = len_ = 0;
  return r == 0 ? kDosOk : Fail(console::DosErrorFromErrno(err), err);
}

// Reads the next block into the buffer: its size, 0 at the end, -1 on an error.
int DosFile::Fill() {
  if (!buf_) buf_ = std::make_unique<char[]>(kReadBufferSize);
  pos_ = len_ = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buf_.get(), kReadBufferSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      readErrno_ = errno;
      return -1;
    }
    len_ = static_cast<std::size_t>(n);
    return static_cast<int>(n);
  }
}

int DosFile::Peek() {
  if (pos_ < len_) return static_cast<std::uint8_t>(buf_[pos_]);
  const int n = Fill();
  if (n < 0) return -2;
  if (n == 0) return -1;
  return static_cast<std::uint8_t>(buf_[0]);
}

// Passes over the rest of a line whose first part was taken: up to and including its
// CR and one LF after it; a Ctrl-Z or the end stops it. Whole blocks at a time, and a
// hole of a sparse file (which holds only NUL bytes, so neither a line end nor a
// Ctrl-Z) without reading it: a huge file that is mostly holes is passed in no time.
int DosFile::SkipRestOfLine() {
  skipPending_ = false;
  constexpr int kBlocksBetweenHooks = 64;  // 4 MiB
  for (int blocks = 1;; ++blocks) {
    if (longReadHook_ && blocks % kBlocksBetweenHooks == 0) longReadHook_();
    if (pos_ >= len_) {
      const off_t at = ::lseek(fd_, 0, SEEK_CUR);
      if (at >= 0) {
        const off_t data = ::lseek(fd_, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO) {  // nothing but a hole up to the end
          ::lseek(fd_, 0, SEEK_END);
          textEnded_ = true;
          return kDosOk;
        }
        if (data < 0) ::lseek(fd_, at, SEEK_SET);  // the file system cannot tell: read on
      }
      const int n = Fill();
      if (n < 0) return Fail(kDosDiskReadError, readErrno_);
      if (n == 0) {
        textEnded_ = true;
        return kDosOk;
      }
    }
    const char* from = buf_.get() + pos_;
    const std::size_t avail = len_ - pos_;
    const void* cr = std::memchr(from, '\r', avail);
    const std::size_t upTo = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - from) : avail;
    if (std::memchr(from, kCtrlZ, upTo)) {
      textEnded_ = true;
      return kDosOk;
    }
    pos_ += upTo;
    if (cr) {
      ++pos_;
      const int next = Peek();
      if (next == -2) return Fail(kDosDiskReadError, readErrno_);
      if (next == '\n') ++pos_;
      return kDosOk;
    }
  }
}

int DosFile::ReadLine(std::string& out, std::size_t maxLen) {
  out.clear();
  ClearFileFailure();
  if (fd_ < 0) return kDosFileNotOpen;
  if (skipPending_) {
    if (int e = SkipRestOfLine()) return e;
  }
  while (!textEnded_) {
    const int c = Peek();
    if (c == -2) return Fail(kDosDiskReadError, readErrno_);
    if (c == -1 || c == kCtrlZ) {
      textEnded_ = true;
      break;
    }
    ++pos_;
    if (c == '\r') {
      const int next = Peek();
      if (next == -2) return Fail(kDosDiskReadError, readErrno_);
      if (next == '\n') ++pos_;
      break;
    }
    if (out.size() == maxLen) {
      // The rest of the line is passed over when reading goes on, not now: a test
      // that only looks at the first line never reads a long one to its end.
      --pos_;
      skipPending_ = true;
      break;
    }
    out += static_cast<char>(c);
  }
  return kDosOk;
}

bool DosFile::AtTextEnd() {
  if (fd_ < 0 || textEnded_) return true;
  if (skipPending_ && SkipRestOfLine() != kDosOk) return true;
  if (textEnded_) return true;
  const int c = Peek();
  return c < 0 || c == kCtrlZ;
}

int DosFile::ReadBlock(std::string& out, std::size_t maxBytes) {
  out.clear();
  ClearFileFailure();
  if (fd_ < 0) return kDosFileNotOpen;
  while (out.size() < maxBytes) {
    if (pos_ >= len_) {
      const int n = Fill();
      if (n < 0) return Fail(kDosDiskReadError, readErrno_);
      if (n == 0) break;
    }
    const std::size_t take = std::min(len_ - pos_, maxBytes - out.size());
    out.append(buf_.get() + pos_, take);
    pos_ += take;
  }
  return kDosOk;
}

int DosFile::PeekText(std::string& out, std::size_t maxBytes) {
  out.clear();
  ClearFileFailure();
  if (fd_ < 0) return kDosFileNotOpen;
  // Room for what the file holds (a settings file is a few hundred bytes, the limit a
  // MiB), grown if it grows while being read.
  std::size_t room = std::min<std::size_t>(maxBytes, 64 * 1024);
  struct stat st;
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0)
    room = std::min<std::size_t>(maxBytes, static_cast<std::size_t>(st.st_size) + 1);
  out.resize(room);
  std::size_t got = 0;
  while (got < maxBytes) {
    if (got == out.size()) out.resize(std::min(maxBytes, std::max<std::size_t>(2 * out.size(), 4096)));
    const ssize_t n = ::pread(fd_, out.data() + got, out.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.clear();
      return Fail(kDosDiskReadError, errno);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return kDosOk;
}

int DosFile::Size(std::int64_t& size) {
  ClearFileFailure();
  if (fd_ < 0) return kDosFileNotOpen;
  struct stat st{};
  if (::fstat(fd_, &st) != 0) return Fail(console::DosErrorFromErrno(errno), errno);
  size = st.st_size;
  return kDosOk;
}

int ReplaceFile(std::string_view name, std::string_view bytes) { return SaveFile(name, bytes).error; }

int EraseFile(std::string_view name) {
  ClearFileFailure();
  if (Unusable(name)) return UnusableName(name);
  auto existing = FindExisting(name);
  if (!existing) {
    NoteFileFailure(name, ENOENT);
    return kDosFileNotFound;
  }
  struct stat st{};
  if (::stat(existing->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return CheckFileKind(st, *existing, false);
  if (::unlink(existing->c_str()) != 0) {
    const int err = errno;
    NoteFileFailure(NameOfPath(*existing), err);
    return console::DosErrorFromErrno(err);
  }
  return kDosOk;
}

int CreateIfMissing(std::string_view name, bool& created) {
  created = false;
  ClearFileFailure();
  std::string path;
  bool exists = false;
  if (int e = Resolve(name, path, exists)) return e;
  // Where a new file goes: the name itself, or the end of a link the rule follows.
  LinkEnd end;
  if (const int err = FollowLinksForWriting(path, end)) {
    if (!end.refusedLink.empty()) {
      NoteFileFailure(NameOfPath(end.refusedLink), RefusedLinkReason(end.refusedOwner));
    } else {
      NoteFileFailure(NameOfPath(path), err);
    }
    return DosErrorFromErrno(err);
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    struct stat st{};
    if (::lstat(end.target.c_str(), &st) == 0) {
      if (S_ISLNK(st.st_mode)) break;  // put there this moment: refused below
      return CheckFileKind(st, path, false);
    }
    const int fd = ::open(end.target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      const int err = errno;
      if (err == EEXIST) continue;  // made by someone else this moment: it is there
      NoteFileFailure(NameOfPath(path), err);
      return DosErrorFromErrno(err);
    }
    created = true;
    if (::close(fd) != 0) {
      const int err = errno;
      NoteFileFailure(NameOfPath(path), err);
      return DosErrorFromErrno(err);
    }
    return kDosOk;
  }
  NoteFileFailure(NameOfPath(path), EAGAIN);
  return kDosAccessDenied;
}

int RenameFile(std::string_view from, std::string_view to) {
  ClearFileFailure();
  if (Unusable(from)) return UnusableName(from);
  if (Unusable(to)) return UnusableName(to);
  auto existing = FindExisting(from);
  if (!existing) {
    NoteFileFailure(from, ENOENT);
    return kDosFileNotFound;
  }
  std::string target;
  bool targetExists = false;
  if (int e = Resolve(to, target, targetExists)) return e;
  if (targetExists) {  // the target must not exist
    NoteFileFailure(NameOfPath(target), EEXIST);
    return kDosAccessDenied;
  }
  if (::rename(existing->c_str(), target.c_str()) != 0) {
    const int err = errno;
    NoteFileFailure(NameOfPath(*existing), err);
    return console::DosErrorFromErrno(err);
  }
  return kDosOk;
}

}  // namespace storage
