// Can a tone reach the person at the keyboard? Asked once when a program starts: where the
// answer is no, the audio library is never loaded, no audio thread runs, the tunes and the
// siren keep their time without sounding, and a bell rings the terminal's own bell instead.
//
// Sound reaches the user through one of:
//   - a sound server of the user's session (PipeWire, PulseAudio: their sockets in the
//     session's runtime folder, or a system-wide PulseAudio);
//   - a sound device the user may open (ALSA playback devices, the OSS device);
//   - a server named for this session (PULSE_SERVER, PIPEWIRE_REMOTE): from a remote
//     session typically one forwarded to the machine the user sits at.
// A remote session (SSH_CONNECTION, SSH_CLIENT or SSH_TTY set) has only the last of these:
// the machine's own devices and the desktop's server play in the server room, not at the
// user's desk.
// SDL_AUDIODRIVER chooses the drivers explicitly (a comma-separated list): "disk" (a file)
// and "dummy" (sound into nothing, for measuring) always count as heard, AUDIODEV with a
// device driver names a device the user asked for, any other driver counts where its kind
// of output does, and a name that is no driver at all (such as "none") means no sound.
#pragma once

#include <string>

namespace speaker::audio {

// What the decision reads: the environment (empty for unset) and what the machine offers.
struct SoundFacts {
  std::string sdlAudioDriver;   // SDL_AUDIODRIVER
  std::string audioDevice;      // AUDIODEV
  std::string pulseServer;      // PULSE_SERVER
  std::string pipewireRemote;   // PIPEWIRE_REMOTE
  std::string sshConnection;    // SSH_CONNECTION
  std::string sshClient;        // SSH_CLIENT
  std::string sshTty;           // SSH_TTY
  bool serverSocket = false;    // a PipeWire or PulseAudio socket this user may connect to
  bool alsaPlayback = false;    // an ALSA playback device this user may open
  bool ossDevice = false;       // /dev/dsp, writable by this user
};

// Pure: the same facts always give the same answer.
bool SoundCanBeHeard(const SoundFacts& facts);

// The facts of this process: its environment, the session's runtime folder and /dev.
SoundFacts ProbeSoundFacts();

}  // namespace speaker::audio
