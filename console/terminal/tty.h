// The terminal device: raw mode, and the way back to the modes it had on every way out.
//
// Raw mode: no echo, no line editing, no flow control (IXON) and no signal keys (ISIG),
// so Ctrl-S, Ctrl-Q, Ctrl-C and Ctrl-Z reach the program as keys; reads return at once.
//
// Ways out: Leave (a normal end); every signal whose default ends the process -- SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, the real-time ones and the rest
// (modes back, registered temporary files removed, then the process ends by the signal as
// it would have without us; a signal the program was started with ignored stays
// ignored); SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (the same with async-signal-safe
// calls on a stack of their own, so also after a stack overflow; then the signal goes on
// to whoever handled it before); exit() without Leave (an atexit hook). SIGPIPE and
// SIGXFSZ are for the programs to ignore. SIGTSTP, SIGTTIN and SIGTTOU give the terminal
// back while the program is stopped and take it again when it continues. SIGWINCH and continuing are
// reported through a pipe the backend polls.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace console::terminal {

class Tty {
 public:
  Tty() = default;
  ~Tty();
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;

  // Saves the terminal's modes and switches to raw mode. enter is sent now (and again
  // after a stop); leave is what gives the terminal back after a signal. handleSignals:
  // install the handlers (only one Tty at a time may).
  bool Open(int inFd, int outFd, std::string_view enter, std::string_view leave, bool handleSignals);
  // What is sent after a stop and after a signal, from now on (what the program learnt
  // of the terminal since it opened it changes them).
  void SetEnterLeave(std::string_view enter, std::string_view leave);
  // Sends finalBytes, then puts the saved modes back and discards unread input.
  void Close(std::string_view finalBytes);
  bool IsOpen() const { return open_; }

  int InFd() const { return in_; }
  int OutFd() const { return out_; }
  // Readable after a resize or a continue; TakeWakeups drains it.
  int WakeFd() const;
  // True when the terminal was resized or the program continued since the last call.
  bool TakeWakeups();

  // Writes everything (waits out a full output queue).
  void Write(std::string_view bytes) const;
  // Reads what is there without waiting; 0 when nothing, -1 when the terminal is gone.
  long ReadAvailable(char* buf, std::size_t size) const;
  // Bytes written that the device has not sent on yet (a pseudo-terminal says 0).
  std::size_t OutputQueued() const;

  const termios& Saved() const { return saved_; }

 private:
  int in_ = -1, out_ = -1;
  bool open_ = false;
  bool signals_ = false;
  termios saved_{};
};

// For a program without a terminal to drive (input piped, no terminal at all): the same
// signal handlers, which then only remove the registered temporary files before the
// signal ends the process. Stays for the life of the process.
void HandleEndSignals();

// The modes raw mode sets, from the saved ones (exposed for tests).
termios RawModes(const termios& saved);

}  // namespace console::terminal
