// A helper thread takes none of the signals sent to the process (they are the main
// thread's, which gives the terminal back), only the ones it causes itself, and has an
// alternate stack to handle those on. Starting it leaves the starting thread's mask as
// it was.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <string>
#include <vector>

#include "system/threads.h"

namespace {

struct SignalCase {
  const char* name;
  int sig;
  bool blocked;  // in the helper thread
};

const std::vector<SignalCase> kSignals = {
    {"Interrupt", SIGINT, true},   {"Terminate", SIGTERM, true},    {"HangUp", SIGHUP, true},
    {"Quit", SIGQUIT, true},       {"User1", SIGUSR1, true},        {"Alarm", SIGALRM, true},
    {"Resize", SIGWINCH, true},    {"Stop", SIGTSTP, true},         {"Continue", SIGCONT, true},
    {"BrokenPipe", SIGPIPE, true}, {"RealTime", SIGRTMIN + 2, true}, {"Segfault", SIGSEGV, false},
    {"BusError", SIGBUS, false},   {"FloatingPoint", SIGFPE, false}, {"Illegal", SIGILL, false},
    {"Abort", SIGABRT, false},     {"Trap", SIGTRAP, false},        {"BadSystemCall", SIGSYS, false},
};

TEST(HelperThread, TakesOnlyTheSignalsItCausesAndHasASignalStack) {
  sigset_t before;
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, nullptr, &before), 0);

  sigset_t inside;
  stack_t stack{};
  sys::StartHelperThread([&] {
    ::pthread_sigmask(SIG_BLOCK, nullptr, &inside);
    ::sigaltstack(nullptr, &stack);
  }).join();

  for (const SignalCase& c : kSignals) {
    EXPECT_EQ(::sigismember(&inside, c.sig) == 1, c.blocked) << c.name;
  }
  EXPECT_FALSE(stack.ss_flags & SS_DISABLE) << "no alternate signal stack";

  sigset_t after;
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, nullptr, &after), 0);
  for (int sig = 1; sig < SIGRTMAX; ++sig) {
    EXPECT_EQ(::sigismember(&after, sig), ::sigismember(&before, sig)) << "signal " << sig;
  }
}

}  // namespace
