#include "console/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "console/signal_cleanup.h"
#include "console/terminal/term_caps.h"
#include "system/threads.h"

namespace console::terminal {
namespace {

// Every signal whose default is to end the process, apart from the crashes below and the
// two the programs ignore (SIGPIPE, SIGXFSZ: the write fails and is reported instead);
// the real-time signals are added at run time.
constexpr int kEndSignals[] = {SIGINT,    SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM,
                               SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSTKFLT, SIGXCPU};
// The crashes: the signals a thread brings on itself, the same list the helper threads
// leave unblocked.
constexpr const auto& kCrashSignals = sys::kThreadOwnSignals;
constexpr int kOtherSignals[] = {SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};
constexpr std::size_t kSignalCount = std::size(kEndSignals) + std::size(kCrashSignals) + std::size(kOtherSignals) + 64;

// The main thread's stack for the fault handlers, so a stack overflow still gives the
// terminal back (the other threads get theirs from system/threads.h).
alignas(16) char g_altStack[64 * 1024];

// What the signal handlers need, kept where they can reach it without locks or
// allocation. Written only while no handler is armed.
struct Emergency {
  volatile sig_atomic_t armed = 0;
  int inFd = -1, outFd = -1;
  termios saved{}, raw{};
  char enter[512]{};
  std::size_t enterLength = 0;
  char leave[512]{};
  std::size_t leaveLength = 0;
  int pipeRead = -1, pipeWrite = -1;
  int signals[kSignalCount]{};
  struct sigaction previous[kSignalCount]{};
  std::size_t count = 0;
  bool installed = false;
};
Emergency g;

// Async-signal-safe: write everything, waiting for room when the terminal is slow.
void WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd pfd{fd, POLLOUT, 0};
        if (::poll(&pfd, 1, 1000) > 0) continue;
      }
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Async-signal-safe: give the terminal back once.
void RestoreNow() {
  if (!g.armed) return;
  g.armed = 0;
  WriteAll(g.outFd, g.leave, g.leaveLength);
  ::tcsetattr(g.inFd, TCSAFLUSH, &g.saved);
}

void Wake(char why) {
  if (g.pipeWrite >= 0) {
    [[maybe_unused]] ssize_t w = ::write(g.pipeWrite, &why, 1);
  }
}

const struct sigaction* PreviousAction(int sig) {
  for (std::size_t i = 0; i < g.count; ++i)
    if (g.signals[i] == sig) return &g.previous[i];
  return nullptr;
}

void Unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// The program is ended by a signal: terminal back, then end as the signal would have.
void OnEndSignal(int sig) {
  RestoreNow();
  RunSignalCleanup();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  Unblock(sig);
  ::raise(sig);
}

// Whether returning from the handler runs the faulting instruction again, and so brings
// the signal back: a fault of the processor's. A trap, a refused system call and an abort
// go on past the point they were raised at, and a signal sent from outside was not
// caused here at all.
bool FaultRepeats(int sig, const siginfo_t* info) {
  if (info == nullptr || info->si_code <= 0) return false;
  return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
}

// A crash: terminal back, then the signal goes on to its previous handler (a fault
// repeats when the handler returns; any other is raised again).
void OnCrash(int sig, siginfo_t* info, void*) {
  RestoreNow();
  RunSignalCleanup();
  if (const struct sigaction* prev = PreviousAction(sig)) ::sigaction(sig, prev, nullptr);
  if (!FaultRepeats(sig, info)) ::raise(sig);
}

void OnResize(int) {
  const int saved = errno;
  Wake('w');
  errno = saved;
}

void TakeTerminalAgain() {
  ::tcsetattr(g.inFd, TCSADRAIN, &g.raw);
  WriteAll(g.outFd, g.enter, g.enterLength);
  g.armed = 1;
  Wake('c');
}

// Stopped from outside (kill -TSTP; Ctrl-Z itself is a key), or for using the terminal
// from the background (SIGTTIN, SIGTTOU): give the terminal back, stop, and take it again
// when continued (in the background still, taking it stops the program again).
void OnStop(int sig) {
  const int saved = errno;
  const bool wasArmed = g.armed != 0;
  RestoreNow();
  struct sigaction dfl {}, ours{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, &ours);
  Unblock(sig);
  ::raise(sig);
  // Continued.
  ::sigaction(sig, &ours, nullptr);
  if (wasArmed) TakeTerminalAgain();
  errno = saved;
}

// Continued after a stop we did not see (SIGSTOP): the shell may have changed the modes.
// The screen modes are left first and then taken again: entering the alternate screen a
// second time would save the program's cursor and colours in place of the user's, and
// the end would give those back to the shell.
void OnContinue(int) {
  const int saved = errno;
  if (g.armed) {
    WriteAll(g.outFd, g.leave, g.leaveLength);
    TakeTerminalAgain();
  }
  errno = saved;
}

void AtExit() { RestoreNow(); }

void Install() {
  if (g.installed) return;
  std::size_t i = 0;
  // A signal the program was started with ignored (nohup, a background job of a shell
  // without job control) stays ignored; one a library already handles is left to it.
  auto add = [&](int sig, void (*handler)(int), void (*action)(int, siginfo_t*, void*), bool onlyDefault) {
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) != 0) return;
    const bool isDefault = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
    if (onlyDefault && !isDefault) return;
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    if (action) {
      sa.sa_sigaction = action;
      sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    } else {
      sa.sa_handler = handler;
      sa.sa_flags = SA_RESTART;
    }
    g.signals[i] = sig;
    ::sigaction(sig, &sa, &g.previous[i]);
    ++i;
  };
  stack_t old{};
  if (::sigaltstack(nullptr, &old) == 0 && (old.ss_flags & SS_DISABLE)) {
    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    ::sigaltstack(&ss, nullptr);
  }
  for (int sig : kEndSignals) add(sig, OnEndSignal, nullptr, true);
  const std::size_t room = kSignalCount - std::size(kCrashSignals) - std::size(kOtherSignals);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && i < room; ++sig) add(sig, OnEndSignal, nullptr, true);
  for (int sig : kCrashSignals) add(sig, nullptr, OnCrash, false);
  add(SIGWINCH, OnResize, nullptr, false);
  add(SIGTSTP, OnStop, nullptr, true);
  add(SIGTTIN, OnStop, nullptr, true);
  add(SIGTTOU, OnStop, nullptr, true);
  add(SIGCONT, OnContinue, nullptr, false);
  g.count = i;
  g.installed = true;
}

void Uninstall() {
  if (!g.installed) return;
  for (std::size_t i = 0; i < g.count; ++i) ::sigaction(g.signals[i], &g.previous[i], nullptr);
  g.installed = false;
}

std::size_t CopyInto(char* dst, std::size_t cap, std::string_view a, std::string_view b = {}) {
  std::size_t n = 0;
  for (std::string_view s : {a, b}) {
    const std::size_t take = std::min(s.size(), cap - n);
    if (take > 0) std::memcpy(dst + n, s.data(), take);
    n += take;
  }
  return n;
}

}  // namespace

void HandleEndSignals() { Install(); }

termios RawModes(const termios& saved) {
  termios t = saved;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return t;
}

Tty::~Tty() {
  if (open_) Close({});
}

bool Tty::Open(int inFd, int outFd, std::string_view enter, std::string_view leave, bool handleSignals) {
  if (open_ || g.armed) return false;
  if (!::isatty(inFd) || !::isatty(outFd)) return false;
  if (::tcgetattr(inFd, &saved_) != 0) return false;
  in_ = inFd;
  out_ = outFd;
  if (g.pipeRead < 0) {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      g.pipeRead = fds[0];
      g.pipeWrite = fds[1];
    }
  }
  static bool atExitRegistered = false;
  if (!atExitRegistered) atExitRegistered = std::atexit(AtExit) == 0;

  g.inFd = inFd;
  g.outFd = outFd;
  g.saved = saved_;
  g.raw = RawModes(saved_);
  g.enterLength = CopyInto(g.enter, sizeof g.enter, enter);
  // CAN first: a sequence the program was halfway through sending ends there.
  g.leaveLength = CopyInto(g.leave, sizeof g.leave, seq::kCancel, leave);
  signals_ = handleSignals && !g.installed;
  if (signals_) Install();
  ::tcsetattr(inFd, TCSADRAIN, &g.raw);
  g.armed = 1;
  open_ = true;
  Write(enter);
  return true;
}

void Tty::SetEnterLeave(std::string_view enter, std::string_view leave) {
  if (!open_) return;
  // The handlers read these on this thread (the others keep every signal blocked): held
  // off while they change.
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  g.enterLength = CopyInto(g.enter, sizeof g.enter, enter);
  g.leaveLength = CopyInto(g.leave, sizeof g.leave, seq::kCancel, leave);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void Tty::Close(std::string_view finalBytes) {
  if (!open_) return;
  Write(finalBytes);
  // Whatever is still unread (late replies, keys typed at the very end) must not reach the shell.
  ::tcsetattr(in_, TCSAFLUSH, &saved_);
  g.armed = 0;
  if (signals_) Uninstall();
  signals_ = false;
  open_ = false;
}

int Tty::WakeFd() const { return g.pipeRead; }

bool Tty::TakeWakeups() {
  if (g.pipeRead < 0) return false;
  bool any = false;
  char buf[64];
  while (::read(g.pipeRead, buf, sizeof buf) > 0) any = true;
  return any;
}

void Tty::Write(std::string_view bytes) const {
  if (out_ >= 0) WriteAll(out_, bytes.data(), bytes.size());
}

std::size_t Tty::OutputQueued() const {
  int n = 0;
  if (out_ < 0 || ::ioctl(out_, TIOCOUTQ, &n) != 0 || n < 0) return 0;
  return static_cast<std::size_t>(n);
}

long Tty::ReadAvailable(char* buf, std::size_t size) const {
  for (;;) {
    const ssize_t n = ::read(in_, buf, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return 0;
    return -1;
  }
}

}  // namespace console::terminal
