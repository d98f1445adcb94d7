#include "console/run_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "text/messages.h"

namespace console {
namespace {
RunErrorDetail g_detail = nullptr;
}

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

int DosWriteErrorFromErrno(int err) { return err == EIO ? kDosDiskWriteError : DosErrorFromErrno(err); }

void SetRunErrorDetail(RunErrorDetail detail) { g_detail = detail; }

std::string RunErrorText(int code, std::uint32_t site) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "Runtime error %03d at %04X:%04X.\n", code % 1000, (site >> 16) & 0xFFFF,
                site & 0xFFFF);
  return buf;
}

void RunError(int code, std::uint32_t site) {
  throw ProgramExit{code, RunErrorText(code, site) + (g_detail ? g_detail() : std::string()), true, false};
}

void RunError(int code, std::uint32_t site, std::string_view what, int err) {
  const std::string detail =
      std::string(program_invocation_short_name) + ": " + std::string(what) + ": " + text::ReasonOf(err) +
      "\n";
  throw ProgramExit{code, RunErrorText(code, site) + detail, true, false};
}

}  // namespace console
