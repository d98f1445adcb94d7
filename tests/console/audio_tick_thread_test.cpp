// The real machine's tick thread after a stall: the ticks that fell due meanwhile are
// dropped, not delivered in a burst.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "console/audio/tick_thread.h"
#include "console/console.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::mutex g_mutex;
std::vector<Clock::time_point> g_calls;
Clock::time_point g_stallEnd;

// The first tick takes 300 ms, about five tick periods.
void StallingHandler() {
  std::size_t count;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_calls.push_back(Clock::now());
    count = g_calls.size();
  }
  if (count == 1) {
    std::this_thread::sleep_for(300ms);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_stallEnd = Clock::now();
  }
}

TEST(TickThread, TicksMissedDuringAStallAreDroppedNotBurst) {
  console::SetTickHandler(&StallingHandler);
  console::TickThread thread;
  thread.SetRunning(true);
  const auto giveUp = Clock::now() + 10s;  // guards a hang only
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      if (g_calls.size() >= 4) break;
    }
    ASSERT_LT(Clock::now(), giveUp);
    std::this_thread::sleep_for(5ms);
  }
  thread.SetRunning(false);
  console::SetTickHandler(nullptr);
  // Five ticks fell due during the stall; at most the one the timer keeps pending comes
  // right after it.
  int burst = 0;
  for (const auto& t : g_calls) burst += (t >= g_stallEnd && t < g_stallEnd + 5ms);
  EXPECT_LE(burst, 1);
}

}  // namespace
