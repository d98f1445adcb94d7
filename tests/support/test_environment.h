// The environment every test runs in. The programs read the caller's terminal, locale,
// multiplexer, colour wishes, sound server and remote session from environment variables,
// look for terminal descriptions in the home folder and for tools in PATH; a test that
// inherited them would test the desk it runs at. Every test program starts from one fixed
// environment (test_main.cpp calls UseTestEnvironment before any test), so the suite gives
// the same answers inside tmux or GNU screen, over ssh, in any locale, with NO_COLOR set,
// with a ~/.terminfo of one's own and tools of one's own in PATH. A test that needs another
// value sets it with ScopedEnv. Programs the tests start inherit it (program_run.h); the
// pseudo-terminal harness gives its children an explicit environment of its own
// (pty_terminal.h) with the same PATH and a home of their own.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Where the tests and the programs they start find tools: the system's folders only.
inline constexpr const char* kTestPath = "/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin";

// The variables a test may rely on, with their values (and HOME, see TestHome).
inline constexpr std::pair<const char*, const char*> kTestEnvironment[] = {
    {"PATH", kTestPath},           // the system's tools, none of the caller's own
    {"LANG", "C.UTF-8"},           // the locale: UTF-8, no LC_* beside it
    {"TERM", "xterm-256color"},    // a colour terminal outside any multiplexer
    {"TZ", "UTC"},                 // the clocks read as UTC
    {"SDL_AUDIODRIVER", "dummy"},  // never a sound card
};

// Sets kTestEnvironment, HOME to TestHome(), and removes every variable the programs, or
// the libraries they load, would otherwise take from the caller (TMUX, STY, COLORTERM,
// NO_COLOR, LC_*, SDL_*, SSH_*, the sound server's, ...).
void UseTestEnvironment();

// The test program's home folder: an empty folder of its own under /tmp, made on first
// use and removed when the program ends, so nothing is looked up in (or written to) the
// caller's home.
const std::string& TestHome();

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
