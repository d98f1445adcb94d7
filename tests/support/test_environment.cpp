#include "tests/support/test_environment.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace testing_support {
namespace {

// Read by the programs (terminal, colours, multiplexer, terminfo, locale, sound, remote
// session, the diagnostic log) or by the libraries they load. Whole families go by their prefix.
constexpr std::string_view kRemovedPrefixes[] = {"LC_", "SDL_", "SSH_", "TMUX", "PULSE_", "PIPEWIRE_"};
constexpr const char* kRemoved[] = {
    "STY",      "WINDOW",        "COLORTERM",       "NO_COLOR", "TERMINFO", "TERMINFO_DIRS",
    "LANGUAGE", "LOCPATH",       "AUDIODEV",        "XDG_RUNTIME_DIR", "TORVA_LOG",
};

// The home folder, removed when the program that made it ends (not by a child it forked
// that runs exit handlers too).
struct Home {
  Home() {
    char tmpl[] = "/tmp/torva-home-XXXXXX";
    if (!::mkdtemp(tmpl)) throw std::runtime_error("cannot make a home folder for the tests");
    path = tmpl;
  }
  ~Home() {
    std::error_code ec;
    if (::getpid() == maker) std::filesystem::remove_all(path, ec);
  }
  std::string path;
  pid_t maker = ::getpid();
};

}  // namespace

const std::string& TestHome() {
  static const Home home;
  return home.path;
}

void UseTestEnvironment() {
  std::vector<std::string> names;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry = *e;
    const std::string_view name = entry.substr(0, entry.find('='));
    for (std::string_view prefix : kRemovedPrefixes)
      if (name.starts_with(prefix)) names.emplace_back(name);
  }
  for (const char* name : kRemoved) names.emplace_back(name);
  for (const std::string& name : names) ::unsetenv(name.c_str());
  for (const auto& [name, value] : kTestEnvironment) ::setenv(name, value, 1);
  ::setenv("HOME", TestHome().c_str(), 1);
}

ScopedEnv::ScopedEnv(std::initializer_list<std::pair<const char*, std::string>> vars) {
  for (const auto& [name, value] : vars) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::string(old) : std::string(), old != nullptr});
    ::setenv(name, value.c_str(), 1);
  }
}

ScopedEnv::~ScopedEnv() {
  for (auto s = saved_.rbegin(); s != saved_.rend(); ++s) {
    if (s->had) {
      ::setenv(s->name.c_str(), s->value.c_str(), 1);
    } else {
      ::unsetenv(s->name.c_str());
    }
  }
}

}  // namespace testing_support
