// The environment every test runs in. The programs read the caller's terminal, locale,
// multiplexer, colour wishes, sound server and remote session from environment variables;
// a test that inherited them would test the desk it runs at. Every test program starts
// from one fixed environment (test_main.cpp calls UseTestEnvironment before any test),
// so the suite gives the same answers inside tmux or GNU screen, over ssh, in any locale
// and with NO_COLOR set. A test that needs another value sets it with ScopedEnv.
// Programs the tests start inherit it (program_run.h); the pseudo-terminal harness gives
// its children an explicit environment of its own (pty_terminal.h).
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The variables a test may rely on, with their values.
inline constexpr std::pair<const char*, const char*> kTestEnvironment[] = {
    {"LANG", "C.UTF-8"},           // the locale: UTF-8, no LC_* beside it
    {"TERM", "xterm-256color"},    // a colour terminal outside any multiplexer
    {"TZ", "UTC"},                 // the clocks read as UTC
    {"SDL_AUDIODRIVER", "dummy"},  // never a sound card
};

// Sets kTestEnvironment and removes every variable the programs, or the libraries they
// load, would otherwise take from the caller (TMUX, STY, COLORTERM, NO_COLOR, LC_*,
// SDL_*, SSH_*, the sound server's, ...).
void UseTestEnvironment();

// Sets environment variables for its lifetime and then gives back what was there before
// (a variable that was not set is removed again).
class ScopedEnv {
 public:
  ScopedEnv(std::initializer_list<std::pair<const char*, std::string>> vars);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  struct Saved {
    std::string name, value;
    bool had;
  };
  std::vector<Saved> saved_;
};

}  // namespace testing_support
