#include "tests/support/test_environment.h"

#include <cstdlib>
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

}  // namespace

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
