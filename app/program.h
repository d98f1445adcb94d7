// The entry both programs share: picks the backend, runs the program body, and
// gives the terminal back on every way out (normal end, ProgramExit, signals).
#pragma once

#include <functional>

#include "console/program_kind.h"

namespace app {

// Runs body on the terminal backend, or, for a Teletype program whose standard input
// is not a terminal, on the stream backend; a FullScreen program without any terminal
// runs until it would wait for a key and then ends with status 1 (no_terminal_backend.h).
// Ctrl-C ends either program (console.h); SIGPIPE and SIGXFSZ are ignored, so a failing
// write is reported as the error it is. Returns the exit code.
int RunProgram(console::ProgramKind kind, const std::function<int()>& body);

}  // namespace app
