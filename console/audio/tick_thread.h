// The timer tick on a real machine: a thread that calls console::FireTick()
// 1193182 / 65536 times a second, running only while it is switched on.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace console {

class TickThread {
 public:
  TickThread() = default;
  ~TickThread() { SetRunning(false); }
  TickThread(const TickThread&) = delete;
  TickThread& operator=(const TickThread&) = delete;

  // Starts or stops the thread; stopping waits until it has ended, so no tick
  // arrives after SetRunning(false) returns.
  void SetRunning(bool on);
  bool Running() const { return thread_.joinable(); }

 private:
  void Loop();
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
};

}  // namespace console
