// How fast frames go to a terminal, on the virtual clock: never more than one on its way
// (the next waits for the terminal's answer to the last), fewer frames for a terminal
// that answers slowly, going on for one that stops answering, never more bytes a second
// than the wire budget for the terminal's width, and no frame while a key is underway.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "console/console.h"
#include "graphics/graphics.h"
#include "tests/graphics/fakes.h"
#include "tests/support/headless_fixture.h"

namespace {

namespace gfx = graphics;
using graphics_testing::FakeTerminal;
using graphics_testing::kDa1Plain;
using graphics_testing::kDa1Sixel;
using graphics_testing::kKittyFrameOk;
using graphics_testing::kKittyOk;
using graphics_testing::kKittyPngOk;

// The celebration's drawing, as far as the wire sees it: 750 dots a second, the two texts
// in a new colour at every wake, a frame whenever one is due, for micros. Returns the
// times it woke.
int Draw(std::int64_t micros, std::mt19937& rng) {
  int wakes = 0;
  const std::int64_t end = console::MonotonicMicros() + micros;
  std::int64_t drawnTo = console::MonotonicMicros();
  while (console::MonotonicMicros() < end) {
    const std::int64_t now = console::MonotonicMicros();
    for (std::int64_t t = drawnTo; t + 1333 <= now; t += 1333, drawnTo = t) {
      const int x = static_cast<int>(rng() % 639), y = static_cast<int>(rng() % 479);
      gfx::PutPixel(x, y, gfx::GetPixel(x, y) ? 0 : static_cast<int>(rng() % 15));
    }
    gfx::SetColor(1 + static_cast<int>(rng() % 15));
    gfx::SetTextStyle(gfx::kTriplexFont, gfx::TextDirection::Horizontal, 6);
    gfx::SetTextJustify(gfx::HorizontalJustify::Centre, gfx::VerticalJustify::Centre);
    gfx::DrawText(319, 239, "CORRECT");
    gfx::SetTextStyle(gfx::kSansSerifFont, gfx::TextDirection::Horizontal, 2);
    gfx::SetTextJustify(gfx::HorizontalJustify::Centre, gfx::VerticalJustify::Bottom);
    gfx::DrawText(319, 409, "Press <ESC> to exit or <ENTER> to continue");
    console::IdleUntil(std::min(end, gfx::NextFrameMicros()));
    ++wakes;
  }
  return wakes;
}

struct PaceCase {
  const char* name;
  FakeTerminal::Setup setup;
  gfx::Method method;
  int seconds;
  int minFrames, maxFrames;  // over the seconds drawn
};
void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class GraphicsOnTheClock : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    gfx::ForgetInstalled();
    gfx::InstallDriver("EGAVGA");
    for (auto f : {"SANSSERIF", "TRIPLEX"}) gfx::InstallFont(f);
  }
  void TearDown() override {
    gfx::Close();
    HeadlessTest::TearDown();
  }
  FakeTerminal* Start(const FakeTerminal::Setup& setup) {
    auto t = std::make_unique<FakeTerminal>(setup);
    FakeTerminal* p = t.get();
    hb = p;
    console::Init(std::move(t));
    p->AddKey(13, 3'600'000'000LL);  // something to wait for, far away
    int d = gfx::kDetect, m = 0;
    gfx::Initialize(d, m);
    return p;
  }
};

class Pacing : public GraphicsOnTheClock, public testing::WithParamInterface<PaceCase> {};

TEST_P(Pacing, OneFrameOnItsWayAtMostAndNoMoreBytesThanTheBudget) {
  const PaceCase& c = GetParam();
  FakeTerminal* t = Start(c.setup);
  ASSERT_EQ(gfx::LastResult(), gfx::kOk);
  ASSERT_EQ(gfx::Stats().method, c.method) << gfx::MethodName(gfx::Stats().method);
  std::mt19937 rng(31);
  Draw(1'000'000, rng);  // the start, and the budget's half second at once, behind
  const int frames0 = gfx::Stats().frames;
  const std::size_t bytes0 = t->written.size();
  const int wakes = Draw(c.seconds * 1'000'000LL, rng);
  // The drawing goes on at a frame's time whatever the terminal's pace (the celebration
  // draws the dots that fell due at each wake, and skips those of a long wait).
  EXPECT_GE(wakes, c.seconds * 24);
  const int frames = gfx::Stats().frames - frames0;
  const double perSecond = static_cast<double>(t->written.size() - bytes0) / c.seconds;
  EXPECT_GE(frames, c.minFrames);
  EXPECT_LE(frames, c.maxFrames);
  if (c.setup.fenceAnswerMicros >= 0 && !c.setup.reply.empty()) {
    EXPECT_EQ(t->mostInFlight, 1) << "frames piled up";
  }
  // The budget: 400 bytes a second for each column; over a span, also what was left of
  // its half second at once when the span began, and the span's last frame, which may go
  // before the budget has paid for it.
  const double budget = 400.0 * c.setup.cols;
  EXPECT_LE(perSecond, budget * (1 + 0.5 / c.seconds) + static_cast<double>(t->largestWrite) / c.seconds)
      << frames << " frames";
  EXPECT_LE(perSecond, budget * 1.5);
}

const std::string kKonsole = kKittyOk + kKittyPngOk + "\x1b[4;425;640t\x1b[6;17;8t" + kDa1Sixel;
const std::string kKitty = kKittyOk + kKittyPngOk + kKittyFrameOk + kDa1Plain;

INSTANTIATE_TEST_SUITE_P(
    Terminals, Pacing,
    testing::Values(
        // Answers at once: 25 frames a second.
        PaceCase{"blocks_answered_at_once", {.reply = kDa1Plain, .fenceAnswerMicros = 1000}, gfx::Method::Quadrants, 2, 45,
                 51},
        // Answers a fifth of a second late (a slow link): one frame in each fifth.
        PaceCase{"blocks_answered_slowly", {.reply = kDa1Plain, .fenceAnswerMicros = 200'000}, gfx::Method::Quadrants, 2,
                 8, 11},
        // Stops answering: after three seconds a fence counts as lost, and frames go on.
        PaceCase{"never_answered", {.reply = kDa1Plain, .fenceAnswerMicros = -1}, gfx::Method::Quadrants, 7, 2, 4},
        // No answer to the probe at all: no fences; the frame rate and the budget alone.
        PaceCase{"no_device_attributes", {.reply = "", .fenceAnswerMicros = -1}, gfx::Method::Quadrants, 2, 45, 51},
        // Konsole: whole pictures, as many as the budget pays for.
        PaceCase{"whole_pictures", {.reply = kKonsole, .fenceAnswerMicros = 1000}, gfx::Method::Kitty, 4, 4, 100},
        PaceCase{"kitty_frames_200x60",
                 {.reply = kKitty, .cols = 200, .rows = 60, .pixelWidth = 1600, .pixelHeight = 960,
                  .fenceAnswerMicros = 1000},
                 gfx::Method::Kitty, 4, 8, 100},
        PaceCase{"sixel_80x25", {.reply = kDa1Sixel, .pixelWidth = 640, .pixelHeight = 400, .fenceAnswerMicros = 1000},
                 gfx::Method::Sixel, 4, 4, 100}),
    [](const auto& tc) { return std::string(tc.param.name); });

// An Esc on its way (its byte came, the moment that tells it from a sequence has not
// passed): no frame starts.
class KeyTerminal : public FakeTerminal {
 public:
  using FakeTerminal::FakeTerminal;
  bool KeyUnderway() override { return underway; }
  bool underway = false;
};

TEST_F(GraphicsOnTheClock, NoFrameWhileAKeyIsUnderway) {
  auto t = std::make_unique<KeyTerminal>(FakeTerminal::Setup{.reply = kDa1Plain, .fenceAnswerMicros = 1000});
  KeyTerminal* k = t.get();
  hb = k;
  console::Init(std::move(t));
  k->AddKey(13, 3'600'000'000LL);
  int d = gfx::kDetect, m = 0;
  gfx::Initialize(d, m);
  std::mt19937 rng(5);
  Draw(500'000, rng);
  k->underway = true;
  const int frames = gfx::Stats().frames;
  Draw(500'000, rng);
  EXPECT_EQ(gfx::Stats().frames, frames);
  k->underway = false;
  Draw(500'000, rng);
  EXPECT_GT(gfx::Stats().frames, frames + 5);
}

}  // namespace
