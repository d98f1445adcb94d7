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
#include <optional>
#include <string>

#include "console/backend.h"
#include "console/charset.h"
#include "console/program_kind.h"
#include "console/terminal/terminfo.h"

namespace console {

// Nothing when there is no terminal to drive (for a teletype program also when the
// terminal cannot place its cursor: TERM unset, "dumb", or a description without cup).
std::unique_ptr<Backend> MakeTerminalBackend(ProgramKind kind);

// Why a full-screen program cannot run on the terminal it was started from: one line
// naming TERM and what the program needs, for standard error. Empty when it can, and
// when there is no terminal at all (that case is the no-terminal backend's).
std::string TerminalTooPlain(std::string_view program);

namespace terminal {

struct TerminalOptions {
  ProgramKind kind = ProgramKind::FullScreen;
  int inFd = 0, outFd = 1;
  std::string term;          // $TERM
  std::string colorTerm;     // $COLORTERM
  bool noColor = false;      // $NO_COLOR set and not empty
  bool handleSignals = true; // give the terminal back on signals (one backend at a time)
  // Inside GNU screen: no mouse reporting, for while it is on, screen holds a lone Esc
  // back until the next key comes; and the screen cleared before the alternate screen is
  // left, for screen only pretends to have one unless told otherwise (its altscreen
  // setting), and ours would stay in its window. What the environment suggests ($STY, or
  // TERM=screen..., and not inside tmux); the terminal's own answer wins (askTerminal).
  bool insideScreen = false;
  // Ask the terminal at the start who answers (GNU screen, also inside tmux) and how its
  // cursor is shaped (start_answers.h), on the families that get cursor shapes. The
  // programs ask; tests that read the bytes of the start leave it off.
  bool askTerminal = false;
  // $TMUX or $STY is set: a multiplexer may be the terminal that answers.
  bool insideMultiplexer = false;
  // The locale's character set (not owned); nothing: UTF-8.
  const Charset* charset = nullptr;
  // The terminal's description (nothing: none found, its family's defaults are used).
  std::optional<TermInfo> termInfo;
  bool soundHeard = false;   // a tone can reach the user (speaker/sound_reach.h)
};

// The backend on given descriptors (tests run it on a pseudo-terminal); nothing when they
// are not a terminal.
std::unique_ptr<Backend> MakeTerminalBackendOn(const TerminalOptions& options);

}  // namespace terminal
}  // namespace console
