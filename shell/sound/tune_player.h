// The tune player: a melody played from the timer tick while the foreground goes on
// drawing and waiting for keys.
#pragma once

#include <atomic>
#include <cstdint>

namespace shell {

// One note: its length in timer ticks (1..255; 0 marks the end of the tune) and its
// pitch in units of 10 Hz (0 is a rest).
struct TuneNote {
  std::uint8_t duration;
  std::uint8_t pitch;
  bool operator==(const TuneNote&) const = default;
};
static_assert(sizeof(TuneNote) == 2);

// A melody: notes one after another, ended by the pair (0, 0). The first note is also
// the one every further pass starts with.
using Tune = const TuneNote*;

// The player's state, shared by the foreground and the tick handler, which may run on
// another thread (the audio device's) at any moment while it is installed. Each side
// writes the tune's fields only while the other keeps off them:
// - the tick handler only while playing is on, and it says so in ticking;
// - the foreground (StartTune, StopTune) first turns playing off and waits out a tick
//   under way, and StartTune turns playing on again only once every field of the new
//   tune is written, so a tick sees either no tune or the whole of the new one.
struct TunePlayer {
  std::atomic<Tune> tune{nullptr};
  std::atomic<std::uint16_t> nextNote{0};   // index of the next note to start
  std::atomic<std::uint8_t> ticksLeft{0};   // ticks until the next note starts
  std::atomic<std::uint8_t> tempo{1};       // multiplier of every note's duration
  std::atomic<std::int16_t> passesLeft{0};  // passes still to play, this one included
  std::atomic<bool> playing{false};
  std::atomic<bool> ticking{false};         // a tick is reading or writing the fields
};

// The one player of the program.
extern TunePlayer tunePlayer;

// Once at start-up: the player is idle. TuneTick is the handler the callers install.
void InitTunePlayer();

// Called after TuneTick has been installed on the timer tick: the first note starts on the
// next tick. Each note lasts duration x tempo ticks (modulo 256: a product that is a
// multiple of 256 counts as the end of the tune). passes 1 plays the tune once, 2 twice;
// 0 or less also plays it once. A tune still playing is dropped. Not from within a tick.
void StartTune(Tune tune, std::int16_t passes, std::uint8_t tempo);

// The player idle, whatever it was playing; no tick touches the tune once it returns.
// Not from within a tick.
void StopTune();

// The timer-tick handler: counts down the current note and starts the next one.
void TuneTick();

}  // namespace shell
