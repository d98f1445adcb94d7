// The graphics layer's operations over the headless console and a fake terminal:
// installing, initialising with detection, the result codes, pixels, modes, and the
// steady pace of frames on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "console/console.h"
#include "graphics/detect.h"
#include "graphics/graphics.h"
#include "tests/graphics/fakes.h"
#include "tests/support/headless_fixture.h"

namespace {

namespace gfx = graphics;
using graphics_testing::FakeTerminal;
using graphics_testing::kDa1Plain;
using graphics_testing::kDa1Sixel;
using graphics_testing::kKittyOk;
using testing_support::ScopedEnv;

// Every test starts from the full set: earlier installs are forgotten, then all five drivers and
// four fonts are installed, so Initialize can find any of them.
class GraphicsLayer : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    gfx::ForgetInstalled();
    for (auto d : {"AT&T", "CGA", "EGAVGA", "HERC", "PC3270"}) gfx::InstallDriver(d);
    for (auto f : {"GOTHIC", "SANSSERIF", "SMALL", "TRIPLEX"}) gfx::InstallFont(f);
  }
  void TearDown() override {
    gfx::Close();
    HeadlessTest::TearDown();
  }
  // Initializes with detection and returns the result code that Initialize left.
  static int Detect() {
    int d = gfx::kDetect, m = 0;
    gfx::Initialize(d, m, "");
    return gfx::LastResult();
  }
  // The raw pointer is taken before console::Init takes ownership, and it stays usable while the
  // console keeps that backend.
  FakeTerminal* UseTerminal(FakeTerminal::Setup s) {
    auto t = std::make_unique<FakeTerminal>(std::move(s));
    FakeTerminal* p = t.get();
    hb = t.get();
    console::Init(std::move(t));
    return p;
  }
};

// Names must match exactly, case included, so "egavga" is not found. A known name returns its
// number and leaves kOk; an unknown one returns a negative code, which LastResult also keeps.
TEST_F(GraphicsLayer, InstallingKnowsTheBuiltInNamesOnly) {
  gfx::ForgetInstalled();
  struct Case {
    const char* name;
    int (*install)(std::string_view);
    int expect;
  } cases[] = {
      {"AT&T", gfx::InstallDriver, gfx::kDriverAtt},   {"CGA", gfx::InstallDriver, gfx::kDriverCga},
      {"EGAVGA", gfx::InstallDriver, gfx::kDriverEgaVga}, {"HERC", gfx::InstallDriver, gfx::kDriverHercules},
      {"PC3270", gfx::InstallDriver, gfx::kDriverPc3270}, {"VGA256", gfx::InstallDriver, gfx::kDriverNotFound},
      {"egavga", gfx::InstallDriver, gfx::kDriverNotFound}, {"TRIPLEX", gfx::InstallFont, gfx::kTriplexFont},
      {"SMALL", gfx::InstallFont, gfx::kSmallFont},     {"SANSSERIF", gfx::InstallFont, gfx::kSansSerifFont},
      {"GOTHIC", gfx::InstallFont, gfx::kGothicFont},   {"WIDE", gfx::InstallFont, gfx::kFontNotFound},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.install(c.name), c.expect) << c.name;
    EXPECT_EQ(gfx::LastResult(), c.expect < 0 ? c.expect : gfx::kOk) << c.name;
  }
  // The failed names in between undo none of the earlier installs.
  for (int d = 1; d <= 5; ++d) EXPECT_TRUE(gfx::DriverInstalled(d));
  for (int f = 1; f <= 4; ++f) EXPECT_TRUE(gfx::FontInstalled(f));
}

// On the headless backend, detection settles on EGA/VGA high mode: 640 x 480 with colours 0 to 15,
// and a drawing colour that starts at 15. The picture's checksum equals a fresh blank
// framebuffer's.
TEST_F(GraphicsLayer, DetectionPicksTheVgaModeAndClearsThePicture) {
  int d = gfx::kDetect, m = 0;
  gfx::Initialize(d, m, "");
  ASSERT_EQ(gfx::LastResult(), gfx::kOk);
  EXPECT_EQ(d, gfx::kDriverEgaVga);
  EXPECT_EQ(m, gfx::kEgaVgaHigh);
  EXPECT_TRUE(gfx::Active());
  EXPECT_EQ(gfx::MaxX(), 639);
  EXPECT_EQ(gfx::MaxY(), 479);
  EXPECT_EQ(gfx::MaxColor(), 15);
  EXPECT_EQ(gfx::GetColor(), 15);
  EXPECT_EQ(gfx::Stats().method, gfx::Method::None);  // headless: the picture stays in memory
  EXPECT_EQ(gfx::Picture().Checksum(), gfx::Framebuffer(640, 480).Checksum());
}

// Each failure leaves its code, the message for that code, and the layer inactive.
TEST_F(GraphicsLayer, FailuresLeaveTheirResultAndMessage) {
  struct Case {
    const char* what;
    int driver, mode;
    bool installed;
    int expect;
    const char* message;
  } cases[] = {
      {"detect, driver not installed", gfx::kDetect, 0, false, gfx::kDriverNotFound, "Graphics driver not found"},
      {"driver number unknown", 9, 0, true, gfx::kInvalidDriver, "Invalid graphics driver"},
      {"mode past the driver's", gfx::kDriverEgaVga, 3, true, gfx::kInvalidMode, "Invalid graphics mode for the driver"},
  };
  for (const auto& c : cases) {
    // Forgetting the installs leaves detection with no driver to find.
    if (!c.installed) gfx::ForgetInstalled();
    int d = c.driver, m = c.mode;
    gfx::Initialize(d, m);
    EXPECT_EQ(gfx::LastResult(), c.expect) << c.what;
    EXPECT_EQ(gfx::ResultMessage(gfx::LastResult()), c.message) << c.what;
    EXPECT_FALSE(gfx::Active()) << c.what;
    // Runs the fixture's set-up again, which reinstalls everything for the next case.
    SetUp();
  }
  EXPECT_EQ(gfx::ResultMessage(gfx::kNotDetected), "Graphics hardware not detected");
}

// A backend with no way to show pixels and a terminal named "dumb" both give kNotDetected.
TEST_F(GraphicsLayer, NoWayToShowPixelsIsHardwareNotDetected) {
  console::Init(std::make_unique<graphics_testing::NoPictureBackend>());
  EXPECT_EQ(Detect(), gfx::kNotDetected);
  UseTerminal({.term = "dumb"});
  EXPECT_EQ(Detect(), gfx::kNotDetected);
  EXPECT_FALSE(gfx::Active());
}

// Points outside 0..639 are dropped when written and read back as 0. Colours keep their low four
// bits, so 31 becomes 15 and 20 becomes 4.
TEST_F(GraphicsLayer, PixelsAreClippedAndColoursMasked) {
  ASSERT_EQ(Detect(), gfx::kOk);
  gfx::PutPixel(10, 20, 12);
  gfx::PutPixel(639, 479, 31);  // colour numbers above the largest wrap round
  gfx::PutPixel(-1, 5, 9);
  gfx::PutPixel(640, 5, 9);
  EXPECT_EQ(gfx::GetPixel(10, 20), 12);
  EXPECT_EQ(gfx::GetPixel(639, 479), 15);
  EXPECT_EQ(gfx::GetPixel(-1, 5), 0);
  EXPECT_EQ(gfx::GetPixel(640, 5), 0);
  gfx::SetColor(20);
  EXPECT_EQ(gfx::GetColor(), 4);
}

// Switching to low mode (200 rows) clears the picture and sets the colour back to 15. The invalid
// mode 7 fails with kInvalidMode and leaves low mode as it was.
TEST_F(GraphicsLayer, SetModeClearsAndRestoresTheDefaults) {
  ASSERT_EQ(Detect(), gfx::kOk);
  gfx::PutPixel(5, 5, 3);
  gfx::SetColor(2);
  gfx::SetMode(gfx::kEgaVgaLow);
  EXPECT_EQ(gfx::LastResult(), gfx::kOk);
  EXPECT_EQ(gfx::MaxY(), 199);
  EXPECT_EQ(gfx::GetPixel(5, 5), 0);
  EXPECT_EQ(gfx::GetColor(), 15);
  gfx::SetMode(7);
  EXPECT_EQ(gfx::LastResult(), gfx::kInvalidMode);
  EXPECT_EQ(gfx::MaxY(), 199);
}

// Each case runs its own Initialize, and the Close after each one lets the next start afresh.
TEST_F(GraphicsLayer, OtherDriversHaveTheirOwnSizesAndColours) {
  struct Case {
    int driver, mode, maxX, maxY, maxColour;
  } cases[] = {
      {gfx::kDriverCga, 0, 319, 199, 3},      {gfx::kDriverCga, 4, 639, 199, 1},
      {gfx::kDriverHercules, 0, 719, 347, 1}, {gfx::kDriverAtt, 5, 639, 399, 1},
      {gfx::kDriverPc3270, 0, 719, 349, 1},   {gfx::kDriverEgaVga, gfx::kEgaVgaMed, 639, 349, 15},
  };
  for (const auto& c : cases) {
    int d = c.driver, m = c.mode;
    gfx::Initialize(d, m);
    ASSERT_EQ(gfx::LastResult(), gfx::kOk) << c.driver;
    EXPECT_EQ(gfx::MaxX(), c.maxX);
    EXPECT_EQ(gfx::MaxY(), c.maxY);
    EXPECT_EQ(gfx::MaxColor(), c.maxColour);
    gfx::Close();
  }
}

// A thousand 1 ms pauses make one second on the virtual clock. Getting 24 to 26 frames in that
// time means about 25 a second, despite the 2000 PutPixel calls.
TEST_F(GraphicsLayer, FramesComeAtASteadyPaceNeverPerDrawingCall) {
  ASSERT_EQ(Detect(), gfx::kOk);
  const int before = gfx::Stats().frames;
  // A second of drawing with a 1 ms pause between passes, as the celebration does.
  for (int i = 0; i < 1000; ++i) {
    gfx::PutPixel(i % 640, i / 640, 1 + i % 15);
    gfx::PutPixel(i % 640, 100, 2);
    console::Delay(1);
  }
  const int frames = gfx::Stats().frames - before;
  EXPECT_GE(frames, 24);
  EXPECT_LE(frames, 26);
  // The last changes go out with the next frame; after that there is nothing new to
  // show, and no frame comes however often the console flushes.
  console::Delay(50);
  // 50 ms later, exactly one more frame has gone out.
  EXPECT_EQ(gfx::Stats().frames - before, frames + 1);
  const int now = gfx::Stats().frames;
  // Two hundred further pauses with nothing changed bring no frame.
  for (int i = 0; i < 200; ++i) console::Delay(1);
  EXPECT_EQ(gfx::Stats().frames, now);
  // After the text screen is back, flushing shows no more frames.
  gfx::RestoreTextMode();
  gfx::PutPixel(1, 1, 1);
  console::Delay(100);
  EXPECT_EQ(gfx::Stats().frames, now);
  EXPECT_FALSE(gfx::Active());
}

// The terminal's suspend records trace the sequence: Detect suspends text (true), RestoreTextMode
// resumes it (false), SetMode suspends it again, and Close resumes it. The second Close records
// nothing.
TEST_F(GraphicsLayer, RestoreTextModeAndBackToGraphics) {
  FakeTerminal* t = UseTerminal({.reply = "\x1b[?62;22c"});
  ASSERT_EQ(Detect(), gfx::kOk);
  gfx::PutPixel(3, 3, 9);
  gfx::RestoreTextMode();
  EXPECT_EQ(t->suspends, (std::vector<bool>{true, false}));
  EXPECT_EQ(gfx::GetPixel(3, 3), 9);  // the picture is kept until Close
  gfx::SetMode(gfx::GetMode());        // graphics mode again, cleared
  EXPECT_TRUE(gfx::Active());
  EXPECT_EQ(gfx::GetPixel(3, 3), 0);
  gfx::Close();
  EXPECT_EQ(t->suspends, (std::vector<bool>{true, false, true, false}));
  gfx::Close();  // twice is harmless
  EXPECT_EQ(t->suspends.size(), 4u);
}

// The terminal starts at the default 80 x 25 cells over 800 x 500 pixels, which makes each cell 10
// x 20 pixels, and its DA1 reply names sixel.
TEST_F(GraphicsLayer, AResizeLaysTheSixelPictureOutForTheNewPixels) {
  FakeTerminal* t = UseTerminal({.reply = "\x1b[?63;4c", .pixelWidth = 800, .pixelHeight = 500});
  ASSERT_EQ(Detect(), gfx::kOk);
  ASSERT_EQ(gfx::Stats().method, gfx::Method::Sixel);
  gfx::PutPixel(320, 470, 12);  // near the bottom of the picture
  console::Delay(50);
  // Before the resize, no sequence begins at row 27, which is past the window's 25 rows.
  EXPECT_EQ(t->written.find("\x1b[27;"), std::string::npos);
  // Larger: 100 x 40 cells of 10 x 20 pixels. The picture is shown whole again, down to
  // the rows the larger window has.
  t->Resize(100, 40, 1000, 800);
  // Only what is written after the resize is examined.
  const std::size_t mark = t->written.size();
  console::Delay(50);
  const std::string after = t->written.substr(mark);
  // After the resize, the screen is cleared and the picture drawn again.
  EXPECT_NE(after.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(after.find("\x1b[38;"), std::string::npos);  // a band of the picture on row 38
  EXPECT_EQ(after.find("\x1b[40;"), std::string::npos);  // none on the last row
  gfx::PutPixel(320, 470, 10);
  const std::size_t mark2 = t->written.size();
  console::Delay(50);
  // Once the whole picture is shown, a one-pixel change costs under 2000 bytes.
  EXPECT_LT(t->written.size() - mark2, 2000u);  // and then only changes again
}

// ---- detection on a terminal ----

struct DetectCase {
  const char* what;
  FakeTerminal::Setup setup;
  gfx::Method method;
  bool kittyAsked = true;  // the APC questions are in the probe
  bool sixelSizeAsked = false;  // a second question for the sixel image's largest size
  const char* multiplexer = nullptr;  // $TMUX
};
// Lets failure messages name the case by its description.
void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.what; }

// The parameterised cases share GraphicsLayer's set-up and tear-down.
class Detection : public GraphicsLayer, public testing::WithParamInterface<DetectCase> {};

TEST_P(Detection, PicksTheBestMethodFromTheProbe) {
  const DetectCase& c = GetParam();
  std::optional<ScopedEnv> tmux;
  // $TMUX is set only when the case names one, for as long as tmux lives.
  if (c.multiplexer) tmux.emplace(std::initializer_list<std::pair<const char*, std::string>>{{"TMUX", c.multiplexer}});
  FakeTerminal* t = UseTerminal(c.setup);
  ASSERT_EQ(Detect(), gfx::kOk);
  EXPECT_EQ(gfx::Stats().method, c.method) << gfx::MethodName(gfx::Stats().method);
  // Detection sends one question, or a second one when it asks for the largest sixel size.
  ASSERT_EQ(t->queries.size(), c.sixelSizeAsked ? 2u : 1u);
  // The probe's timeout must be positive and no more than 200000.
  EXPECT_LE(t->queryTimeout, 200000);
  EXPECT_GT(t->queryTimeout, 0);
  for (const auto& q : t->queries) EXPECT_TRUE(q.ends_with("\x1b[c"));  // DA1 last: every terminal answers it
  // An APC string is printed by the Linux console and taken for the pane's title by
  // tmux and screen: they are not asked the kitty questions.
  EXPECT_EQ(t->queries[0].find("\x1b_") != std::string::npos, c.kittyAsked);
  if (c.sixelSizeAsked) {
    EXPECT_EQ(t->queries[1], "\x1b[?2;1;0S\x1b[c");
  }
  // Detection suspends text exactly once and writes something to the terminal.
  EXPECT_EQ(t->suspends, std::vector<bool>{true});
  EXPECT_FALSE(t->written.empty());
}

// In these cases, sixel is chosen only where a pixel size is known and the terminal has colour;
// otherwise quadrants are used. tmux and screen are recognised by TERM or by $TMUX and are never
// asked the kitty questions, yet one that reports sixel still gets sixel. The Linux console gets
// half blocks.
INSTANTIATE_TEST_SUITE_P(
    Terminals, Detection,
    testing::Values(
        DetectCase{"kitty", {.reply = kKittyOk + kDa1Plain, .pixelWidth = 800, .pixelHeight = 500}, gfx::Method::Kitty},
        DetectCase{"kitty without pixel size", {.reply = kKittyOk + kDa1Plain}, gfx::Method::Kitty},
        DetectCase{"sixel with pixel size", {.reply = kDa1Sixel, .pixelWidth = 484, .pixelHeight = 329},
                   gfx::Method::Sixel, true, true},
        DetectCase{"sixel, cell size from the reply", {.reply = "\x1b[6;20;10t" + kDa1Sixel}, gfx::Method::Sixel, true, true},
        DetectCase{"sixel, text area from the reply", {.reply = "\x1b[4;500;800t" + kDa1Sixel}, gfx::Method::Sixel, true,
                   true},
        DetectCase{"sixel but no pixel size anywhere", {.reply = kDa1Sixel}, gfx::Method::Quadrants, true, true},
        DetectCase{"no sixel", {.reply = kDa1Plain, .pixelWidth = 800, .pixelHeight = 500}, gfx::Method::Quadrants},
        DetectCase{"no answer at all", {.reply = ""}, gfx::Method::Quadrants},
        DetectCase{"answer in one byte pieces", {.reply = kKittyOk + kDa1Plain, .chunk = 1}, gfx::Method::Kitty},
        DetectCase{"monochrome sixel terminal",
                   {.reply = kDa1Sixel, .pixelWidth = 484, .pixelHeight = 329, .colour = false},
                   gfx::Method::Quadrants, true, true},
        DetectCase{"linux console", {.term = "linux", .reply = "\x1b[?6c"}, gfx::Method::HalfBlocks, false},
        DetectCase{"tmux", {.term = "tmux-256color", .reply = "\x1b[?1;2c"}, gfx::Method::Quadrants, false},
        DetectCase{"screen", {.term = "screen", .reply = "\x1b[?1;2c"}, gfx::Method::Quadrants, false},
        DetectCase{"tmux with an xterm TERM", {.reply = "\x1b[?1;2c"}, gfx::Method::Quadrants, false, false,
                   "/tmp/tmux-0/default,1,0"},
        DetectCase{"tmux showing sixel",
                   {.term = "tmux-256color", .reply = "\x1b[4;500;800t" + kDa1Sixel},
                   gfx::Method::Sixel, false, true}),
    [](const auto& param) { return graphics_testing::CaseName(param.param.what); });

}  // namespace
