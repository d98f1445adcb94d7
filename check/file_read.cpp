#include "check/file_read.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "console/run_error.h"
#include "storage/whole_file.h"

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
      r.detail = std::to_string(f.size) + " bytes";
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
