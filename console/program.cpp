#include "console/program.h"

#include <unistd.h>

#include <cstdio>

#include "console/console.h"
#include "console/cp437.h"
#include "console/stream_backend.h"
#include "console/terminal/terminal_backend.h"

namespace console {

int RunProgram(ProgramKind kind, const std::function<int()>& body) {
  std::unique_ptr<Backend> backend;
  if (kind == ProgramKind::FullScreen || ::isatty(STDIN_FILENO)) backend = MakeTerminalBackend(kind);
  if (!backend) backend = MakeStreamBackend();
  Init(std::move(backend));

  ProgramExit end;
  try {
    end.code = body();
  } catch (const ProgramExit& e) {
    end = e;
  }
  Shutdown(end.keepScreen);
  if (!end.message.empty()) {
    std::string text = Cp437TextToUtf8(end.message);
    std::FILE* out = end.toStderr ? stderr : stdout;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
  }
  return end.code;
}

}  // namespace console
