// The sound of a program on a real terminal: the speaker where a tone can be heard
// (decided once, when the program starts: sound_reach.h) and the timer tick (tick_clock.h).
// Where no tone can be heard nothing of sound is done: no audio library, no thread, and
// the ticks are delivered when the program wakes for its own reasons.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "console/tick_clock.h"
#include "speaker/speaker.h"

namespace console {

class SoundOutput {
 public:
  explicit SoundOutput(bool heard) : heard_(heard) {}
  ~SoundOutput() { Close(); }
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  bool Heard() const { return heard_; }
  // hz > 0 a tone, 0 silence. Any thread; the device is opened with the first tone.
  void Tone(int hz);
  // The tick on or off. A tune's device is opened as the tick starts, ready for its first
  // note, and delivers the ticks while it runs.
  void SetTicking(bool on);
  // The program is awake: the ticks due by now are delivered.
  void Awake();
  // Silence, the tick off, the device closed (stderr is quiet for a moment while it
  // closes: done before anything is written there at the end).
  void Close();

 private:
  speaker::Speaker* TheSpeaker();

  const bool heard_;
  TickClock ticks_;
  std::once_flag once_;
  std::unique_ptr<speaker::Speaker> owned_;
  std::atomic<speaker::Speaker*> speaker_{nullptr};
};

}  // namespace console
