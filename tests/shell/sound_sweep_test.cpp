// Sweep effects on the virtual clock: each tone at its moment, then silence.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/console.h"
#include "shell/sound/sound_tables.h"
#include "shell/sound/sweep_effect.h"
#include "tests/support/headless_fixture.h"

namespace {

struct Tone {
  std::int64_t micros;
  int hz;
  bool operator==(const Tone&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Tone& t) { return os << "{" << t.micros << " us, " << t.hz << " Hz}"; }

class SweepTest : public testing_support::HeadlessTest {
 protected:
  std::vector<Tone> Played(std::initializer_list<std::int16_t> words) {
    const std::vector<std::int16_t> effect(words);
    return Played(shell::SweepEffect(effect));
  }
  std::vector<Tone> Played(shell::SweepEffect effect) {
    const std::int64_t start = console::MonotonicMicros();
    hb->ClearTones();
    shell::PlaySweepEffect(effect);
    std::vector<Tone> out;
    for (const auto& t : hb->Tones()) out.push_back({t.micros - start, t.hz});
    ended = console::MonotonicMicros() - start;
    return out;
  }
  std::int64_t ended = 0;
};

TEST_F(SweepTest, SirenOnceIsFifteenRisingTonesOf6msThenSilence) {
  std::vector<Tone> expected;
  for (int k = 0; k < 15; ++k) expected.push_back({6000 * k, 300 + 100 * k});
  expected.push_back({90000, 0});
  EXPECT_EQ(Played(shell::Siren), expected);
  EXPECT_EQ(ended, 90000);
}

TEST_F(SweepTest, SirenRepeatedWhoopsElevenTimesASecond) {
  int sweeps = 0;
  while (console::MonotonicMicros() < 1000000) {
    shell::PlaySweepEffect(shell::Siren);
    ++sweeps;
  }
  EXPECT_EQ(sweeps, 12);  // 90 ms each: the twelfth starts at 990 ms
}

TEST_F(SweepTest, NegativeStartFrequencyIsSilence) {
  const auto played = Played({-1, 0, 100, 5, 0});
  ASSERT_EQ(played.size(), 6u);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(played[k], (Tone{100000 * k, 0}));
  EXPECT_EQ(played.back(), (Tone{500000, 0}));
  EXPECT_EQ(ended, 500000);  // half a second of silence
}

TEST_F(SweepTest, StepsFollowEachOtherUntilTheEndWord) {
  EXPECT_EQ(Played({500, -100, 10, 3, 200, 50, 5, 2, 0, 999, 1, 1}),
            (std::vector<Tone>{{0, 500}, {10000, 400}, {20000, 300}, {30000, 200}, {35000, 250}, {40000, 0}}));
}

TEST_F(SweepTest, CountOfZeroOrLessPlaysNoTone) {
  EXPECT_EQ(Played({440, 10, 10, 0, 0}), (std::vector<Tone>{{0, 0}}));
  EXPECT_EQ(Played({440, 10, 10, -3, 0}), (std::vector<Tone>{{0, 0}}));
}

TEST_F(SweepTest, ATableWithoutItsEndWordEndsWhereItEnds) {
  EXPECT_EQ(Played({300, 100, 6, 2}), (std::vector<Tone>{{0, 300}, {6000, 400}, {12000, 0}}));
  EXPECT_EQ(Played({300, 100, 6, 1, 700}), (std::vector<Tone>{{0, 300}, {6000, 0}}));
}

}  // namespace
