#include "speaker/sound_reach.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace speaker::audio {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

struct Reach {
  bool remote;        // the user sits at another machine
  bool namedServer;   // a server named for this session
  const SoundFacts& f;

  bool Server() const { return namedServer || (!remote && f.serverSocket); }
  bool AnyLocal() const { return !remote && (f.serverSocket || f.alsaPlayback || f.ossDevice); }

  // One driver of SDL's, by name.
  bool Driver(std::string_view name) const {
    if (name == "disk" || name == "dummy") return true;
    if (name == "pipewire" || name == "pulseaudio" || name == "pulse") return Server();
    // ALSA's default device often plays through the session's server.
    if (name == "alsa") return !f.audioDevice.empty() || Server() || (!remote && f.alsaPlayback);
    if (name == "dsp") return !f.audioDevice.empty() || (!remote && f.ossDevice);
    // Drivers of rarer setups: chosen on purpose, heard where the user is.
    static constexpr std::string_view kOthers[] = {"jack", "sndio", "esd", "arts", "nas", "netbsd", "sunaudio"};
    if (std::find(std::begin(kOthers), std::end(kOthers), name) != std::end(kOthers)) return namedServer || !remote;
    return false;  // no such driver: SDL would find nothing either
  }
};

bool Writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

bool Socket(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && Writable(path);
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

// ALSA names its playback devices pcmC<card>D<device>p.
bool AlsaPlayback() {
  DIR* d = ::opendir("/dev/snd");
  if (d == nullptr) return false;
  bool found = false;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.size() > 4 && name.substr(0, 4) == "pcmC" && name.back() == 'p' &&
        ::access(("/dev/snd/" + std::string(name)).c_str(), R_OK | W_OK) == 0) {
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

bool SoundCanBeHeard(const SoundFacts& f) {
  const Reach r{!f.sshConnection.empty() || !f.sshClient.empty() || !f.sshTty.empty(),
                !f.pulseServer.empty() || !f.pipewireRemote.empty(), f};
  const std::string_view drivers = Trim(f.sdlAudioDriver);
  if (drivers.empty()) return r.namedServer || r.AnyLocal();
  // SDL tries the drivers of a list in turn: one that reaches the user is enough.
  const std::string list = Lower(drivers);
  std::string_view rest = list;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    if (r.Driver(Trim(rest.substr(0, comma)))) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

SoundFacts ProbeSoundFacts() {
  SoundFacts f;
  f.sdlAudioDriver = Env("SDL_AUDIODRIVER");
  f.audioDevice = Env("AUDIODEV");
  f.pulseServer = Env("PULSE_SERVER");
  f.pipewireRemote = Env("PIPEWIRE_REMOTE");
  f.sshConnection = Env("SSH_CONNECTION");
  f.sshClient = Env("SSH_CLIENT");
  f.sshTty = Env("SSH_TTY");
  std::string runtime = Env("XDG_RUNTIME_DIR");
  if (runtime.empty()) runtime = "/run/user/" + std::to_string(::getuid());
  const std::string pulseRuntime = Env("PULSE_RUNTIME_PATH");
  f.serverSocket = Socket(runtime + "/pipewire-0") || Socket(runtime + "/pulse/native") ||
                   (!pulseRuntime.empty() && Socket(pulseRuntime + "/native")) || Socket("/run/pulse/native") ||
                   Socket("/var/run/pulse/native");
  f.alsaPlayback = AlsaPlayback();
  f.ossDevice = Writable("/dev/dsp");
  return f;
}

}  // namespace speaker::audio
