#include "app/program.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "console/charset.h"
#include "console/console.h"
#include "console/no_terminal_backend.h"
#include "console/start_log.h"
#include "console/stream_backend.h"
#include "console/terminal/terminal_backend.h"
#include "console/terminal/tty.h"
#include "console/visible_text.h"
#include "system/diagnostic_log.h"

namespace app {

using namespace console;

int RunProgram(ProgramKind kind, const std::function<int()>& body) {
  // A write to a closed pipe or past the file size limit fails and is reported as the
  // error it is, instead of killing the program with the terminal still raw.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);

  // The diagnostic log, when the user asked for one: before the terminal is taken, so a
  // log that cannot be opened is said on a screen that can still show it.
  if (const std::string why = sys::OpenLogFromEnvironment(program_invocation_short_name); !why.empty())
    std::fputs(VisibleText(why, true).c_str(), stderr);

  // A terminal that cannot place its cursor would get screens it cannot show: said
  // before anything is drawn.
  if (kind == ProgramKind::FullScreen) {
    if (const std::string why = TerminalTooPlain(program_invocation_short_name); !why.empty()) {
      std::fputs(console::MessageBytes(why, true).c_str(), stderr);
      return 1;
    }
  }

  std::unique_ptr<Backend> backend;
  bool noTerminal = false;
  if (kind == ProgramKind::FullScreen || ::isatty(STDIN_FILENO)) backend = MakeTerminalBackend(kind);
  if (!backend && kind == ProgramKind::FullScreen) {
    backend = MakeNoTerminalBackend(program_invocation_short_name);
    noTerminal = true;
  }
  const char* backendName = noTerminal ? "no terminal (the program ends at its first key)" : "terminal";
  if (!backend) {
    backend = MakeStreamBackend();
    backendName = "plain lines (standard input is not a terminal)";
  }
  // With no terminal of ours, a signal still must not leave a save's temporary file.
  if (!backend->IsTerminal()) terminal::HandleEndSignals();
  Init(std::move(backend));
  SetCtrlCEndsProgram(true);
  LogConsoleFacts(backendName);

  ProgramExit end;
  try {
    end.code = body();
  } catch (const ProgramExit& e) {
    end = e;
  }
  try {
    Shutdown(end.keepScreen);
  } catch (const ProgramExit& e) {
    // The last output failed. An end that already has its report keeps it.
    if (end.message.empty()) end = e;
  }
  if (!end.message.empty()) {
    // Names from files and folders are in it: their control bytes are shown, never sent.
    std::string text = console::MessageBytes(end.message, true);
    // Without a terminal, standard error is where a person (or a log) will look.
    std::FILE* out = end.toStderr || noTerminal ? stderr : stdout;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
  }
  sys::Log("end", "exit status " + std::to_string(end.code));
  sys::CloseLog();
  return end.code;
}

}  // namespace app
