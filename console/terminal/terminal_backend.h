// The real backend: a terminal driven by termios and xterm-compatible sequences.
#pragma once

#include <memory>

#include "console/backend.h"
#include "console/program.h"

namespace console {

// Nothing when standard input/output is not a terminal.
std::unique_ptr<Backend> MakeTerminalBackend(ProgramKind kind);

}  // namespace console
