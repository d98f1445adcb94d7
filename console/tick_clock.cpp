#include "console/tick_clock.h"

#include <cmath>

#include "console/console.h"

namespace console {
namespace {

// The clock whose tick this thread is delivering (and whose lock it holds).
thread_local const TickClock* t_delivering = nullptr;

}  // namespace

void TickClock::SetRunning(bool on, std::int64_t nowMicros) {
  std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
  if (t_delivering != this) lock.lock();
  if (on == running_.load()) return;
  start_ = nowMicros;
  delivered_ = 0;
  ++switches_;
  running_.store(on, std::memory_order_release);
}

void TickClock::Deliver(std::int64_t nowMicros) {
  if (!Running()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!running_.load()) return;
  const auto due = static_cast<std::int64_t>(std::floor(static_cast<double>(nowMicros - start_) / kTickPeriodMicros));
  if (due - delivered_ > 2) delivered_ = due - 2;  // a stall: the older ticks are lost
  struct Delivering {
    explicit Delivering(const TickClock* clock) : outer(t_delivering) { t_delivering = clock; }
    ~Delivering() { t_delivering = outer; }
    const TickClock* outer;
  } delivering(this);
  const std::uint64_t switches = switches_;
  while (delivered_ < due) {
    const double sinceStart = static_cast<double>(delivered_ + 1) * kTickPeriodMicros;
    const speaker::ToneTime tickTime(start_ + static_cast<std::int64_t>(std::llround(sinceStart)));
    FireTick();
    if (switches_ != switches) break;  // the tick switched the clock off (and maybe on again)
    ++delivered_;
  }
}

}  // namespace console
