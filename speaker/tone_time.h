// The time a tone belongs to. A tone set from within a timer tick belongs to the tick's
// own time, however late the tick was delivered: the speaker places it on the tick's
// sample, so a tune keeps its timing to the sample. Whoever delivers a tick says so with
// a ToneTime for as long as the tick runs (console/tick_clock.h).
#pragma once

#include <cstdint>

namespace speaker {

// The time a tone set now belongs to: inside a ToneTime its time, else the steady
// clock's now (microseconds).
std::int64_t ToneMicros();

// While one lives, tones set on this thread belong to micros.
class ToneTime {
 public:
  explicit ToneTime(std::int64_t micros);
  ~ToneTime();
  ToneTime(const ToneTime&) = delete;
  ToneTime& operator=(const ToneTime&) = delete;

 private:
  std::int64_t outer_;
};

}  // namespace speaker
