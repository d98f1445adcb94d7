// The machine's own clocks in microseconds, for the backends that run for real.
#pragma once

#include <chrono>
#include <cstdint>

namespace sys {

inline std::int64_t SteadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

inline std::int64_t SystemMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace sys
