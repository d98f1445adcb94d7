// The entry both programs share: picks the backend, runs the program body, and
// gives the terminal back on every way out (normal end, ProgramExit, signals).
#pragma once

#include <functional>

namespace console {

enum class ProgramKind {
  FullScreen,  // alternate screen, keys raw, mouse (torva)
  Teletype,    // the primary screen, left readable at the end (tvset)
};

// Runs body on the terminal backend, or, for a Teletype program whose standard input
// is not a terminal, on the stream backend. Returns the exit code.
int RunProgram(ProgramKind kind, const std::function<int()>& body);

}  // namespace console
