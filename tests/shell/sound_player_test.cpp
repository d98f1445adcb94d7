// The tune player on the virtual clock: notes start and end on the ticks their durations
// say, passes restart with the opening rest, and the callers' protocol leaves the tick
// handler as it found it.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "console/console.h"
#include "shell/sound/background_tune.h"
#include "shell/sound/sound_tables.h"
#include "shell/sound/tune_player.h"
#include "tests/support/headless_fixture.h"

namespace {

using console::HeadlessBackend;
using shell::TuneNote;

struct Heard {
  std::int64_t tick;
  int hz;
  bool operator==(const Heard&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Heard& h) { return os << "{tick " << h.tick << ", " << h.hz << " Hz}"; }

class TunePlayerTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    shell::InitTunePlayer();
  }
  // Lets n timer ticks pass.
  void RunTicks(std::int64_t n) {
    const std::int64_t target = hb->Ticks() + n;
    while (hb->Ticks() < target) hb->AdvanceMicros(1000);
  }
  std::vector<Heard> Audible() const {
    std::vector<Heard> out;
    for (const auto& t : hb->Tones())
      if (t.hz > 0) out.push_back({t.tick, t.hz});
    return out;
  }
  // Where the tune's notes should sound when it starts on the tick after tick `start`.
  static std::vector<Heard> Expected(const TuneNote* tune, std::int64_t start, int passes, int tempo = 1) {
    std::vector<Heard> out;
    std::int64_t tick = start + 1;
    for (int p = 0; p < passes; ++p) {
      for (const TuneNote* n = tune; n->duration != 0; ++n) {
        if (n->pitch != 0) out.push_back({tick, n->pitch * 10});
        tick += n->duration * tempo;
      }
    }
    return out;
  }
  // The tick on which the last silence came.
  std::int64_t LastSilenceTick() const {
    std::int64_t t = -1;
    for (const auto& e : hb->Tones())
      if (e.hz == 0) t = e.tick;
    return t;
  }
};

TEST_F(TunePlayerTest, CelebrationTuneOncePlaysEveryNoteOnItsTick) {
  shell::BackgroundTune tune;
  tune.Start(shell::CelebrationTune, 1);
  RunTicks(900);
  const auto heard = Audible();
  ASSERT_FALSE(heard.empty());
  // The opening rest fills ticks 1 to 36; the first note sounds 37 ticks after the start.
  EXPECT_EQ(heard.front(), (Heard{37, 290}));
  EXPECT_EQ(heard, Expected(shell::CelebrationTune, 0, 1));
  // Silent for good 829 ticks after the start.
  EXPECT_EQ(hb->Tones().back().hz, 0);
  EXPECT_EQ(LastSilenceTick(), 829);
  EXPECT_LT(heard.back().tick, 829);
  EXPECT_FALSE(shell::tunePlayer.playing.load());
}

TEST_F(TunePlayerTest, ExitTuneTwiceRestartsWithTheSameOpeningRest) {
  shell::BackgroundTune tune;
  tune.Start(shell::ExitTune, 2);
  RunTicks(1700);
  const auto heard = Audible();
  EXPECT_EQ(heard, Expected(shell::ExitTune, 0, 2));
  // Pass one: 36 + 4 ticks of rest, then 740 Hz; pass two starts on tick 793 the same way.
  ASSERT_EQ(heard.size(), 2 * (shell::kExitTuneNotes - 7));
  EXPECT_EQ(heard.front(), (Heard{41, 740}));
  const Heard secondPass = heard[heard.size() / 2];
  EXPECT_EQ(secondPass, (Heard{793 + 40, 740}));
  bool silentAtRestart = false;
  for (const auto& t : hb->Tones()) silentAtRestart |= (t.tick == 793 && t.hz == 0);
  EXPECT_TRUE(silentAtRestart);
  EXPECT_EQ(LastSilenceTick(), 1 + 2 * 792);
}

struct PassCase {
  std::int16_t passes;
  int times;
};

class TunePasses : public TunePlayerTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(TunePasses, PlaysTheTuneThatManyTimes) {
  static const TuneNote kTune[] = {{2, 44}, {1, 0}, {3, 50}, {0, 0}};
  shell::BackgroundTune tune;
  tune.Start(kTune, GetParam().passes);
  RunTicks(100);
  EXPECT_EQ(Audible(), Expected(kTune, 0, GetParam().times));
  EXPECT_FALSE(shell::tunePlayer.playing.load());
}

INSTANTIATE_TEST_SUITE_P(Counts, TunePasses,
                         ::testing::Values(PassCase{1, 1}, PassCase{2, 2}, PassCase{3, 3}, PassCase{0, 1},
                                           PassCase{-1, 1},
                                           PassCase{std::numeric_limits<std::int16_t>::min(), 1}),
                         [](const auto& p) {
                           const int n = p.param.passes;
                           return "Passes" + (n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n));
                         });

struct TempoCase {
  std::uint8_t duration, tempo;
  bool endsThere;  // duration x tempo is a multiple of 256
};

class TuneCounter : public TunePlayerTest, public ::testing::WithParamInterface<TempoCase> {};

TEST_P(TuneCounter, NoteLengthIsTakenModulo256) {
  const TempoCase c = GetParam();
  const TuneNote tune[] = {{1, 44}, {c.duration, 50}, {1, 60}, {0, 0}};
  // Installed by hand, for a tempo other than 1.
  console::SetTickHandler(&shell::TuneTick);
  shell::StartTune(tune, 1, c.tempo);
  RunTicks(600);
  console::SetTickHandler(nullptr);
  const int t = c.tempo;
  if (c.endsThere) {
    // The note counts as the end of the tune: nothing after the first note.
    EXPECT_EQ(Audible(), (std::vector<Heard>{{1, 440}}));
    EXPECT_EQ(LastSilenceTick(), 1 + t);
  } else {
    const int wrapped = (c.duration * t) % 256;
    EXPECT_EQ(Audible(), (std::vector<Heard>{{1, 440}, {1 + t, 500}, {1 + t + wrapped, 600}}));
  }
  EXPECT_FALSE(shell::tunePlayer.playing.load());
}

INSTANTIATE_TEST_SUITE_P(Products, TuneCounter,
                         ::testing::Values(TempoCase{128, 2, true}, TempoCase{64, 4, true}, TempoCase{32, 8, true},
                                           TempoCase{129, 2, false}, TempoCase{100, 2, false}),
                         [](const auto& p) {
                           const TempoCase& c = p.param;
                           return "Duration" + std::to_string(c.duration) + "Tempo" + std::to_string(c.tempo);
                         });

void CountingHandler();
int g_counted = 0;
void CountingHandler() { ++g_counted; }

TEST_F(TunePlayerTest, ProtocolRestoresTheHandlerAndSilences) {
  console::SetTickHandler(&CountingHandler);
  RunTicks(3);
  g_counted = 0;
  {
    shell::BackgroundTune tune;
    tune.Start(shell::CelebrationTune, 1);
    EXPECT_EQ(console::GetTickHandler(), &shell::TuneTick);
    RunTicks(60);
    EXPECT_EQ(g_counted, 0);  // while the player is installed it alone gets the tick
    ASSERT_FALSE(Audible().empty());
    tune.Stop();
    EXPECT_EQ(console::GetTickHandler(), &CountingHandler);
    EXPECT_EQ(hb->Tones().back().hz, 0);
    tune.Stop();  // a second Stop changes nothing
    EXPECT_EQ(console::GetTickHandler(), &CountingHandler);
  }
  RunTicks(5);
  EXPECT_EQ(g_counted, 5);
  console::SetTickHandler(nullptr);
}

TEST_F(TunePlayerTest, StoppedDuringTheOpeningRestNothingIsHeard) {
  {
    shell::BackgroundTune tune;
    tune.Start(shell::ExitTune, 2);
    RunTicks(30);
  }  // left early, the way Enter during the first two seconds leaves the exit screen
  EXPECT_EQ(console::GetTickHandler(), nullptr);
  EXPECT_FALSE(hb->Ticking());
  RunTicks(100);
  EXPECT_TRUE(Audible().empty());
}

TEST_F(TunePlayerTest, ATuneStoppedMidwayStartsAfreshNextTime) {
  shell::BackgroundTune tune;
  tune.Start(shell::CelebrationTune, 1);
  RunTicks(100);
  tune.Stop();
  EXPECT_FALSE(shell::tunePlayer.playing.load()) << "stopped, the player is idle";
  hb->ClearTones();
  const std::int64_t start = hb->Ticks();
  tune.Start(shell::CelebrationTune, 1);
  RunTicks(900);
  EXPECT_EQ(Audible(), Expected(shell::CelebrationTune, start, 1));
}

}  // namespace
