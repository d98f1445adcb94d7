/*
 * Tone changes from any thread go through a ring of timed entries: Post appends under postMutex_,
 * and only the device thread pops, in Start when a device opens and in Render per buffer. Render
 * places each change on the sample its time falls on within a sliding window of stream time, and
 * the SquareVoice renders between changes. latestHz_ and overflow_ let the newest tone survive a
 * full queue.
 */
#include "speaker/tone_synth.h"

#include <algorithm>
#include <cmath>

namespace speaker {

void ToneSynth::Post(int hz, std::int64_t micros) {
  std::lock_guard<std::mutex> lock(postMutex_);
  latestHz_.store(hz);
  lastPost_.store(micros);
  const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
  const std::uint32_t head = head_.load(std::memory_order_acquire);
  // Head and tail only grow and are masked on use, so unsigned subtraction gives the fill level
  // even after they wrap; 1024 entries means full.
  if (tail - head >= kQueueSize) {
    // The device is not keeping up (or not running): keep the latest tone only.
    overflow_.store(true);
    return;
  }
  ring_[tail & (kQueueSize - 1)] = Change{micros, hz};
  tail_.store(tail + 1, std::memory_order_release);
}

bool ToneSynth::Pop(Change& c) {
  const std::uint32_t head = head_.load(std::memory_order_relaxed);
  if (head == tail_.load(std::memory_order_acquire)) return false;
  c = ring_[head & (kQueueSize - 1)];
  head_.store(head + 1, std::memory_order_release);
  return true;
}

void ToneSynth::Start(int sampleRate, std::int64_t nowMicros, std::int64_t sinceMicros) {
  voice_ = SquareVoice(sampleRate);
  microsPerSample_ = 1e6 / voice_.SampleRate();
  fresh_ = true;
  catchUpLeft_ = 0;
  overflow_.store(false);

  int lateHz = 0;
  std::int64_t lateStart = 0, lateEnd = -1;
  Change c;
  // Tracks the last tone made at or after sinceMicros and ends it at the next change, e.g. 800 Hz
  // at 1000 then silence at 31000 gives 30000 µs.
  while (Pop(c)) {
    if (lateHz != 0 && lateEnd < 0) lateEnd = c.micros;
    if (c.hz > 0 && c.micros >= sinceMicros) {
      lateHz = c.hz;
      lateStart = c.micros;
      lateEnd = -1;
    }
  }
  const int current = latestHz_.load();
  if (current > 0) {
    voice_.SetTone(current);
  } else if (lateHz > 0) {
    const std::int64_t length =
        std::clamp<std::int64_t>((lateEnd < 0 ? nowMicros : lateEnd) - lateStart, 0, kCatchUpMaxMicros);
    // At 48 kHz, 30000 µs is 1440 samples of late tone.
    catchUpLeft_ = static_cast<int>(std::lround(static_cast<double>(length) / microsPerSample_));
    if (catchUpLeft_ > 0) voice_.SetTone(lateHz);
  }
}

void ToneSynth::RenderVoice(std::int16_t* out, int count) {
  if (catchUpLeft_ > 0) {
    const int part = std::min(count, catchUpLeft_);
    voice_.Render(out, part);
    out += part;
    count -= part;
    catchUpLeft_ -= part;
    // The late tone ends after exactly its length, silenced by RenderVoice itself.
    if (catchUpLeft_ == 0) voice_.SetTone(0);
  }
  voice_.Render(out, count);
}

void ToneSynth::Render(std::int16_t* out, int count, std::int64_t nowMicros) {
  if (count <= 0) return;
  const double now = static_cast<double>(nowMicros);
  const double span = count * microsPerSample_;
  // The stretch ends no later than now (every change inside it has been made) and starts
  // no more than kMaxDelayMicros before the earliest such start.
  const double latest = now - span;
  if (fresh_) {
    windowStart_ = latest;
    fresh_ = false;
    slackMin_ = static_cast<double>(kMaxDelayMicros);
    periodLeft_ = static_cast<double>(kSkipPeriodMicros);
  }
  windowStart_ = std::clamp(windowStart_, latest - static_cast<double>(kMaxDelayMicros), latest);
  slackMin_ = std::min(slackMin_, latest - windowStart_);
  periodLeft_ -= span;
  if (periodLeft_ <= 0.0) {
    // The stream had spare delay all through the period: give some of it back.
    windowStart_ += std::max(std::min(slackMin_, static_cast<double>(kSkipMicros)), slackMin_ / 2);
    slackMin_ = static_cast<double>(kMaxDelayMicros);
    periodLeft_ = static_cast<double>(kSkipPeriodMicros);
  }

  int pos = 0;
  for (;;) {
    const std::uint32_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) break;
    const Change c = ring_[head & (kQueueSize - 1)];
    const long at = std::lround((static_cast<double>(c.micros) - windowStart_) / microsPerSample_);
    if (at >= count) break;
    // A change older than the window or than the previous change sounds at the current sample, so
    // changes never go out of order.
    const int place = std::max(pos, static_cast<int>(std::max(0L, at)));
    RenderVoice(out + pos, place - pos);
    pos = place;
    voice_.SetTone(c.hz);
    // A real change overrides any late-played tone.
    catchUpLeft_ = 0;
    head_.store(head + 1, std::memory_order_release);
  }
  // Only once the queue is empty, so the queued changes before the overflow still play in order.
  if (head_.load(std::memory_order_relaxed) == tail_.load(std::memory_order_acquire) && overflow_.exchange(false)) {
    voice_.SetTone(latestHz_.load());
    catchUpLeft_ = 0;
  }
  RenderVoice(out + pos, count - pos);
  delay_.store(now - windowStart_);
  windowStart_ += span;
}

}  // namespace speaker
