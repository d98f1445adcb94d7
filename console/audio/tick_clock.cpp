#include "console/audio/tick_clock.h"

#include <cmath>

#include "console/console.h"
#include "console/real_clock.h"

namespace console {
namespace {

thread_local std::int64_t t_tickMicros = -1;

}  // namespace

void TickClock::SetRunning(bool on, std::int64_t nowMicros) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (on == running_.load()) return;
  start_ = nowMicros;
  delivered_ = 0;
  running_.store(on, std::memory_order_release);
}

void TickClock::Deliver(std::int64_t nowMicros) {
  if (!Running()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!running_.load()) return;
  const auto due = static_cast<std::int64_t>(std::floor(static_cast<double>(nowMicros - start_) / kPeriodMicros));
  if (due - delivered_ > 2) delivered_ = due - 2;  // a stall: the older ticks are lost
  for (; delivered_ < due; ++delivered_) {
    t_tickMicros = start_ + static_cast<std::int64_t>(std::llround(static_cast<double>(delivered_ + 1) * kPeriodMicros));
    FireTick();
  }
  t_tickMicros = -1;
}

std::int64_t ToneMicros() { return t_tickMicros >= 0 ? t_tickMicros : SteadyMicros(); }

}  // namespace console
