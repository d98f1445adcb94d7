// Whether a tone can reach the user, decided from the environment and what the machine
// offers: a table of sessions.
#include <gtest/gtest.h>

#include <string>

#include "speaker/sound_reach.h"

namespace {

using speaker::audio::SoundFacts;

// One row of the session table: the facts handed to the decision, and whether a tone is expected
// to be heard from them.
struct ReachCase {
  const char* name;
  SoundFacts facts;
  bool heard;
};

// The sessions the table is built from.
SoundFacts Desktop() {  // a local desktop session with a sound server and a card
  // Local desktop: a sound server socket and ALSA playback, with every other fact left at the
  // SoundFacts defaults.
  SoundFacts f;
  f.serverSocket = true;
  f.alsaPlayback = true;
  return f;
}
// Value-initialized facts, which the table treats as a machine where nothing plays:
// ServerWithNothing expects silence.
SoundFacts Server() { return SoundFacts{}; }  // no card, no server
// Takes a session by value and adds all three ssh variables; the rows RemoteBySshConnectionAlone
// and RemoteBySshTtyAlone show that one of them alone must already count as remote.
SoundFacts Remote(SoundFacts f) {
  f.sshConnection = "192.0.2.7 50122 192.0.2.1 22";
  f.sshClient = "192.0.2.7 50122 22";
  f.sshTty = "/dev/pts/3";
  return f;
}
// Copies the base session, applies one change through a captureless lambda (it converts to the
// function pointer) and returns the copy, so each row stays a single expression.
SoundFacts With(SoundFacts f, void (*change)(SoundFacts&)) {
  change(f);
  return f;
}

// Expected readings, built at static initialization: a remote session is heard only through a
// forwarded pulse server, a pipewire remote, a named audio device with ALSA, or a driver that
// needs no listener (dummy, disk); driver names are trimmed and matched regardless of case; a
// comma list is heard when any entry reaches; a blank driver counts as unset.
const ReachCase kCases[] = {
    {"LocalDesktop", Desktop(), true},
    {"LocalCardOnly", With(Server(), [](SoundFacts& f) { f.alsaPlayback = true; }), true},
    {"LocalServerOnly", With(Server(), [](SoundFacts& f) { f.serverSocket = true; }), true},
    {"LocalOssOnly", With(Server(), [](SoundFacts& f) { f.ossDevice = true; }), true},
    {"ServerWithNothing", Server(), false},
    {"RemoteOnTheClassroomServer", Remote(Server()), false},
    // The desktop's own card and server play in the room of the machine, not at the user's desk.
    {"RemoteIntoADesktop", Remote(Desktop()), false},
    {"RemoteBySshConnectionAlone", With(Desktop(), [](SoundFacts& f) { f.sshConnection = "192.0.2.7 1 192.0.2.1 22"; }), false},
    {"RemoteBySshTtyAlone", With(Desktop(), [](SoundFacts& f) { f.sshTty = "/dev/pts/0"; }), false},
    {"RemoteWithAForwardedPulseServer",
     With(Remote(Server()), [](SoundFacts& f) { f.pulseServer = "tcp:localhost:24713"; }), true},
    {"RemoteWithAPipewireRemote", With(Remote(Server()), [](SoundFacts& f) { f.pipewireRemote = "pipewire-0"; }), true},
    {"DriverDummyOnAServer", With(Remote(Server()), [](SoundFacts& f) { f.sdlAudioDriver = "dummy"; }), true},
    {"DriverDiskOnAServer", With(Server(), [](SoundFacts& f) { f.sdlAudioDriver = "disk"; }), true},
    {"DriverNamedInCapitals", With(Server(), [](SoundFacts& f) { f.sdlAudioDriver = " Dummy "; }), true},
    {"DriverThatIsNoDriver", With(Desktop(), [](SoundFacts& f) { f.sdlAudioDriver = "none"; }), false},
    {"DriverPulseWithoutAServer", With(Server(), [](SoundFacts& f) { f.sdlAudioDriver = "pulseaudio"; }), false},
    {"DriverPulseOnADesktop", With(Desktop(), [](SoundFacts& f) { f.sdlAudioDriver = "pulseaudio"; }), true},
    {"DriverPipewireRemoteWithoutForwarding", With(Remote(Desktop()), [](SoundFacts& f) { f.sdlAudioDriver = "pipewire"; }), false},
    {"DriverAlsaWithACard", With(Server(), [](SoundFacts& f) { f.sdlAudioDriver = "alsa"; f.alsaPlayback = true; }), true},
    {"DriverAlsaThroughTheServer", With(Server(), [](SoundFacts& f) { f.sdlAudioDriver = "alsa"; f.serverSocket = true; }), true},
    {"DriverAlsaWithoutACard", With(Server(), [](SoundFacts& f) { f.sdlAudioDriver = "alsa"; }), false},
    {"DriverAlsaRemote", With(Remote(Desktop()), [](SoundFacts& f) { f.sdlAudioDriver = "alsa"; }), false},
    {"DriverAlsaWithADeviceNamed",
     With(Remote(Server()), [](SoundFacts& f) { f.sdlAudioDriver = "alsa"; f.audioDevice = "hw:1,0"; }), true},
    {"DriverOssWithoutTheDevice", With(Desktop(), [](SoundFacts& f) { f.sdlAudioDriver = "dsp"; }), false},
    {"DriverJackLocal", With(Server(), [](SoundFacts& f) { f.sdlAudioDriver = "jack"; }), true},
    {"DriverJackRemote", With(Remote(Server()), [](SoundFacts& f) { f.sdlAudioDriver = "jack"; }), false},
    {"ListWithOneThatReaches", With(Remote(Server()), [](SoundFacts& f) { f.sdlAudioDriver = "pulseaudio,alsa,disk"; }), true},
    {"ListWithNoneThatReaches", With(Remote(Desktop()), [](SoundFacts& f) { f.sdlAudioDriver = "pipewire, alsa"; }), false},
    {"EmptyDriverIsUnset", With(Desktop(), [](SoundFacts& f) { f.sdlAudioDriver = "  "; }), true},
};

class SoundReach : public ::testing::TestWithParam<ReachCase> {};

// Each row is one call to SoundCanBeHeard, compared with its expected answer.
TEST_P(SoundReach, Decides) { EXPECT_EQ(speaker::audio::SoundCanBeHeard(GetParam().facts), GetParam().heard); }

// The name lambda turns each row's name into the test's suffix, so names must stay unique and made
// only of letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Sessions, SoundReach, ::testing::ValuesIn(kCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
