// The programs' helper threads and the signals.
//
// A signal sent to the process (a hang-up, a kill, Ctrl-C where the terminal sends it) is
// taken by the main thread alone: it is the thread that gives the terminal back and ends
// the program in order, and a handler run on another thread would race it. So a helper
// thread (the sound device's, and every thread the audio library starts from it, which
// inherits its mask) starts with all of them blocked: only the signals a thread causes
// itself (a fault, an abort) reach it.
//
// A fault is handled on the thread that caused it, on an alternate signal stack where the
// thread has one, so that a stack overflow still gives the terminal back. The main thread
// gets its stack where the handlers are installed (console/terminal/tty.cpp), a helper
// thread when it starts, and a thread of a library that runs the program's code (the
// audio library's, which asks for sound) the first time it does (EnsureSignalStack). The
// other threads of a library run only its own code.
#pragma once

#include <signal.h>

#include <functional>
#include <thread>

namespace sys {

// The signals a thread brings on itself: a fault, a trap, a refused system call, an abort.
// Each is taken by the thread that caused it, so no thread holds them back, and the
// terminal backend handles them as a crash, on the thread's alternate stack
// (console/terminal/tty.cpp); every other signal is the main thread's.
inline constexpr int kThreadOwnSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};

// Blocks every signal but the ones a thread causes itself in the calling thread while it
// lives; the mask it found is back afterwards. A thread started meanwhile keeps the mask.
class SignalsHeldBack {
 public:
  SignalsHeldBack();
  ~SignalsHeldBack();
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

 private:
  sigset_t previous_;
};

// The calling thread gets an alternate signal stack when it has none, kept until the
// thread ends. Cheap after the first call on a thread.
void EnsureSignalStack();

// Starts a helper thread: the signals sent to the process blocked from its first
// instruction, its own alternate signal stack, then run.
std::thread StartHelperThread(std::function<void()> run);

}  // namespace sys
