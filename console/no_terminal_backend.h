// A full-screen program started without any terminal (no terminal on standard input and
// no controlling terminal, as under `setsid prog </dev/null`): nothing can show the
// screen or give a key. The program runs until it would wait for a key, which ends it
// with status 1 and a line on standard error saying why; a screen it ends with (the
// missing-settings message) is written to standard error as plain lines, so a message
// meant for the user is never lost.
#pragma once

#include <memory>
#include <string>

#include "console/backend.h"

namespace console {

// programName starts the line on standard error ("torva: ...").
std::unique_ptr<Backend> MakeNoTerminalBackend(std::string programName);

}  // namespace console
