#include "shell/sound/tune_player.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "console/console.h"

namespace shell {

TunePlayer tunePlayer;

namespace {

// Takes the tune away from the tick: once this returns no tick is in the fields, and none
// will be until playing is on again. Each side writes its flag and then reads the other's
// (both sequentially consistent), so at least one of them sees the other: a tick that
// found playing still on is waited for, and one that comes later finds it off.
void HoldTheTickOff(TunePlayer& p) {
  p.playing.store(false);
  while (p.ticking.load()) std::this_thread::yield();
}

// A note's length on the 8-bit counter.
std::uint8_t NoteTicks(const TuneNote& note, std::uint8_t tempo) {
  return static_cast<std::uint8_t>(note.duration * tempo);
}

void SoundPitch(const TuneNote& note) {
  if (note.pitch != 0) console::Sound(note.pitch * 10);
}

// One tick of a playing tune.
void Advance(TunePlayer& p) {
  const std::uint8_t left = static_cast<std::uint8_t>(p.ticksLeft.load() - 1);
  p.ticksLeft.store(left);
  if (left > 0) return;

  console::NoSound();
  const Tune tune = p.tune.load();
  if (tune == nullptr) {
    p.playing.store(false);
    return;
  }
  const std::uint8_t tempo = p.tempo.load();
  const std::uint16_t index = p.nextNote.load();
  const TuneNote& note = tune[index];
  const std::uint8_t ticks = NoteTicks(note, tempo);
  p.ticksLeft.store(ticks);
  if (ticks > 0) {
    SoundPitch(note);
    p.nextNote.store(static_cast<std::uint16_t>(index + 1));
    return;
  }

  // The end of the tune. The count is taken in full width: a pass count at the bottom
  // of the 16-bit range must not wrap round to a large one.
  const int passes = p.passesLeft.load() - 1;
  p.passesLeft.store(static_cast<std::int16_t>(std::max<int>(passes, std::numeric_limits<std::int16_t>::min())));
  if (passes > 0) {
    const TuneNote& first = tune[0];
    p.ticksLeft.store(NoteTicks(first, tempo));
    SoundPitch(first);
    p.nextNote.store(1);
  } else {
    p.playing.store(false);
  }
}

}  // namespace

void InitTunePlayer() { HoldTheTickOff(tunePlayer); }

void StartTune(Tune tune, std::int16_t passes, std::uint8_t tempo) {
  TunePlayer& p = tunePlayer;
  HoldTheTickOff(p);
  p.tempo.store(tempo);
  p.nextNote.store(0);
  p.ticksLeft.store(1);
  p.tune.store(tune);
  p.passesLeft.store(passes);
  p.playing.store(true);  // last: the tick that sees it sees the whole tune
}

void StopTune() { HoldTheTickOff(tunePlayer); }

void TuneTick() {
  TunePlayer& p = tunePlayer;
  p.ticking.store(true);
  if (p.playing.load()) Advance(p);
  p.ticking.store(false);
}

}  // namespace shell
