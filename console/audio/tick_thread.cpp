#include "console/audio/tick_thread.h"

#include <chrono>

#include "console/console.h"

namespace console {

void TickThread::SetRunning(bool on) {
  if (on == thread_.joinable()) return;
  if (on) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = false;
    }
    thread_ = std::thread([this] { Loop(); });
  } else {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }
}

void TickThread::Loop() {
  using clock = std::chrono::steady_clock;
  // Ticks fall on exact multiples of the period from the start, so they do not drift.
  const auto start = clock::now();
  const auto period = std::chrono::duration<double, std::micro>(65536.0 * 1e6 / 1193182.0);
  for (long n = 1;; ++n) {
    const auto due = start + std::chrono::duration_cast<clock::duration>(period * static_cast<double>(n));
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (wake_.wait_until(lock, due, [this] { return stop_; })) return;
    }
    FireTick();
    // After a stall (a busy machine, a stopped process) the ticks that fell due meanwhile
    // are dropped, all but one, as the timer chip keeps at most one interrupt pending:
    // a tune must not race through its notes to catch up.
    const auto elapsed = static_cast<long>((clock::now() - start) / period);
    if (elapsed > n + 1) n = elapsed - 1;
  }
}

}  // namespace console
