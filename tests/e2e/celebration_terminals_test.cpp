// The celebration of torva on terminals with pixel graphics, played by the test's
// terminal on top of its emulator: one that answers the kitty query but ignores edits of
// a frame without a word (as Konsole does), a browser terminal whose cells are 8.43
// pixels across, a terminal read at a megabit a second; and the cursor as the program
// found it when it ends.
#include <algorithm>
#include <set>
#include <string>

#include "tests/e2e/demo_menu_fixture.h"
#include "tests/support/kitty_pictures.h"
#include "tests/support/tiled_sixel_screen.h"

namespace testing_support {
namespace {

constexpr auto kFrameStart = "\x1b[?2026h";

std::size_t Count(const std::string& s, std::string_view what, std::size_t from = 0) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what, from); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// From the menu to the celebration: the first topic's first question, its right answer.
// Returns where the output stood when the answer went.
// (The menu's title and last item, drawn last, wherever the screen stands on a larger terminal.)
bool MenuShown(const PtyTerminal& t) {
  const std::string text = t.ScreenText();
  return text.find(" TORVA 2.2 ") != std::string::npos && text.find("EDIT    QUIT") != std::string::npos;
}

std::size_t AnswerRightly(PtyTerminal& t) {
  EXPECT_TRUE(t.WaitFor([&] { return MenuShown(t); })) << t.Dump();
  t.SendKeys("<Enter>");
  EXPECT_TRUE(t.WaitForText("What is 7 x 8?")) << t.Dump();
  EXPECT_TRUE(t.WaitForText("Please Enter the Correct Answer:")) << t.Dump();  // the last row
  const std::size_t mark = t.Output().size();
  t.SendKeys("b<Enter>");
  return mark;
}

// A second of the celebration after its first frames.
void Watch(PtyTerminal& t, std::size_t mark, std::chrono::milliseconds span = std::chrono::milliseconds(1500)) {
  ASSERT_TRUE(t.WaitFor([&] { return Count(t.Output(), kFrameStart, mark) >= 2; })) << t.Dump();
  t.WaitFor([] { return false; }, span);
}

// Konsole answers the kitty query, shows a whole picture, and ignores an edit of a frame
// without a word: it gets whole pictures, frame after frame, never an edit, and each
// shows the prompt in white.
TEST(CelebrationOnPixelTerminals, ATerminalIgnoringFrameEditsGetsMovingWholePicturesWithThePrompt) {
  ScratchDir dir;
  dir.PutDemo();
  PtyTerminal t({.program = TORVA_BIN,
                 .cwd = dir.Path(),
                 .graphics = PtyTerminal::Options::Graphics{.primaryAttributes = "\x1b[?62;1;4c",
                                                            .kitty = true,
                                                            .kittyFrames = false,
                                                            .area = "\x1b[4;425;640t",
                                                            .cell = "\x1b[6;17;8t"}});
  const std::size_t mark = AnswerRightly(t);
  Watch(t, mark);
  const auto commands = KittyCommands(std::string_view(t.Output()).substr(mark));
  std::vector<KittyPicture> pictures;
  for (const auto& c : commands) {
    if (c.Key("i") != "7001") continue;  // the probe's
    EXPECT_NE(c.Key("a"), "f") << "a frame edit, which this terminal ignores";
    if (c.Key("a") == "T") pictures.push_back(DecodeKittyPicture(c));
  }
  ASSERT_GE(pictures.size(), 4u) << "the celebration does not move";
  std::set<std::vector<int>> different;
  for (const auto& p : pictures) different.insert(p.px);
  EXPECT_GE(different.size(), 4u) << "the pictures do not change";
  // After the first (a blank picture: the texts come with the next), the prompt in white,
  // below the middle, in every one.
  for (std::size_t i = 1; i < pictures.size(); ++i) {
    const KittyPicture& p = pictures[i];
    ASSERT_NEAR(p.w * 3, p.h * 4, 8) << i;
    int white = 0;
    for (int y = p.h * 3 / 4; y < p.h * 19 / 20; ++y)
      for (int x = 0; x < p.w; ++x) white += p.px[static_cast<std::size_t>(y) * p.w + x] == 15;
    EXPECT_GT(white, 400) << "picture " << i << ": no prompt";
  }
  // Esc: the picture taken off, the menu back.
  t.SendKeys("<Esc>");
  ASSERT_TRUE(t.WaitFor([&] { return MenuOnScreen(t); })) << t.Dump();
  EXPECT_NE(t.Output().find("\x1b_Ga=d,d=I,i=7001"), std::string::npos);
  t.SendKeys("<C-c>");
  t.WaitExit();
}

// A browser terminal with a 14 px font at 200 x 60: cells 8.43 pixels across (its text
// area 1686 pixels), read back as it tiles sixel images: the picture is whole, from
// edge to edge, with no seam, hole or piece of an older frame.
TEST(CelebrationOnPixelTerminals, CellsOf8_43PixelsGetASeamlessPicture) {
  ScratchDir dir;
  dir.PutDemo();
  PtyTerminal t({.program = TORVA_BIN,
                 .cwd = dir.Path(),
                 .cols = 200,
                 .rows = 60,
                 .graphics = PtyTerminal::Options::Graphics{.primaryAttributes = "\x1b[?62;4;9;22c",
                                                            .area = "\x1b[4;960;1686t",
                                                            .cell = "\x1b[6;16;8t",
                                                            .sixelArea = "\x1b[?2;0;1686;960S"}});
  const std::size_t mark = AnswerRightly(t);
  Watch(t, mark);
  TiledSixelScreen screen(200, 60, 1686, 960);
  screen.Feed(std::string_view(t.Output()).substr(mark));
  ASSERT_GT(screen.ImagesReceived(), 10);
  const std::vector<int> px = screen.Render();
  int left = screen.Width(), right = -1, top = screen.Height(), bottom = -1;
  for (int y = 0; y < screen.Height(); ++y)
    for (int x = 0; x < screen.Width(); ++x)
      if (px[static_cast<std::size_t>(y) * screen.Width() + x] >= 0) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, left);
  int holes = 0, white = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      holes += px[static_cast<std::size_t>(y) * screen.Width() + x] < 0;
      white += px[static_cast<std::size_t>(y) * screen.Width() + x] == 15;
    }
  EXPECT_EQ(holes, 0) << "pixels of the picture no image shows (seams, holes, a ragged edge)";
  EXPECT_GT(white, 1000) << "the prompt";
  // The picture begins and ends where cells do, and keeps its shape.
  bool leftOnEdge = false, rightOnEdge = false;
  for (int c = 0; c <= 200; ++c) {
    leftOnEdge |= screen.CellLeft(c) == left;
    rightOnEdge |= screen.CellLeft(c) == right + 1;
  }
  EXPECT_TRUE(leftOnEdge && rightOnEdge) << left << ".." << right;
  EXPECT_NEAR(static_cast<double>(right - left + 1) / (bottom - top + 1), 4.0 / 3.0, 0.05);
  t.SendKeys("<Esc>");
  ASSERT_TRUE(t.WaitFor([&] { return MenuShown(t); })) << t.Dump();
  t.SendKeys("<C-c>");
  t.WaitExit();
}

// A terminal read at a megabit a second (a slow link): frames wait for the terminal's
// answer to the last one, so when Esc goes, at most the frame already on its way comes
// after it, then the picture is taken off and the menu is back.
TEST(CelebrationOnPixelTerminals, AReaderAtAMegabitSeesNoFrameAfterItsEsc) {
  for (const bool sixel : {true, false}) {
    ScratchDir dir;
    dir.PutDemo();
    PtyTerminal::Options o{.program = TORVA_BIN, .cwd = dir.Path(), .bytesPerSecond = 125000};
    if (sixel)
      o.graphics = PtyTerminal::Options::Graphics{.primaryAttributes = "\x1b[?62;4;22c",
                                                  .area = "\x1b[4;400;640t",
                                                  .cell = "\x1b[6;16;8t"};
    PtyTerminal t(o);
    const std::size_t mark = AnswerRightly(t);
    Watch(t, mark, std::chrono::milliseconds(1000));
    const std::size_t frames = Count(t.Output(), kFrameStart, mark);
    EXPECT_GE(frames, 3u) << sixel;
    const std::size_t esc = t.Output().size();
    t.Send("\x1b");
    ASSERT_TRUE(t.WaitFor([&] { return MenuOnScreen(t); }, std::chrono::seconds(5))) << sixel << t.Dump();
    EXPECT_LE(Count(t.Output(), kFrameStart, esc), 1u) << "frames after Esc, sixel " << sixel;
    t.SendKeys("<C-c>");
    t.WaitExit();
  }
}

// ---- the cursor as it was found ----

struct CursorCase {
  const char* name;
  const char* before;  // what set the terminal's cursor before torva started
  int shape;
  bool blink;
};
void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

class CursorFound : public testing::TestWithParam<CursorCase> {};

// torva shows its own cursor in the editor; at the end the terminal's is back as it was,
// and the terminal's default (CSI 0 SP q, which xterm and rxvt-unicode read as a blinking
// block) is never what gives it back.
TEST_P(CursorFound, IsTheCursorLeftAfterTheEnd) {
  const CursorCase& c = GetParam();
  ScratchDir dir;
  dir.PutDemo();
  PtyTerminal t({.program = "sh",
                 .args = {"-c", std::string("printf '") + c.before + "'; exec " + TORVA_BIN},
                 .cwd = dir.Path()});
  ASSERT_TRUE(t.WaitFor([&] { return MenuOnScreen(t); })) << t.Dump();
  t.SendKeys("<End><Left><Enter>");
  ASSERT_TRUE(t.WaitForText("NATURE")) << t.Dump();
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText("HOW TO EDIT")) << t.Dump();
  ASSERT_TRUE(t.WaitForText("<PgUp> <PgDn> <Ins> <Del> <Arrows> <End> <Home>")) << t.Dump();  // the help's last row
  EXPECT_TRUE(t.CursorVisible());
  EXPECT_NE(t.Output().find("\x1b[1 q"), std::string::npos) << "the editor's own cursor";
  t.SendKeys("<Esc>");
  ASSERT_TRUE(t.WaitForText("Did you want to save")) << t.Dump();
  t.SendKeys("n");
  ASSERT_TRUE(t.WaitFor([&] { return MenuOnScreen(t); })) << t.Dump();
  t.SendKeys("<C-c>");
  EXPECT_EQ(t.WaitExit(), 130);
  EXPECT_EQ(t.CursorShape(), c.shape);
  EXPECT_EQ(t.CursorBlink(), c.blink);
  EXPECT_EQ(t.Output().find("\x1b[0 q"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CursorFound,
    testing::Values(CursorCase{"BlinkingBlock", "", PtyTerminal::kCursorBlock, true},
                    CursorCase{"SteadyBlock", "\\033[2 q", PtyTerminal::kCursorBlock, false},
                    CursorCase{"SteadyBar", "\\033[6 q", PtyTerminal::kCursorBar, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace testing_support
