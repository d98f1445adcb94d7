// Tone changes on their way from the program to the audio device.
//
// The program changes the tone at any moment and from any thread (the tick thread, the
// foreground); the audio device asks for a buffer of samples now and then. Reading only
// the latest tone once per buffer would lose tones shorter than a buffer (the siren's last
// 6 ms) and move every note by a random part of a buffer. So each change is queued with
// the time it was made, and the device callback renders it at that time, a short fixed
// delay later: the sound keeps the program's timing to the sample.
//
// The callback renders a contiguous stretch of time per buffer. A stretch never reaches
// past the moment the callback runs (every change inside it has been made by then) and
// never falls more than kMaxDelayMicros behind it; in between it simply follows the
// device's own pace, so a device that asks for several buffers at once is served without
// gaps and the delay settles at what the device needs. After a hiccup (a callback that
// came late), or with a device that runs slow, the delay grows larger than needed; each
// kSkipPeriodMicros of stream the spare part seen all through the period is halved (at
// least kSkipMicros of it given back) by skipping that much time.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "speaker/square_voice.h"

namespace speaker {

class ToneSynth {
 public:
  struct Change {
    std::int64_t micros;  // steady-clock time the change was made
    int hz;               // 0 = silence
  };
  static constexpr std::uint32_t kQueueSize = 1024;  // a power of two
  static constexpr std::int64_t kMaxDelayMicros = 100000;
  static constexpr std::int64_t kSkipMicros = 2000;
  static constexpr std::int64_t kSkipPeriodMicros = 100000;
  // A tone that began and ended while the device was being opened is still played, but
  // no longer than this.
  static constexpr std::int64_t kCatchUpMaxMicros = 500000;

  // ---- any thread ----
  void Post(int hz, std::int64_t micros);
  int LatestHz() const { return latestHz_.load(); }
  std::int64_t LastPostMicros() const { return lastPost_.load(); }

  // ---- the device's side ----
  // Before the first Render of a device run, never while Render runs. Drops the changes
  // queued while no device ran; the current tone sounds at once. With no current tone,
  // the last tone made since sinceMicros is played late for its own length, so that a
  // short beep is not lost while the device opens.
  void Start(int sampleRate, std::int64_t nowMicros, std::int64_t sinceMicros);
  void Render(std::int16_t* out, int count, std::int64_t nowMicros);
  // How far the rendered stream lags behind the changes, as of the last Render.
  double DelayMicros() const { return delay_.load(); }

 private:
  bool Pop(Change& c);
  void RenderVoice(std::int16_t* out, int count);

  // Writers take postMutex_ among themselves; the callback reads without a lock.
  std::mutex postMutex_;
  std::array<Change, kQueueSize> ring_{};
  std::atomic<std::uint32_t> head_{0};  // next change to read
  std::atomic<std::uint32_t> tail_{0};  // next free slot
  std::atomic<bool> overflow_{false};
  std::atomic<int> latestHz_{0};
  std::atomic<std::int64_t> lastPost_{0};
  std::atomic<double> delay_{0.0};

  // Owned by the device thread.
  SquareVoice voice_{48000};
  double microsPerSample_ = 1e6 / 48000;
  double windowStart_ = 0.0;  // steady-clock time of the next sample to render
  bool fresh_ = true;         // no buffer rendered yet in this run
  double slackMin_ = 0.0;     // the least spare delay seen in this skip period
  double periodLeft_ = 0.0;   // microseconds of stream until the next skip decision
  int catchUpLeft_ = 0;       // samples until a late-played tone ends
};

}  // namespace speaker
