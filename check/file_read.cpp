#include "check/file_read.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "console/run_error.h"
#include "storage/whole_file.h"
#include "text/messages.h"

namespace check {
namespace {

std::string Kind(mode_t mode) {
  // TRANSLATORS: What a name is instead of a file, in "its question file X is a folder".
  if (S_ISDIR(mode)) return U_("a folder");
  if (S_ISFIFO(mode)) return U_("a named pipe");
  if (S_ISSOCK(mode)) return U_("a socket");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return U_("a device");
  return U_("not a plain file");
}

}  // namespace

FileRead ReadForCheck(std::string_view dosName) {
  FileRead r;
  storage::ReadRules rules;
  rules.largest = kLargestChecked;
  storage::WholeFile f = storage::ReadWholeFile(dosName, rules);
  r.path = f.path;
  r.dosError = f.error;
  switch (f.failedAt) {
    case storage::WholeFile::Step::kNone:
    case storage::WholeFile::Step::kClose:  // read all the same
      r.dosError = console::kDosOk;
      r.bytes = std::move(f.bytes);
      r.stamp = f.stamp;
      return r;
    case storage::WholeFile::Step::kTooLarge:
      r.state = FileRead::State::TooLarge;
      // TRANSLATORS: A file's size, in "is 20000000 bytes long".
      r.detail = text::FillNumber(UP_("{1} byte", "{1} bytes", static_cast<unsigned long>(f.size)),
                                  static_cast<long long>(f.size));
      return r;
    case storage::WholeFile::Step::kOpen:
      if (f.systemError == 0 && (f.error == console::kDosPathNotFound || f.error == console::kDosFileNotFound)) {
        r.state = FileRead::State::BadName;  // a name that names no file here
      } else if (f.error == console::kDosFileNotFound) {
        r.state = FileRead::State::Missing;
      } else if (f.kind != 0 && f.kind != S_IFREG) {
        r.state = FileRead::State::NotAFile;
        r.detail = Kind(f.kind);
      } else {
        r.state = FileRead::State::Unreadable;
        r.detail = std::strerror(f.systemError ? f.systemError : EACCES);
      }
      return r;
    case storage::WholeFile::Step::kRead:
      r.state = FileRead::State::Unreadable;
      r.detail = std::strerror(f.systemError ? f.systemError : EIO);
      return r;
  }
  return r;
}

}  // namespace check
