/*
 * Reads a named file whole into memory. It resolves the name, checks that it exists and, for
 * writing, that each link on the way is allowed; it then stats the name to refuse other kinds
 * before opening, and opens without blocking. The version stamp and the size come from the open
 * descriptor before the bytes are read. Each failure records its step, a DOS error and the errno
 * through fail, and most also note the failure for the user.
 */
#include "storage/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "storage/files.h"
#include "storage/link_rule.h"

namespace storage {

WholeFile ReadWholeFile(std::string_view name, const ReadRules& rules) {
  WholeFile w;
  // Returns a copy of w, so the path and kind found so far stay visible to the caller.
  const auto fail = [&](WholeFile::Step step, int dosError, int err) {
    w.failedAt = step;
    w.error = dosError;
    w.systemError = err;
    return w;
  };
  // Clears any earlier note, so a note left afterwards belongs to this read.
  ClearFileFailure();
  if (const int e = ResolveName(name, w.path)) return fail(WholeFile::Step::kOpen, e, 0);
  if (!FileExists(name)) {
    NoteFileFailure(name, ENOENT);
    return fail(WholeFile::Step::kOpen, kDosFileNotFound, ENOENT);
  }
  // Opened to be written later: a link on the way must be one the rule follows.
  if (rules.forWriting) {
    LinkEnd end;
    if (const int err = FollowLinksForWriting(w.path, end)) {
      // A refused link is noted under the link's own name, with its owner as the reason instead of
      // an errno text.
      if (!end.refusedLink.empty()) {
        NoteFileFailure(NameOfPath(end.refusedLink), RefusedLinkReason(end.refusedOwner));
      } else {
        NoteFileFailure(NameOfPath(w.path), err);
      }
      return fail(WholeFile::Step::kOpen, DosErrorFromErrno(err), err);
    }
  }
  // Looked at before opening: opening a pipe would block until a writer came.
  struct stat st{};
  if (::stat(w.path.c_str(), &st) != 0) {
    const int err = errno;
    NoteFileFailure(NameOfPath(w.path), err);
    return fail(WholeFile::Step::kOpen, DosErrorFromErrno(err), err);
  }
  // Set before the kind check, so a refused name still reports what it is.
  w.kind = st.st_mode & S_IFMT;
  if (const int e = CheckFileKind(st, w.path, rules.forWriting)) return fail(WholeFile::Step::kOpen, e, 0);
  // Without blocking, should the name have become a pipe meanwhile.
  const int fd = ::open(w.path.c_str(), (rules.forWriting ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    NoteFileFailure(NameOfPath(w.path), err);
    return fail(WholeFile::Step::kOpen, DosErrorFromErrno(err), err);
  }
  w.stamp = StampOf(fd);
  // Checked again on the descriptor, because the name may have changed between the stat and the
  // open.
  if (!w.stamp.exists || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // A descriptor that is not a regular file has no errno of its own: it fails as access denied,
    // with nothing noted.
    const int err = w.stamp.exists ? 0 : errno;
    ::close(fd);
    if (err) NoteFileFailure(NameOfPath(w.path), err);
    return fail(WholeFile::Step::kOpen, err ? DosErrorFromErrno(err) : kDosAccessDenied, err);
  }
  w.size = st.st_size;
  // With the default SIZE_MAX every size passes.
  if (static_cast<std::uint64_t>(st.st_size) > rules.largest) {
    ::close(fd);
    return fail(WholeFile::Step::kTooLarge, 0, 0);
  }
  w.bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < w.bytes.size()) {
    const ssize_t n = ::read(fd, w.bytes.data() + got, w.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      w.bytes.clear();
      NoteFileFailure(NameOfPath(w.path), err);
      return fail(WholeFile::Step::kRead, DosErrorFromErrno(err), err);
    }
    // The bytes are cut to what was read, while size keeps the size at opening.
    if (n == 0) break;  // the file became shorter meanwhile
    got += static_cast<std::size_t>(n);
  }
  w.bytes.resize(got);
  // A failed close reports kClose but keeps the bytes already read.
  if (::close(fd) != 0) {
    const int err = errno;
    NoteFileFailure(NameOfPath(w.path), err);
    return fail(WholeFile::Step::kClose, DosErrorFromErrno(err), err);
  }
  return w;
}

}  // namespace storage
