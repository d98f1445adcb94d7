// The real backend: a terminal driven by termios and xterm-compatible sequences.
//
// A full-screen program (torva) runs on the alternate screen with the keys raw and the
// mouse reporting in SGR form; a teletype program (tvset) draws on the primary screen
// without the mouse, and its last screen stays there with the cursor below it. On a larger
// terminal a full-screen program's 80 x 25 model sits in the middle, the rest in the
// screen's black (mouse reports are mapped to it); a teletype program's stays in the
// top-left corner. The parts: term_caps (which
// sequences to send where, all of them listed there), renderer (front/back buffer diff),
// input_parser (bytes to keys, mouse events and replies), tty (raw mode and the way back).
#pragma once

#include <memory>
#include <string>

#include "console/backend.h"
#include "console/program.h"

namespace console {

// Nothing when there is no terminal to drive (for a teletype program also when the
// terminal cannot address its cursor: TERM unset or "dumb").
std::unique_ptr<Backend> MakeTerminalBackend(ProgramKind kind);

namespace terminal {

struct TerminalOptions {
  ProgramKind kind = ProgramKind::FullScreen;
  int inFd = 0, outFd = 1;
  std::string term;          // $TERM
  std::string colorTerm;     // $COLORTERM
  bool noColor = false;      // $NO_COLOR set and not empty
  bool handleSignals = true; // give the terminal back on signals (one backend at a time)
  bool soundHeard = false;   // a tone can reach the user (console/audio/sound_reach.h)
};

// The backend on given descriptors (tests run it on a pseudo-terminal); nothing when they
// are not a terminal.
std::unique_ptr<Backend> MakeTerminalBackendOn(const TerminalOptions& options);

}  // namespace terminal
}  // namespace console
