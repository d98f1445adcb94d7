// How often a screen that waits for a key wakes up by the clock, on the virtual clock:
// only the menu, for its clock; where no tone can be heard, the wrong-answer screen and the
// exit screen sleep until the key as well, and the siren still ends where a sweep would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "console/console.h"
#include "shell/exit_screen.h"
#include "shell/quiz.h"
#include "shell/screen_frame.h"
#include "shell/sound/sound_tables.h"
#include "shell/sound/sweep_effect.h"
#include "tests/shell/topic_editing_fixture.h"

namespace {

constexpr std::int64_t kSecond = 1'000'000;
constexpr std::int64_t kKeyAt = 60 * kSecond;   // the user answers after a minute
constexpr std::int64_t kSettled = 2 * kSecond;  // every opening animation is over by then

class Waiting : public shell_testing::TopicEditingTest {
 protected:
  Waiting() : TopicEditingTest({"MATH", "", "", "", "", ""}) {}
  void SetUp() override {
    TopicEditingTest::SetUp();
    dir.Put("MATH.DAT", testing_support::CrLf({"What is 7 x 8?", "54", "56", "58", "64", "B"}));
  }
  void NoSound() {
    console::HeadlessBackend::Options o;
    o.sound = false;
    Install(o);
  }
  // Timer wake-ups from kSettled until the key.
  long QuietWakeups() const {
    const auto& w = hb->TimerWakeups();
    return std::count_if(w.begin(), w.end(), [](std::int64_t t) { return t >= kSettled && t < kKeyAt; });
  }
};

struct ScreenCase {
  const char* name;
  console::KeyWord key;             // the key the user gives after a minute
  std::function<void()> screen;
  long wakeups;                     // by the clock, in the 58 seconds before the key
};

class WaitingScreen : public Waiting, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(WaitingScreen, WakesByTheClockOnlyForAClockOnScreen) {
  NoSound();
  hb->AddKey(GetParam().key, kKeyAt);
  RunUntilStarved(GetParam().screen);
  EXPECT_GE(hb->NowMicros(), kKeyAt) << "the screen did not wait for the key";
  EXPECT_EQ(QuietWakeups(), GetParam().wakeups);
  EXPECT_TRUE(hb->Tones().empty() || std::all_of(hb->Tones().begin(), hb->Tones().end(),
                                                  [](const auto& t) { return t.hz == 0; }))
      << "a tone was asked for where none can be heard";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WaitingScreen,
    ::testing::Values(
        ScreenCase{"MenuClock", 'x', [] { shell::WaitKeyWithClock(); }, 58},
        ScreenCase{"Question", console::key::kEsc,
                   [] {
                     shell::topicFlags[0] = true;
                     shell::RunQuiz();
                   },
                   0},
        ScreenCase{"WrongAnswer", console::key::kEnter, [] { shell::ShowWrongAnswerScreen("A"); }, 0},
        ScreenCase{"Editor", console::key::kEsc,
                   [] {
                     shell::topicFlags[0] = true;
                     shell::RunEditing();
                   },
                   0},
        ScreenCase{"ExitScreenWithItsTune", console::key::kEnter, [] { shell::ShowExitScreen(); }, 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The siren where no tone is heard keeps the time it has where one is: the key ends the
// screen when the sweep under way ends (a sweep is 90 ms).
struct SirenCase {
  const char* name;
  std::int64_t keyAt;
  std::int64_t endsAt;
};

class SilentSiren : public Waiting, public ::testing::WithParamInterface<SirenCase> {};

TEST_P(SilentSiren, EndsWhereTheSweepWouldHaveEnded) {
  ASSERT_EQ(shell::SweepEffectMillis(shell::Siren), 90);
  for (const bool sound : {true, false}) {
    if (sound) {
      Install(console::HeadlessBackend::Options{});
    } else {
      NoSound();
    }
    hb->AddKey(console::key::kEnter, GetParam().keyAt);
    shell::PlaySweepEffectUntilKey(shell::Siren);
    EXPECT_EQ(hb->NowMicros(), GetParam().endsAt) << (sound ? "heard" : "silent");
    EXPECT_TRUE(console::KeyPressed()) << "the key is left for the line input";
    if (!sound) {
      EXPECT_TRUE(hb->Tones().empty());
      // Asleep until the key; one wake-up at the end of the sweep under way.
      const std::vector<std::int64_t> once{GetParam().endsAt};
      EXPECT_EQ(hb->TimerWakeups(), GetParam().keyAt == GetParam().endsAt ? std::vector<std::int64_t>{} : once);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, SilentSiren,
                         ::testing::Values(SirenCase{"AlreadyWaiting", 0, 90'000},
                                           SirenCase{"DuringTheFirstSweep", 10'000, 90'000},
                                           SirenCase{"AtTheEndOfASweep", 180'000, 180'000},
                                           SirenCase{"AfterTenSeconds", 10 * kSecond, 10'080'000}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Where no tone is heard the question's bell rings the terminal's bell, on the same beat.
TEST_F(Waiting, TheQuestionsBellIsTheTerminalsBellWhereNoToneIsHeard) {
  NoSound();
  hb->AddKey(console::key::kEsc, kKeyAt);
  shell::topicFlags[0] = true;
  RunUntilStarved([] { shell::RunQuiz(); });
  EXPECT_EQ(hb->Bells(), 1);
  EXPECT_TRUE(hb->Tones().empty());
  EXPECT_EQ(hb->TimerWakeups().front(), 100'000) << "the bell's 100 ms are kept";
}

}  // namespace
