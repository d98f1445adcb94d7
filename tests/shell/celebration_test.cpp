// The correct-answer celebration on the headless console's virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <functional>
#include <set>

#include "console/console.h"
#include "graphics/bitmap_font.h"
#include "graphics/graphics.h"
#include "shell/celebration.h"
#include "shell/graphics_setup.h"
#include "shell/sound/tune_player.h"
#include "tests/graphics/fakes.h"
#include "tests/support/headless_fixture.h"

namespace {

namespace gfx = graphics;

void SentinelTick() {}

files::StudySettings Words(std::string word, std::string prompt) {
  files::StudySettings s;
  s.correctWord = std::move(word);
  s.continuePrompt = std::move(prompt);
  return s;
}

const std::string kPrompt = "Press <ESC> to exit or <ENTER> to continue";

class Celebration : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    shell::InitTunePlayer();
    shell::InstallGraphicsDrivers();
    shell::InstallVectorFonts();
  }
  void TearDown() override {
    gfx::Close();
    HeadlessTest::TearDown();
  }
  // Graphics mode as the celebration sets it up, without the loop.
  static void EnterMode(int driver = gfx::kDetect, int mode = 0) {
    gfx::Initialize(driver, mode);
    ASSERT_EQ(gfx::LastResult(), gfx::kOk);
    gfx::SetMode(gfx::GetMode());
  }
  // The indices of the pixels the two texts light: those lit after a pass on a cleared
  // screen with two different seeds (so the pass's dot is not among them).
  static std::vector<std::size_t> TextPixels(std::string_view word, std::string_view prompt) {
    std::vector<std::uint8_t> lit[2];
    for (std::uint32_t seed : {1u, 2u}) {
      gfx::SetMode(gfx::GetMode());
      shell::CelebrationPass(word, prompt, seed).Run();
      lit[seed - 1] = gfx::Picture().Pixels();
    }
    gfx::SetMode(gfx::GetMode());
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < lit[0].size(); ++i)
      if (lit[0][i] && lit[1][i]) at.push_back(i);
    return at;
  }
  // What the dots alone do: the same generator and rule, in plain code.
  static std::vector<std::uint8_t> SimulateDots(std::uint32_t seed, int passes, int maxX, int maxY, int maxColour) {
    std::mt19937 rng(seed);
    auto random = [&rng](int n) { return static_cast<int>((static_cast<std::uint64_t>(rng()) * n) >> 32); };
    std::vector<std::uint8_t> px(static_cast<std::size_t>((maxX + 1) * (maxY + 1)));
    for (int i = 0; i < passes; ++i) {
      random(maxColour);  // the words' colour
      const int x = random(maxX), y = random(maxY), c = random(maxColour);
      auto& p = px[static_cast<std::size_t>(y * (maxX + 1) + x)];
      p = p != 0 ? 0 : static_cast<std::uint8_t>(c);
    }
    return px;
  }
};

TEST_F(Celebration, EndsInTextModeWithTheKeyStillWaiting) {
  console::WriteDirect(5, 10, "the question screen", 0x1E);
  const console::Screen before = console::GetScreen();
  console::SetTickHandler(&SentinelTick);
  console::SetCursorShape(console::CursorShape::Normal);
  console::SetTextAttr(0x4E);
  hb->AddKey('x', 500000);
  shell::Celebrate(Words("CORRECT", kPrompt));

  EXPECT_FALSE(gfx::Active());
  EXPECT_GE(console::MonotonicMicros(), 500000);
  EXPECT_LT(console::MonotonicMicros(), 510000);
  ASSERT_TRUE(console::KeyPressed());
  EXPECT_EQ(console::ReadKey(), 'x');
  EXPECT_EQ(console::GetTickHandler(), &SentinelTick);  // the vector that was there before
  ASSERT_FALSE(hb->Tones().empty());
  EXPECT_EQ(hb->Tones().back().hz, 0);  // the speaker silenced
  EXPECT_EQ(console::GetCursorShape(), console::CursorShape::Hidden);
  EXPECT_EQ(console::TextAttr() & 0x70, 0);
  EXPECT_TRUE(console::GetScreen() == before);  // graphics never touched the text screen
  const auto& v = shell::LastCelebration();
  EXPECT_EQ(v.lastGraphicsResult, gfx::kOk);
  EXPECT_EQ(v.graphDriver, gfx::kDriverEgaVga);
  EXPECT_EQ(v.graphMode, gfx::kEgaVgaHigh);
  EXPECT_EQ(v.maxX, 639);
  EXPECT_EQ(v.maxY, 479);
  EXPECT_EQ(v.centreX, 319);
  EXPECT_EQ(v.centreY, 239);
}

TEST_F(Celebration, TheTunePlaysFromTheTickAlsoWithEmptyTexts) {
  for (const auto& words : {Words("CORRECT", kPrompt), Words("", "")}) {
    SetUp();
    const std::int64_t startTick = hb->Ticks();
    hb->AddKey(13, 2100000);
    shell::Celebrate(words);
    // The first note after the opening rest: 290 Hz, 37 ticks after the start.
    const auto& tones = hb->Tones();
    auto first = std::find_if(tones.begin(), tones.end(), [](const auto& t) { return t.hz > 0; });
    ASSERT_NE(first, tones.end()) << words.correctWord;
    EXPECT_EQ(first->hz, 290);
    EXPECT_EQ(first->tick - startTick, 37);
    EXPECT_EQ(tones.back().hz, 0);
    EXPECT_EQ(console::GetTickHandler(), nullptr);
    EXPECT_EQ(console::ReadKey(), 13);
    if (words.correctWord.empty()) {
      // Only dots: at most one pixel lit a pass.
      const auto& px = gfx::Picture().Pixels();
      EXPECT_LE(std::count_if(px.begin(), px.end(), [](auto p) { return p != 0; }), 2100);
    }
    TearDown();
  }
}

TEST_F(Celebration, WordsTakeColoursOneToFifteenAndStayDrawn) {
  EnterMode();
  const auto text = TextPixels("CORRECT", kPrompt);
  ASSERT_GT(text.size(), 2000u);
  shell::CelebrationPass pass("CORRECT", kPrompt, 42);
  std::set<int> colours;
  for (int i = 0; i < 300; ++i) {
    pass.Run();
    const int c = gfx::GetColor();
    colours.insert(c);
    const auto& px = gfx::Picture().Pixels();
    const auto off = std::count_if(text.begin(), text.end(), [&](std::size_t k) { return px[k] != c; });
    ASSERT_LE(off, 1) << "pass " << i;  // only the dot of this pass may have darkened one
  }
  std::set<int> all;
  for (int c = 1; c <= 15; ++c) all.insert(c);
  EXPECT_EQ(colours, all);
}

TEST_F(Celebration, DotsFollowTheirRuleInColoursZeroToFourteen) {
  EnterMode();
  shell::CelebrationPass pass("", "", 99);
  const int passes = 20000;
  for (int i = 0; i < passes; ++i) pass.Run();
  const auto want = SimulateDots(99, passes, 639, 479, 15);
  EXPECT_TRUE(gfx::Picture().Pixels() == want);
  std::set<int> colours;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const int p = gfx::GetPixel(x, y);
      colours.insert(p);
      if (x == 639 || y == 479) {
        ASSERT_EQ(p, 0) << x << "," << y;  // never the last column or row
      }
    }
  std::set<int> all;
  for (int c = 0; c <= 14; ++c) all.insert(c);
  EXPECT_EQ(colours, all);
}

TEST_F(Celebration, OnTwoHundredLinesThePromptFallsBelowTheScreen) {
  EnterMode(gfx::kDriverEgaVga, gfx::kEgaVgaLow);
  shell::CelebrationPass pass("", kPrompt, 5);
  for (int i = 0; i < 50; ++i) pass.Run();
  EXPECT_TRUE(gfx::Picture().Pixels() == SimulateDots(5, 50, 639, 199, 15));
}

// A fingerprint of a fixed run: any change to the fonts, the sizes, the layout or the
// dots shows here. Renew it only for an intended change, after looking at the picture.
TEST_F(Celebration, AFixedRunDrawsTheSamePicture) {
  EnterMode();
  shell::CelebrationPass pass("CORRECT", kPrompt, 1234);
  for (int i = 0; i < 200; ++i) pass.Run();
  const std::uint64_t sum = gfx::Picture().Checksum();
  EXPECT_EQ(sum, 0x11393D2ABC7C1544ULL);
  if (sum != 0x11393D2ABC7C1544ULL) {
    // Leave the picture where a person can look at it.
    const std::string path = testing::TempDir() + "celebration_fixed_run.ppm";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fprintf(f, "P6 640 480 255\n");
      for (auto p : gfx::Picture().Pixels()) {
        const auto& c = gfx::kStandardPalette[p];
        std::fputc(c.r, f), std::fputc(c.g, f), std::fputc(c.b, f);
      }
      std::fclose(f);
      ADD_FAILURE() << "the picture of this run is in " << path;
    }
  }
}

struct ScriptCase {
  const char* name;
  const char* word;
  const char* prompt;
  bool bitmapFont;  // whether the system's bitmap font is there
};

class CelebrationScripts : public Celebration, public testing::WithParamInterface<ScriptCase> {
 protected:
  void TearDown() override {
    gfx::UseBitmapFontFileForTests("");
    Celebration::TearDown();
  }
};

// A word in any script is drawn large and the prompt below it: Greek and Cyrillic in the
// faces' strokes, Japanese in bitmaps, or without the bitmap font in the face's letters and
// stand-ins; never a graphics error.
TEST_P(CelebrationScripts, DrawTheWordLargeAndThePromptBelowIt) {
  const ScriptCase& c = GetParam();
  if (!c.bitmapFont) gfx::UseBitmapFontFileForTests(testing::TempDir() + "no-such-font.hex");
  EnterMode();
  const auto word = TextPixels(c.word, "");
  const auto prompt = TextPixels("", c.prompt);
  EXPECT_EQ(gfx::LastResult(), gfx::kOk);
  EXPECT_GT(word.size(), 400u);
  EXPECT_GT(prompt.size(), 200u);
  // The word's letters stand more than twice as high as the prompt's, above it.
  const auto row = [](std::size_t i) { return static_cast<int>(i / 640); };
  EXPECT_GT(row(word.back()) - row(word.front()), 2 * (row(prompt.back()) - row(prompt.front())));
  EXPECT_LT(row(word.back()), row(prompt.front()));
}

INSTANTIATE_TEST_SUITE_P(
    Celebration, CelebrationScripts,
    testing::Values(ScriptCase{"GreekWordCyrillicPrompt", "Μπράβο", "Нажмите ENTER, чтобы продолжить", true},
                    ScriptCase{"JapaneseWordAndPrompt", "正解", "続けるには ENTER を押してください", true},
                    ScriptCase{"VietnameseWord", "Chính xác", "Nhấn ENTER để tiếp tục", true},
                    ScriptCase{"JapaneseWithoutTheBitmapFont", "正解", "続けるには ENTER", false}),
    [](const testing::TestParamInfo<ScriptCase>& param) { return std::string(param.param.name); });

// ---- the loop on the clock ----

// The headless console, counting how often the program sleeps, with something to do at
// a given moment of the virtual clock (a resize, a stop).
class ClockedTerminal : public graphics_testing::FakeTerminal {
 public:
  using FakeTerminal::FakeTerminal;
  void WaitUntil(std::int64_t deadline, bool wakeOnInput) override {
    ++waits;
    if (event && NowMicros() >= eventAt) {
      auto e = std::move(event);
      event = nullptr;
      e(*this);
    }
    FakeTerminal::WaitUntil(deadline, wakeOnInput);
  }
  int waits = 0;
  std::int64_t eventAt = 0;
  std::function<void(ClockedTerminal&)> event;
};

class CelebrationOnTheClock : public Celebration {
 protected:
  ClockedTerminal* UseTerminal(std::string term = "xterm-256color") {
    auto t = std::make_unique<ClockedTerminal>(graphics_testing::FakeTerminal::Setup{.term = std::move(term), .reply = "\x1b[?62c"});
    auto* p = t.get();
    hb = p;
    console::Init(std::move(t));
    return p;
  }
};

TEST_F(CelebrationOnTheClock, DrawsOnceAFrameAndSleepsBetween) {
  ClockedTerminal* t = UseTerminal();
  t->AddKey(13, 4000000);
  shell::Celebrate(Words("CORRECT", kPrompt));
  const auto& v = shell::LastCelebration();
  // 25 frames a second, each with the passes that fell due: 750 a second.
  EXPECT_NEAR(v.frames, 100, 2);
  EXPECT_NEAR(v.passes, 3000, 31);
  EXPECT_NEAR(gfx::Stats().frames, 100, 2);
  // One sleep a frame; no waiting a millisecond at a time.
  EXPECT_LE(t->waits, v.frames + 3);
  // The picture is the one the passes one at a time leave.
  const auto batched = gfx::Picture().Checksum();
  console::Init(std::make_unique<console::HeadlessBackend>());
  EnterMode();
  shell::CelebrationPass one("CORRECT", kPrompt, v.seed);
  for (long i = 0; i < v.passes; ++i) one.Run();
  EXPECT_EQ(gfx::Picture().Checksum(), batched);
}

TEST_F(CelebrationOnTheClock, AfterAStopTheDotsGoOnAtTheirPace) {
  ClockedTerminal* t = UseTerminal();
  t->eventAt = 1000000;
  t->event = [](ClockedTerminal& term) { term.AdvanceMicros(60000000); };  // stopped for a minute
  t->AddKey(13, 62000000);
  shell::Celebrate(Words("CORRECT", kPrompt));
  const auto& v = shell::LastCelebration();
  // Two seconds of passes, and at most a few frames' worth for the minute away.
  EXPECT_GE(v.passes, 1480);
  EXPECT_LE(v.passes, 1500 + 4 * 30);
}

struct ResetCase {
  const char* what;
  int cols, rows;  // the size after it
};
void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.what; }

class CelebrationResets : public CelebrationOnTheClock, public testing::WithParamInterface<ResetCase> {};

TEST_P(CelebrationResets, ShowTheWholePictureAgainAtOnce) {
  const ResetCase& c = GetParam();
  ClockedTerminal* t = UseTerminal();
  std::size_t mark = 0;
  t->eventAt = 500000;
  t->event = [&](ClockedTerminal& term) {
    mark = term.written.size();
    term.Resize(c.cols, c.rows);
  };
  t->AddKey(13, 1000000);
  shell::Celebrate(Words("CORRECT", kPrompt));
  ASSERT_GT(mark, 0u);
  const std::string after = t->written.substr(mark);
  // The next frame hides the cursor again, clears, and paints every cell of the new size.
  const std::size_t clear = after.find("\x1b[?25l\x1b[0m\x1b[40m\x1b[2J");
  ASSERT_NE(clear, std::string::npos);
  EXPECT_LT(after.find("\x1b[?2026h"), clear);  // in the first frame after it
  EXPECT_LT(clear, 100u);
  const std::string last = "\x1b[" + std::to_string(c.rows) + ";1H";
  EXPECT_NE(after.find(last), std::string::npos) << "row " << c.rows << " painted";
  EXPECT_EQ(after.find("\x1b[" + std::to_string(c.rows + 1) + ";1H"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Terminal, CelebrationResets,
                         testing::Values(ResetCase{"resized_larger", 100, 30}, ResetCase{"resized_smaller", 60, 20},
                                         ResetCase{"continued_after_a_stop", 80, 25}),
                         [](const auto& param) { return std::string(param.param.what); });

// ---- failures ----

TEST_F(Celebration, NoGraphicsEndsTheProgramWithTheTwoLines) {
  struct Case {
    const char* what;
    bool pictures, drivers;
    const char* message;
  } cases[] = {
      {"no way to show pixels", false, true, "Graphics Error: Graphics hardware not detected\nProgam Aborted\n"},
      {"drivers not installed", true, false, "Graphics Error: Graphics driver not found\nProgam Aborted\n"},
  };
  for (const auto& c : cases) {
    if (!c.pictures) console::Init(std::make_unique<graphics_testing::NoPictureBackend>());
    if (!c.drivers) gfx::ForgetInstalled();
    console::SetTickHandler(&SentinelTick);
    try {
      shell::Celebrate(Words("CORRECT", kPrompt));
      ADD_FAILURE() << c.what << ": returned";
    } catch (const console::ProgramExit& e) {
      EXPECT_EQ(e.code, 1) << c.what;
      EXPECT_EQ(e.message, c.message) << c.what;
      EXPECT_FALSE(e.toStderr);
    }
    EXPECT_NE(shell::LastCelebration().lastGraphicsResult, gfx::kOk);
    EXPECT_EQ(console::GetTickHandler(), &SentinelTick) << c.what;  // the tune never started
    EXPECT_FALSE(gfx::Active());
    SetUp();
  }
}

TEST_F(Celebration, InstallingStopsAtTheFirstItemThatFails) {
  struct Case {
    std::vector<std::string_view> names;
    int (*install)(std::string_view);
    const char* message;
  } cases[] = {
      {{"EGAVGA", "VGA256", "HERC"}, gfx::InstallDriver, "\nVGA256 : Graphics driver not found\n"},
      {{"TRIPLEX", "WIDE", "BOLD"}, gfx::InstallFont, "\nWIDE : Font not found\n"},
  };
  for (const auto& c : cases) {
    gfx::ForgetInstalled();
    try {
      shell::InstallEach(c.names, c.install);
      ADD_FAILURE() << "returned";
    } catch (const console::ProgramExit& e) {
      EXPECT_EQ(e.code, 1);
      EXPECT_EQ(e.message, c.message);
    }
  }
  EXPECT_FALSE(gfx::DriverInstalled(gfx::kDriverHercules));  // nothing after the failure
  EXPECT_TRUE(gfx::FontInstalled(gfx::kTriplexFont));
  shell::InstallGraphicsDrivers();
  shell::InstallVectorFonts();
  for (int d = 1; d <= 5; ++d) EXPECT_TRUE(gfx::DriverInstalled(d));
  for (int f = 1; f <= 4; ++f) EXPECT_TRUE(gfx::FontInstalled(f));
}

TEST_F(Celebration, OnATerminalTheTextScreenIsGivenBack) {
  auto t = std::make_unique<graphics_testing::FakeTerminal>(graphics_testing::FakeTerminal::Setup{.reply = "\x1b[?62c"});
  auto* term = t.get();
  hb = t.get();
  console::Init(std::move(t));
  hb->AddKey(27, 1000000);
  shell::Celebrate(Words("CORRECT", kPrompt));
  EXPECT_EQ(term->suspends, (std::vector<bool>{true, false}));
  EXPECT_TRUE(term->written.ends_with("\x1b[0m\x1b[2J\x1b[H"));  // no block left on the terminal
  const auto s = gfx::Stats();
  EXPECT_EQ(s.method, gfx::Method::Quadrants);
  EXPECT_GE(s.frames, 20);
  EXPECT_LE(s.frames, 27);
  EXPECT_EQ(console::ReadKey(), 27);
}

}  // namespace
