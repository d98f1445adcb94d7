// The timer tick on a real machine, without a thread of its own (its rate: tick_period.h),
// falling at exact multiples of the period from when the tick was switched on.
// Whoever is awake delivers the ticks that are due (console::FireTick): the program when
// one of its own waits ends, and the audio device's thread each time it asks for sound, so
// a tune plays on while the program sleeps until a key, and where no tone can be heard
// nothing wakes up for a tick at all.
//
// A tone set from within a tick belongs to the tick's own time (speaker/tone_time.h): the speaker
// places it on the tick's sample however late the tick was delivered, so a tune keeps its
// timing to the sample.
//
// After a stall (a stopped process, a starved machine) only the last two ticks that fell
// due are delivered, as the timer chip keeps at most one interrupt pending: a tune pauses
// instead of racing through its notes to catch up.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "console/tick_period.h"
#include "speaker/speaker.h"
#include "speaker/tone_time.h"

namespace console {

class TickClock final : public speaker::TickSource {
 public:
  // Switching it off waits for a delivery under way: no tick comes after it returns.
  // From within a tick it delivers (its handler switching the tick off), the delivery
  // stops after that tick.
  void SetRunning(bool on, std::int64_t nowMicros);
  bool Running() const { return running_.load(std::memory_order_acquire); }
  // Delivers the ticks due by nowMicros. Any thread; one delivers at a time, in order.
  void Deliver(std::int64_t nowMicros) override;

 private:
  std::mutex mutex_;
  std::atomic<bool> running_{false};
  std::int64_t start_ = 0;      // when it was switched on
  std::int64_t delivered_ = 0;  // ticks delivered or dropped since
  std::uint64_t switches_ = 0;  // times it was switched on or off
};

}  // namespace console
