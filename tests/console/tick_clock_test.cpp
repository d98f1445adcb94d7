// The timer tick without a thread of its own: the ticks that are due are delivered by
// whoever is awake, each stamped with its own time, so its tones land where the tick
// fell; after a stall the ticks that fell due meanwhile are dropped, not burst.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/tick_clock.h"

namespace {

std::vector<std::int64_t> g_stamps;  // the tone time inside each tick delivered
void Record() { g_stamps.push_back(speaker::ToneMicros()); }

constexpr std::int64_t kStart = 5'000'000;
std::int64_t TickTime(int n) { return kStart + std::llround(n * console::kTickPeriodMicros); }

struct DeliveryCase {
  const char* name;
  std::vector<std::int64_t> wakes;  // microseconds after the start
  std::vector<int> ticks;           // the ticks delivered, by number (1 = the first)
};

class TickClockDelivery : public ::testing::TestWithParam<DeliveryCase> {
 protected:
  void SetUp() override {
    g_stamps.clear();
    console::SetTickHandler(&Record);
  }
  void TearDown() override { console::SetTickHandler(nullptr); }
};

TEST_P(TickClockDelivery, DeliversTheTicksDueEachAtItsOwnTime) {
  console::TickClock clock;
  clock.SetRunning(true, kStart);
  for (const std::int64_t w : GetParam().wakes) clock.Deliver(kStart + w);
  std::vector<std::int64_t> expected;
  for (const int n : GetParam().ticks) expected.push_back(TickTime(n));
  EXPECT_EQ(g_stamps, expected);
  EXPECT_GT(speaker::ToneMicros(), 0) << "outside a tick a tone belongs to the clock's now";
}

INSTANTIATE_TEST_SUITE_P(
    Wakes, TickClockDelivery,
    ::testing::Values(DeliveryCase{"EveryTenMilliseconds", {10000, 20000, 50000, 60000, 100000, 110000, 170000}, {1, 2, 3}},
                      DeliveryCase{"JustBeforeAndAfterATick", {54900, 54950}, {1}},
                      DeliveryCase{"TwoDueAtOnce", {120000}, {1, 2}},
                      // 1 s asleep: 18 ticks fell due, only the last two come.
                      DeliveryCase{"AfterAStall", {30000, 1000000, 1010000, 1050000}, {17, 18, 19}},
                      DeliveryCase{"NoneDueYet", {0, 54000}, {}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(TickClock, NoTickAfterItIsSwitchedOffAndCountsAfreshWhenOnAgain) {
  g_stamps.clear();
  console::SetTickHandler(&Record);
  console::TickClock clock;
  clock.SetRunning(true, kStart);
  clock.Deliver(kStart + 60000);
  clock.SetRunning(false, kStart + 70000);
  clock.Deliver(kStart + 500000);
  EXPECT_EQ(g_stamps, (std::vector<std::int64_t>{TickTime(1)}));
  clock.SetRunning(true, kStart + 1000000);
  clock.Deliver(kStart + 1060000);
  console::SetTickHandler(nullptr);
  EXPECT_EQ(g_stamps, (std::vector<std::int64_t>{TickTime(1), TickTime(1) + 1000000}));
}

}  // namespace
