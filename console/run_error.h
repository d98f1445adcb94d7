// The run-time I/O error report, and the DOS error numbers it speaks in: 2 file not
// found, 3 path not found, 4 too many open files, 5 access denied, 100/101 disk read
// and write errors, 103 file not open. The file layer (storage/) returns these numbers
// and keeps the note that names the file that failed; the report asks it for that
// line through the hook below, so this layer never calls the file system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

enum DosError : int {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosDiskReadError = 100,
  kDosDiskWriteError = 101,
  kDosFileNotOpen = 103,
};

// The DOS error number for an errno value.
int DosErrorFromErrno(int err);
// The same for a failure while writing: an I/O error there is a write error (101).
int DosWriteErrorFromErrno(int err);

// Where the line naming the failed file comes from: it returns that line with its line
// end, or an empty text when nothing failed.
using RunErrorDetail = std::string (*)();
void SetRunErrorDetail(RunErrorDetail detail);

// The run-time I/O error report: ends the program with exit code = code after the
// terminal is given back, writing "Runtime error NNN at XXXX:XXXX." and a line end to
// standard error, then the line naming the file that failed and why. The location is
// the site's (app/run_error_sites.h, the one table of them).
[[noreturn]] void RunError(int code, std::uint32_t site);
// The same report for a failure that is not a file's (standard output, say): the line
// under it names what failed and the system's reason for err.
[[noreturn]] void RunError(int code, std::uint32_t site, std::string_view what, int err);
std::string RunErrorText(int code, std::uint32_t site);
// Stops with the report when error is not 0.
inline void CheckIo(int error, std::uint32_t site) {
  if (error != 0) RunError(error, site);
}

// The platform's own places of the report: standard output failing (a reader gone, a
// full disk) as the plain streams write it. The programs' table of places
// (app/run_error_sites.h) counts them among its own, so no two places share a location.
namespace site {
inline constexpr std::uint32_t kOutputWrite = 0x0006'0001;
inline constexpr std::uint32_t kOutputFinalWrite = 0x0006'0002;
}  // namespace site

}  // namespace console
