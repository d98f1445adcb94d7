// A tick handler may remove itself (a tune that ends, a countdown that is over): the tick
// that runs it is its last, the tick source stops, and the next handler installed ticks
// as usual. Both tick sources: the headless console's virtual ticks, and the real tick
// (TickClock) as a terminal's sound output drives it, here on the virtual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/forwarding_backend.h"
#include "console/headless.h"
#include "console/tick_clock.h"

namespace {

int g_selfRemoving = 0;  // ticks taken by the handler that removes itself
int g_counted = 0;       // ticks taken by the handler installed after it

void RemovesItself() {
  ++g_selfRemoving;
  console::SetTickHandler(nullptr);
}
void Counts() { ++g_counted; }

// The real tick as the terminal's sound output runs it: switched with the handler,
// delivered when the program wakes.
class RealTickBackend : public console::ForwardingBackend {
 public:
  RealTickBackend(console::HeadlessBackend* clock, console::TickClock* ticks)
      : ForwardingBackend(std::unique_ptr<console::Backend>(clock)), clock_(clock), ticks_(ticks) {}
  void SetTicking(bool on) override { ticks_->SetRunning(on, clock_->NowMicros()); }

 private:
  console::HeadlessBackend* clock_;
  console::TickClock* ticks_;
};

struct Source {
  const char* name;
  bool real;  // the TickClock, else the headless console's own ticks
};
void PrintTo(const Source& s, std::ostream* os) { *os << s.name; }

class SelfRemovingTick : public ::testing::TestWithParam<Source> {
 protected:
  void SetUp() override {
    g_selfRemoving = g_counted = 0;
    clock_ = new console::HeadlessBackend();
    if (GetParam().real) {
      console::Init(std::make_unique<RealTickBackend>(clock_, &ticks_));
    } else {
      console::Init(std::unique_ptr<console::Backend>(clock_));
    }
  }
  void TearDown() override { console::Init(nullptr); }

  // Moves the virtual time on; the real tick delivers what fell due, as a wake-up does.
  void Advance(std::int64_t micros) {
    clock_->AdvanceMicros(micros);
    if (GetParam().real) ticks_.Deliver(clock_->NowMicros());
  }
  bool Ticking() const { return GetParam().real ? ticks_.Running() : clock_->Ticking(); }

  console::HeadlessBackend* clock_ = nullptr;  // owned by the console
  console::TickClock ticks_;
};

TEST_P(SelfRemovingTick, ItsTickIsItsLastAndTheNextHandlerTicks) {
  console::SetTickHandler(&RemovesItself);
  Advance(200'000);  // three ticks fell due
  EXPECT_EQ(g_selfRemoving, 1);
  EXPECT_EQ(console::GetTickHandler(), nullptr);
  EXPECT_FALSE(Ticking());
  Advance(1'000'000);
  EXPECT_EQ(g_selfRemoving, 1);

  console::SetTickHandler(&Counts);
  EXPECT_TRUE(Ticking());
  Advance(120'000);
  console::SetTickHandler(nullptr);
  EXPECT_GT(g_counted, 0);
  EXPECT_EQ(g_selfRemoving, 1);
}

INSTANTIATE_TEST_SUITE_P(Sources, SelfRemovingTick,
                         ::testing::Values(Source{"HeadlessTicks", false}, Source{"RealTick", true}),
                         [](const ::testing::TestParamInfo<Source>& i) { return std::string(i.param.name); });

// A tick's tone belongs to the tune on the tick, whichever thread delivers the tick: the
// audio device's, or the program's own as a wait ends, which may be unwinding to the end
// of the program at the time. The program's own tones are dropped on the way out.
int g_tickHz = 0;
void SoundsTheTickTone() { console::Sound(g_tickHz); }

TEST(TickTone, IsHeardWhileTheDeliveringThreadUnwinds) {
  auto* headless = new console::HeadlessBackend();
  console::Init(std::unique_ptr<console::Backend>(headless));
  console::SetTickHandler(&SoundsTheTickTone);
  struct OnTheWayOut {
    ~OnTheWayOut() {
      g_tickHz = 440;
      console::FireTick();
      console::Sound(880);
    }
  };
  try {
    OnTheWayOut unwinding;
    throw console::ProgramExit{130};
  } catch (const console::ProgramExit&) {
  }
  std::vector<int> heard;
  for (const auto& tone : headless->Tones()) heard.push_back(tone.hz);
  EXPECT_EQ(heard, std::vector<int>{440});
  console::Init(nullptr);
}

}  // namespace
