#include "system/threads.h"

#include <pthread.h>

#include <cstddef>
#include <memory>
#include <utility>

namespace sys {
namespace {

// As large as the main thread's: the handler gives the terminal back and writes a little.
constexpr std::size_t kSignalStackBytes = 64 * 1024;

class SignalStack {
 public:
  SignalStack() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;  // one is there
    memory_ = std::make_unique<char[]>(kSignalStackBytes);
    stack_t ss{};
    ss.ss_sp = memory_.get();
    ss.ss_size = kSignalStackBytes;
    if (::sigaltstack(&ss, nullptr) != 0) memory_.reset();
  }
  ~SignalStack() {
    if (!memory_) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
  }
  SignalStack(const SignalStack&) = delete;
  SignalStack& operator=(const SignalStack&) = delete;

 private:
  std::unique_ptr<char[]> memory_;
};

}  // namespace

SignalsHeldBack::SignalsHeldBack() {
  sigset_t held;
  ::sigfillset(&held);
  // Blocking these would only leave a fault unhandled.
  for (const int sig : kThreadOwnSignals) ::sigdelset(&held, sig);
  ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeldBack::~SignalsHeldBack() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void EnsureSignalStack() {
  thread_local SignalStack stack;
  static_cast<void>(stack);
}

std::thread StartHelperThread(std::function<void()> run) {
  const SignalsHeldBack held;  // the new thread starts with this mask
  return std::thread([run = std::move(run)] {
    EnsureSignalStack();
    run();
  });
}

}  // namespace sys
