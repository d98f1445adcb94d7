// The three sound tables: every figure the program relies on, and that the tunes are
// made of real notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
#include <vector>

#include "shell/sound/sound_tables.h"

namespace shell {
void PrintTo(const TuneNote& n, std::ostream* os) { *os << "(" << int{n.duration} << ", " << int{n.pitch} << ")"; }
}  // namespace shell

namespace {

using shell::TuneNote;

struct TuneFigures {
  const char* name;
  const TuneNote* tune;
  std::size_t notes;  // without the end pair
  std::size_t bytes;
  int ticks;
  int lowest, highest;
  int rests;
  std::vector<TuneNote> head, tail;  // tail without the end pair
  std::set<int> offScale;            // pitches allowed off the rounded scale
};

void PrintTo(const TuneFigures& f, std::ostream* os) { *os << f.name; }

// A pitch in units of 10 Hz that is an equal-tempered note (A = 440 Hz) rounded to 10 Hz.
bool OnTheScale(int pitch) {
  for (int midi = 30; midi < 110; ++midi)
    if (std::lround(44.0 * std::pow(2.0, (midi - 69) / 12.0)) == pitch) return true;
  return false;
}

class TuneTable : public ::testing::TestWithParam<TuneFigures> {};

TEST_P(TuneTable, KeepsItsFigures) {
  const TuneFigures& f = GetParam();
  std::vector<TuneNote> notes(f.tune, f.tune + f.notes + 1);
  // Ended by (0, 0) at exactly its place, every other duration 1..255.
  EXPECT_EQ(notes.back(), (TuneNote{0, 0}));
  notes.pop_back();
  int ticks = 0, rests = 0, lowest = 1000, highest = 0;
  for (const TuneNote& n : notes) {
    ASSERT_GE(n.duration, 1);
    ticks += n.duration;
    if (n.pitch == 0) {
      ++rests;
    } else {
      lowest = std::min<int>(lowest, n.pitch);
      highest = std::max<int>(highest, n.pitch);
      EXPECT_TRUE(OnTheScale(n.pitch) || f.offScale.count(n.pitch)) << "pitch " << int{n.pitch};
    }
  }
  EXPECT_EQ(notes.size(), f.notes);
  EXPECT_EQ(ticks, f.ticks);
  EXPECT_EQ(rests, f.rests);
  EXPECT_EQ(lowest, f.lowest);
  EXPECT_EQ(highest, f.highest);
  EXPECT_EQ(std::vector<TuneNote>(notes.begin(), notes.begin() + static_cast<long>(f.head.size())), f.head);
  EXPECT_EQ(std::vector<TuneNote>(notes.end() - static_cast<long>(f.tail.size()), notes.end()), f.tail);
}

INSTANTIATE_TEST_SUITE_P(
    Tunes, TuneTable,
    ::testing::Values(
        TuneFigures{"CelebrationTune", shell::CelebrationTune, 205, 412, 828, 17, 70, 7,
                    {{36, 0}, {3, 29}, {1, 29}, {2, 29}, {2, 29}, {8, 35}, {4, 29}, {2, 29}, {2, 29}, {8, 44},
                     {3, 44}, {1, 44}},
                    {{2, 20}, {2, 29}, {2, 20}, {4, 29}, {4, 0}, {4, 29}, {4, 0}, {16, 29}},
                    {}},
        TuneFigures{"ExitTune", shell::ExitTune, 319, 640, 792, 19, 148, 7,
                    {{36, 0}, {4, 0}, {4, 74}, {4, 66}, {4, 59}, {4, 66}, {4, 59}, {4, 55}, {8, 49}, {4, 74},
                     {4, 66}, {4, 59}},
                    {{8, 35}, {8, 47}, {4, 0}, {4, 47}, {8, 47}, {8, 44}, {16, 44}, {16, 59}},
                    {19}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SoundTables, SizesAsStored) {
  EXPECT_EQ(sizeof(shell::CelebrationTune), 412u);
  EXPECT_EQ(sizeof(shell::ExitTune), 640u);
  EXPECT_EQ(sizeof(shell::Siren), 10u);
}

TEST(SoundTables, SirenIsOneStepAndTheEndWord) {
  EXPECT_EQ(std::vector<std::int16_t>(std::begin(shell::Siren), std::end(shell::Siren)),
            (std::vector<std::int16_t>{300, 100, 6, 15, 0}));
}

}  // namespace
