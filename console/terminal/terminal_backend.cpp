#include "console/terminal/terminal_backend.h"

namespace console {

std::unique_ptr<Backend> MakeTerminalBackend(ProgramKind) { return nullptr; }

}  // namespace console
