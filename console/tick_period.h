// The timer tick's rate, written down once. The PC's timer chip counts 1193182 pulses a
// second and ticks every 65536 of them: about 18.2 ticks a second, one every 54.9 ms.
// The real tick (tick_clock.h), the virtual one of the headless console and the
// programs' sounds all count time in these ticks.
#pragma once

#include <cstdint>

namespace console {

inline constexpr std::int64_t kTimerPulsesPerSecond = 1193182;
inline constexpr std::int64_t kPulsesPerTick = 65536;

inline constexpr double kTicksPerSecond = static_cast<double>(kTimerPulsesPerSecond) / static_cast<double>(kPulsesPerTick);
inline constexpr double kTickPeriodMicros =
    static_cast<double>(kPulsesPerTick) * 1e6 / static_cast<double>(kTimerPulsesPerSecond);

// When tick n falls, counted from the tick's start (tick 0), in whole microseconds
// (rounded down): the virtual clock's ticks.
constexpr std::int64_t TickStartMicros(std::int64_t n) {
  return n * kPulsesPerTick * 1000000 / kTimerPulsesPerSecond;
}

}  // namespace console
