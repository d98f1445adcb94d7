// Reading the terminal's answers to the graphics probe: what each reply says, the same
// whatever pieces the replies come in, and nothing taken from what is not a reply of
// its own (sequences cut short, strings of other kinds, floods). And what the size
// reports may make of the picture: never more than the limits, whatever they claim.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "graphics/block_presenter.h"
#include "graphics/detect.h"
#include "graphics/png_image.h"
#include "graphics/sixel_presenter.h"
#include "tests/graphics/fakes.h"

namespace {

namespace gfx = graphics;
using graphics_testing::kDa1Plain;
using graphics_testing::kDa1Sixel;
using graphics_testing::kKittyFrameOk;
using graphics_testing::kKittyOk;
using graphics_testing::kKittyPngOk;

struct ReplyCase {
  const char* what;
  std::string reply;
  bool complete, kitty, kittyFrames, sixel;
  int cellW = 0, cellH = 0, areaW = 0, areaH = 0, sixelW = 0, sixelH = 0;
  bool kittyPng = false;
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.what; }

gfx::TerminalCaps Parse(std::string_view bytes, std::size_t piece = 1 << 30) {
  gfx::ProbeReplyParser p;
  for (std::size_t at = 0; at < bytes.size(); at += piece) p.Feed(bytes.substr(at, piece));
  return p.Caps();
}

class ProbeReply : public testing::TestWithParam<ReplyCase> {};

TEST_P(ProbeReply, SaysWhatTheTerminalAnswered) {
  const ReplyCase& c = GetParam();
  gfx::ProbeReplyParser p;
  p.Feed(c.reply);
  const auto caps = p.Caps();
  EXPECT_EQ(p.Complete(), c.complete);
  EXPECT_EQ(caps.answered, c.complete);
  EXPECT_EQ(caps.kitty, c.kitty);
  EXPECT_EQ(caps.kittyFrames, c.kittyFrames);
  EXPECT_EQ(caps.kittyPng, c.kittyPng);
  EXPECT_EQ(caps.sixel, c.sixel);
  EXPECT_EQ(caps.cellWidth, c.cellW);
  EXPECT_EQ(caps.cellHeight, c.cellH);
  EXPECT_EQ(caps.areaWidth, c.areaW);
  EXPECT_EQ(caps.areaHeight, c.areaH);
  EXPECT_EQ(caps.sixelMaxWidth, c.sixelW);
  EXPECT_EQ(caps.sixelMaxHeight, c.sixelH);
  // Cut into any pieces, the same.
  for (std::size_t piece : {1, 2, 3, 7}) {
    const auto again = Parse(c.reply, piece);
    EXPECT_EQ(again.sixel, caps.sixel) << piece;
    EXPECT_EQ(again.kitty, caps.kitty) << piece;
    EXPECT_EQ(again.kittyFrames, caps.kittyFrames) << piece;
    EXPECT_EQ(again.kittyPng, caps.kittyPng) << piece;
    EXPECT_EQ(again.cellWidth, caps.cellWidth) << piece;
    EXPECT_EQ(again.areaHeight, caps.areaHeight) << piece;
    EXPECT_EQ(again.sixelMaxWidth, caps.sixelMaxWidth) << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ProbeReply,
    testing::Values(
        ReplyCase{"everything", kKittyOk + kKittyPngOk + kKittyFrameOk + "\x1b[4;500;800t\x1b[6;20;10t" + kDa1Sixel, true,
                  true, true, true, 10, 20, 800, 500, 0, 0, true},
        ReplyCase{"kitty without frame edits",
                  kKittyOk + "\x1b_Gi=7003;EINVAL:unsupported action\x1b\\" + kDa1Plain, true, true, false, false},
        // Konsole: the query and PNG answered, the frame edit ignored without a word. Not
        // believed: silence is no answer.
        ReplyCase{"frame edit not answered", kKittyOk + kKittyPngOk + kDa1Sixel, true, true, false, true, 0, 0, 0, 0, 0, 0,
                  true},
        ReplyCase{"frame edit answered twice, once an error",
                  kKittyOk + kKittyFrameOk + "\x1b_Gi=7003;ENOENT:no such image\x1b\\" + kDa1Plain, true, true, false,
                  false},
        ReplyCase{"PNG and frames count only with kitty", kKittyPngOk + kKittyFrameOk + kDa1Plain, true, false, false, false},
        ReplyCase{"kitty error", "\x1b_Gi=7002;ENOTSUPPORTED\x1b\\" + kDa1Plain, true, false, false, false},
        ReplyCase{"another image's OK", "\x1b_Gi=17002;OK\x1b\\" + kDa1Plain, true, false, false, false},
        ReplyCase{"a 4 that is not a parameter of its own", "\x1b[?64;14;42c", true, false, false, false},
        ReplyCase{"DA1 cut short", "\x1b[?63;4", false, false, false, false},
        ReplyCase{"DA2 is not DA1", "\x1b[>41;4;0c", false, false, false, false},
        ReplyCase{"sixel size", "\x1b[?2;0;1000;1000S" + kDa1Sixel, true, false, false, true, 0, 0, 0, 0, 1000, 1000},
        ReplyCase{"sixel size refused", "\x1b[?2;3;0S" + kDa1Sixel, true, false, false, true},
        ReplyCase{"keys and text between the replies", "ab\x1b[Ax" + kKittyOk + "\r\n" + kKittyFrameOk + "q" + kDa1Plain,
                  true, true, true, false},
        ReplyCase{"a string cut short by a reply", "\x1b_Gi=7002;O\x1b[6;16;8t" + kDa1Plain, true, false, false, false, 8,
                  16},
        ReplyCase{"an OSC reply ending in BEL", "\x1b]11;rgb:0000/0000/0000\a" + kDa1Plain, true, false, false, false},
        ReplyCase{"zero sizes are no sizes", "\x1b[4;0;800t\x1b[6;20;0t" + kDa1Plain, true, false, false, false},
        ReplyCase{"sizes with a parameter too many", "\x1b[6;20;10;5t" + kDa1Plain, true, false, false, false},
        ReplyCase{"huge numbers stop at the bound", "\x1b[6;123456789;99999999999t" + kDa1Plain, true, false, false,
                  false, 99999, 99999},
        ReplyCase{"an intermediate byte makes it another sequence", "\x1b[6;20;10 t" + kDa1Plain, true, false, false,
                  false},
        ReplyCase{"cancelled by CAN", "\x1b[6;20\x18;10t" + kDa1Plain, true, false, false, false},
        ReplyCase{"what follows DA1 is not read", kDa1Plain + kKittyOk + "\x1b[6;20;10t", true, false, false, false}),
    [](const auto& param) { return graphics_testing::CaseName(param.param.what); });

TEST(ProbeReplyFlood, TenMegabytesAreReadWithoutKeepingThemAndLeakNothingAfter) {
  // One DA1 with five million parameters: read as DA1 (its fourth parameter says
  // sixel); what a fresh probe then sees of the flood's tail is no answer at all.
  std::string flood = "\x1b[?62";
  while (flood.size() < 10'000'000) flood += ";4";
  gfx::ProbeReplyParser p;
  for (std::size_t at = 0; at < flood.size(); at += 4096) p.Feed(std::string_view(flood).substr(at, 4096));
  EXPECT_FALSE(p.Complete());
  EXPECT_LE(sizeof p, 512u);  // what it keeps does not grow with what it reads
  p.Feed("c");
  EXPECT_TRUE(p.Complete());
  EXPECT_TRUE(p.Caps().sixel);

  gfx::ProbeReplyParser next;
  next.Feed(std::string_view(flood).substr(5'000'001, 100000));
  next.Feed(";4;4c");
  EXPECT_FALSE(next.Complete());
  EXPECT_FALSE(next.Caps().sixel);
  next.Feed(kDa1Plain);
  EXPECT_TRUE(next.Complete());
  EXPECT_FALSE(next.Caps().sixel);
}

TEST(ProbeRequest, AsksEachTerminalOnlyWhatItCanTake) {
  using K = gfx::TerminalKind;
  EXPECT_EQ(gfx::KindOfTerminal("linux", false), K::LinuxConsole);
  EXPECT_EQ(gfx::KindOfTerminal("screen.xterm-256color", false), K::Multiplexer);
  EXPECT_EQ(gfx::KindOfTerminal("tmux-256color", false), K::Multiplexer);
  EXPECT_EQ(gfx::KindOfTerminal("xterm-256color", true), K::Multiplexer);
  EXPECT_EQ(gfx::KindOfTerminal("xterm-256color", false), K::Ordinary);
  EXPECT_EQ(gfx::ProbeRequest(K::LinuxConsole), "\x1b[c");
  EXPECT_EQ(gfx::ProbeRequest(K::Multiplexer), "\x1b[14t\x1b[16t\x1b[c");
  const std::string ordinary = gfx::ProbeRequest(K::Ordinary);
  EXPECT_TRUE(ordinary.starts_with("\x1b_Gi=7002,"));
  EXPECT_TRUE(ordinary.ends_with("\x1b[14t\x1b[16t\x1b[c"));
  // The frame edit asks for an answer (no q=), the test image's other commands do not;
  // the PNG question carries the image of the kind the pictures will be.
  EXPECT_NE(ordinary.find("\x1b_Ga=f,r=1,i=7003,s=1,v=1,f=24;AAAA\x1b\\"), std::string::npos);
  EXPECT_NE(ordinary.find("\x1b_Ga=t,i=7003,s=1,v=1,t=d,f=24,q=2;"), std::string::npos);
  EXPECT_NE(ordinary.find(std::string("\x1b_Gi=7004,a=q,t=d,f=100;") + gfx::kProbePngBase64 + "\x1b\\"), std::string::npos);
}

// ---- what size reports can make of the picture ----

struct SizeCase {
  const char* what;
  console::TerminalSize size;
  gfx::TerminalCaps caps;
  int cellW, cellH;  // what is believed
  int areaW = 0, areaH = 0;  // cells that are fractions of a pixel: the area they share
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.what; }

class SizeReports : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeReports, AreBelievedOnlyWithinBounds) {
  const SizeCase& c = GetParam();
  const auto g = gfx::GeometryFrom(c.size, c.caps, true, false);
  EXPECT_EQ(g.cellWidth, c.cellW);
  EXPECT_EQ(g.cellHeight, c.cellH);
  EXPECT_EQ(g.areaWidth, c.areaW);
  EXPECT_EQ(g.areaHeight, c.areaH);
  EXPECT_GE(g.cols, 1);
  EXPECT_LE(g.cols, gfx::kMaxCols);
  EXPECT_GE(g.rows, 1);
  EXPECT_LE(g.rows, gfx::kMaxRows);
  // Whatever was claimed, the sixel picture stays within its bounds (a few MB to keep).
  const gfx::SixelPresenter sixel(g);
  EXPECT_LE(sixel.Area().width, gfx::kMaxSixelWidth);
  EXPECT_LE(sixel.Area().height, gfx::kMaxSixelHeight);
  EXPECT_LE(sixel.Area().col + sixel.Area().cols - 1, g.cols);
  EXPECT_LE(sixel.Area().row + sixel.Area().rows - 1, std::max(1, g.rows - 1));
  const gfx::BlockPresenter blocks(g, false);
  EXPECT_LE(blocks.Grid().Width(), 2 * gfx::kMaxCols);
  EXPECT_LE(blocks.Grid().Height(), 2 * gfx::kMaxRows);
}

INSTANTIATE_TEST_SUITE_P(
    Claims, SizeReports,
    testing::Values(SizeCase{"an ordinary xterm", {80, 25, 800, 500}, {}, 10, 20},
                    SizeCase{"pixels from the text area reply", {80, 25, 0, 0}, {.areaWidth = 800, .areaHeight = 500}, 10,
                             20},
                    SizeCase{"pixels from the cell reply", {80, 25, 0, 0}, {.cellWidth = 9, .cellHeight = 18}, 9, 18},
                    SizeCase{"the window's own size wins", {80, 25, 800, 500}, {.cellWidth = 9, .cellHeight = 18}, 10, 20},
                    SizeCase{"65535 x 65535 pixels", {80, 25, 65535, 65535}, {}, 256, 256},
                    SizeCase{"65535 x 65535 cells and pixels", {65535, 65535, 65535, 65535}, {}, 1, 1},
                    SizeCase{"a cell of 99999 pixels", {80, 25, 0, 0}, {.cellWidth = 99999, .cellHeight = 99999}, 256, 256},
                    SizeCase{"fewer pixels than cells", {80, 25, 40, 20}, {}, 0, 0},
                    SizeCase{"nothing known", {0, 0, 0, 0}, {}, 0, 0},
                    // A browser terminal with a 14 px font: 8.425 pixels a cell across (its
                    // cell reply rounded), its sixel area the text area itself.
                    SizeCase{"cells of 8.425 pixels",
                             {80, 25, 0, 0},
                             {.cellWidth = 8, .cellHeight = 16, .areaWidth = 674, .areaHeight = 400, .sixelMaxWidth = 674,
                              .sixelMaxHeight = 400},
                             8, 16, 674, 0},
                    SizeCase{"fractions both ways",
                             {200, 60, 0, 0},
                             {.areaWidth = 1686, .areaHeight = 1000, .sixelMaxWidth = 1686, .sixelMaxHeight = 1000},
                             8, 16, 1686, 1000},
                    // xterm's window size holds its border (2 pixels each side); its sixel area
                    // is the text area: whole cells.
                    SizeCase{"a window with a border", {80, 25, 804, 504}, {.sixelMaxWidth = 800, .sixelMaxHeight = 500}, 10,
                             20},
                    SizeCase{"a border and no sixel area", {80, 25, 804, 504}, {}, 10, 20},
                    SizeCase{"a sixel limit unlike the window", {80, 25, 0, 0},
                             {.areaWidth = 674, .areaHeight = 400, .sixelMaxWidth = 1000, .sixelMaxHeight = 1000}, 8, 16}),
    [](const auto& param) { return graphics_testing::CaseName(param.param.what); });

}  // namespace
