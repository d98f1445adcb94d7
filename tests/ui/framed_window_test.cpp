// Framed windows: the screen under them saved and restored exactly, frames,
// headers, shadows, the animation with its tone sweep, the chain of current
// windows and text output into the current one.
#include <gtest/gtest.h>

#include "tests/ui/ui_test_support.h"
#include "ui/command_window.h"
#include "ui/framed_window.h"

namespace {

using console::Cell;
using console::CursorShape;
using console::Rect;
using namespace ui;
using ui_test::ConsoleState;
using ui_test::CurrentConsoleState;
using ui_test::FillBusyScreen;

class FramedWindowTest : public ui_test::RecordingTest {
 protected:
  static Cell At(int col, int row) { return console::CellAt(col, row); }
};

struct WindowCase {
  const char* name;
  Rect interior;
  WindowOptions options;
  int delay;
  bool shadow;
  bool header;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class DrawEraseTest : public FramedWindowTest, public testing::WithParamInterface<WindowCase> {};

TEST_P(DrawEraseTest, EraseRestoresEveryCellAndTheConsoleState) {
  const WindowCase& c = GetParam();
  FillBusyScreen();
  const console::Screen before = console::GetScreen();
  const ConsoleState state = CurrentConsoleState();

  FramedWindow w;
  ASSERT_TRUE(w.Init(c.interior.x1, c.interior.y1, c.interior.x2, c.interior.y2, SharedColors, c.options));
  w.SetExplodeDelay(c.delay);
  if (c.shadow) w.AddShadow(0, 0);
  if (c.header) w.AddHeader(" Head ", 3, 0x4E, 0x07);
  w.Draw();
  EXPECT_TRUE(w.OnScreen());
  EXPECT_TRUE(w.IsCurrent());
  EXPECT_EQ(console::GetWindow(), c.interior);
  EXPECT_EQ(console::TextAttr(), 0x4F);
  EXPECT_NE(console::GetScreen(), before);
  console::Write("some text that runs over the edge of the window\r\nand more");
  w.Erase();

  EXPECT_EQ(console::GetScreen(), before);
  EXPECT_EQ(CurrentConsoleState(), state);
  EXPECT_FALSE(w.OnScreen());
  EXPECT_EQ(FramedWindow::CurrentWindow(), nullptr);
  EXPECT_EQ(w.GetLastError(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DrawEraseTest,
    testing::Values(WindowCase{"menu_bar", {4, 3, 76, 3}, 0x101B, 15, true, true},
                    WindowCase{"prompt", {30, 5, 51, 7}, 0x0033, 20, false, false},
                    WindowCase{"unframed", {10, 10, 20, 12}, 0x0002, 0, false, false},
                    WindowCase{"unframed_animated", {10, 10, 40, 20}, 0x0012, 5, true, false},
                    WindowCase{"keeps_contents", {2, 4, 79, 9}, 0x050F, 0, false, false},
                    WindowCase{"shadow_clipped_at_the_edge", {70, 20, 78, 23}, 0x1013, 5, true, true},
                    WindowCase{"one_cell", {40, 12, 40, 12}, 0x0013, 5, true, false}),
    [](const testing::TestParamInfo<WindowCase>& i) { return std::string(i.param.name); });

TEST_F(FramedWindowTest, NestedWindowsGiveTheScreenAndCurrencyBack) {
  FillBusyScreen();
  const console::Screen original = console::GetScreen();
  const ConsoleState outside = CurrentConsoleState();
  FramedWindow a, b;
  ASSERT_TRUE(a.Init(10, 5, 50, 15, SharedColors, 0x0013));
  ASSERT_TRUE(b.Init(30, 10, 70, 20, DefaultColorSet, 0x0033));
  a.SetExplodeDelay(10);
  b.SetExplodeDelay(10);
  b.SetAltFrameChars(SingleLineFrameChars);
  a.Draw();
  console::Write("in a");
  const console::Screen withA = console::GetScreen();
  const ConsoleState inA = CurrentConsoleState();

  b.Draw();
  EXPECT_EQ(FramedWindow::CurrentWindow(), &b);
  EXPECT_EQ(b.PreviousWindow(), &a);
  EXPECT_EQ(console::TextAttr(), 0x07);
  console::Write("in b");
  b.Erase();
  EXPECT_EQ(console::GetScreen(), withA);
  EXPECT_EQ(CurrentConsoleState(), inA);
  EXPECT_EQ(FramedWindow::CurrentWindow(), &a);

  a.Erase();
  EXPECT_EQ(console::GetScreen(), original);
  EXPECT_EQ(CurrentConsoleState(), outside);
}

TEST_F(FramedWindowTest, AlternateFrameShowsWhileAnotherWindowIsCurrent) {
  FramedWindow a, b;
  ASSERT_TRUE(a.Init(10, 5, 30, 8, SharedColors, 0x0023));
  a.SetAltFrameChars(SingleLineFrameChars);
  ASSERT_TRUE(b.Init(50, 5, 60, 8, SharedColors, 0x0003));
  a.Draw();
  EXPECT_EQ(At(9, 4).ch, 213);
  b.Draw();
  EXPECT_EQ(At(9, 4).ch, 218);
  EXPECT_EQ(At(31, 9).ch, 217);
  EXPECT_EQ(At(20, 4).ch, 196);
  b.Erase();
  EXPECT_EQ(At(9, 4).ch, 213) << "active look again";
  EXPECT_EQ(At(20, 4).ch, 205);
}

TEST_F(FramedWindowTest, MenuBarFrameExplodesIn19ShownStepsWithRisingTone) {
  FillBusyScreen();
  const console::Screen background = console::GetScreen();
  FramedWindow w;
  ASSERT_TRUE(w.Init(4, 3, 76, 3, SharedColors, 0x101B));
  w.SetExplodeDelay(15);
  const std::int64_t t0 = console::MonotonicMicros();
  rb->screens.clear();
  w.Draw();

  // k = 36, 34, ..., 2, 0: rectangle columns 3 + k .. 77 - k, rows from the
  // 1/200-cell arithmetic on the short side.
  const auto& tones = hb->Tones();
  ASSERT_EQ(tones.size(), 20u);
  ASSERT_GE(rb->screens.size(), 19u);
  for (int i = 0; i < 19; ++i) {
    const int k = 36 - 2 * i;
    SCOPED_TRACE("k = " + std::to_string(k));
    EXPECT_EQ(tones[static_cast<std::size_t>(i)].hz, 1320 - 35 * k);
    EXPECT_EQ(tones[static_cast<std::size_t>(i)].micros, t0 + 15000LL * i);
    const Rect r{3 + k, (400 + 5 * k) / 200, 77 - k, (900 - 5 * k) / 200};
    const console::Screen& s = rb->screens[static_cast<std::size_t>(i)];
    EXPECT_EQ(s.At(r.x1, r.y1), (Cell{213, 0x4F}));
    EXPECT_EQ(s.At(r.x2, r.y1), (Cell{184, 0x4F}));
    EXPECT_EQ(s.At(r.x1, r.y2), (Cell{212, 0x4F}));
    EXPECT_EQ(s.At(r.x2, r.y2), (Cell{190, 0x4F}));
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) {
        if (r.Contains(col, row)) continue;
        ASSERT_EQ(s.At(col, row), background.At(col, row)) << col << "," << row;
      }
    if (r.Width() > 2 && r.Height() > 2) {
      EXPECT_EQ(s.At(r.x1 + 1, r.y1 + 1), (Cell{' ', 0x4F}));
    }
  }
  EXPECT_EQ(tones[0].hz, 60);
  EXPECT_EQ(tones[18].hz, 1320);
  EXPECT_EQ(tones[19].hz, 0);
  EXPECT_EQ(tones[19].micros, t0 + 19 * 15000LL);

  hb->ClearTones();
  w.Erase();
  // Closing: i = 1, 3, ..., 35, then 36; the sweep falls.
  const std::vector<int> closing = [] {
    std::vector<int> v;
    for (int i = 1; i <= 35; i += 2) v.push_back(1320 - 35 * i);
    v.push_back(60);
    v.push_back(0);
    return v;
  }();
  std::vector<int> heard;
  for (const auto& t : hb->Tones()) heard.push_back(t.hz);
  EXPECT_EQ(heard, closing);
  EXPECT_EQ(console::GetScreen(), background);
}

TEST_F(FramedWindowTest, FewStepsAreAllShown) {
  // Prompt window: frame 29..52 x 4..8, 12 steps: k = 11, 9, 7, 5, 3, 1, 0.
  FramedWindow w;
  ASSERT_TRUE(w.Init(30, 5, 51, 7, SharedColors, 0x0033));
  w.SetExplodeDelay(20);
  w.Draw();
  std::vector<int> heard;
  for (const auto& t : hb->Tones()) heard.push_back(t.hz);
  EXPECT_EQ(heard, (std::vector<int>{1320 - 385, 1320 - 315, 1320 - 245, 1320 - 175, 1320 - 105, 1285, 1320, 0}));
}

TEST_F(FramedWindowTest, WindowWithoutSoundOptionIsSilent) {
  FramedWindow w;
  ASSERT_TRUE(w.Init(30, 5, 51, 7, SharedColors, 0x0003));
  w.SetExplodeDelay(20);
  const std::int64_t t0 = console::MonotonicMicros();
  w.Draw();
  w.Erase();
  EXPECT_TRUE(hb->Tones().empty());
  // Opening k = 11, 9, ..., 1, 0; closing i = 1, 3, ..., 11.
  EXPECT_EQ(console::MonotonicMicros() - t0, (7 + 6) * 20000LL) << "the delays still run";
}

TEST_F(FramedWindowTest, FrameLeavingTheScreenFailsWith8100) {
  const Rect cases[] = {{1, 5, 10, 7}, {5, 1, 10, 7}, {5, 5, 80, 7}, {5, 5, 10, 25}, {1, 1, 80, 25}};
  for (const Rect& r : cases) {
    FramedWindow w;
    InitStatus = 0;
    EXPECT_FALSE(w.Init(r.x1, r.y1, r.x2, r.y2, SharedColors, 0x0003)) << r.x1 << "," << r.y1;
    EXPECT_EQ(InitStatus, kErrOutsideScreen);
    EXPECT_FALSE(w.Initialized());
    EXPECT_TRUE(w.Init(r.x1, r.y1, r.x2, r.y2, SharedColors, 0x0002)) << "unframed fits";
    EXPECT_EQ(w.Outer(), r);
  }
  FramedWindow w;
  EXPECT_FALSE(w.Init(0, 5, 10, 7, SharedColors, 0x0002));
  EXPECT_FALSE(w.Init(5, 5, 81, 7, SharedColors, 0x0002));
  EXPECT_FALSE(w.Init(10, 5, 9, 7, SharedColors, 0x0002));
  EXPECT_EQ(InitStatus, kErrOutsideScreen);
}

TEST_F(FramedWindowTest, PromptWindowWrapsItsLastBlankToTheThirdRow) {
  FramedWindow w;
  ASSERT_TRUE(w.Init(30, 5, 51, 7, SharedColors, 0x33));
  w.SetExplodeDelay(20);
  w.SetAltFrameChars(SingleLineFrameChars);
  w.Draw();
  console::Write("Did you want to save");
  console::WriteLine();
  console::Write("any new changes? [Y/N] ");

  EXPECT_EQ(RowBytes(5).substr(29, 22), "Did you want to save  ");
  EXPECT_EQ(RowBytes(6).substr(29, 22), "any new changes? [Y/N]");
  EXPECT_EQ(RowBytes(7).substr(29, 22), std::string(22, ' '));
  EXPECT_EQ(console::CursorCol(), 31);
  EXPECT_EQ(console::CursorRow(), 7);
  for (int row = 5; row <= 7; ++row)
    for (int col = 30; col <= 51; ++col) ASSERT_EQ(AttrAt(col, row), 0x4F) << col << "," << row;
  // The visible frame keeps the default double-line set.
  EXPECT_EQ(At(29, 4), (Cell{213, 0x4F}));
  EXPECT_EQ(At(52, 4), (Cell{184, 0x4F}));
  EXPECT_EQ(At(29, 8), (Cell{212, 0x4F}));
  EXPECT_EQ(At(52, 8), (Cell{190, 0x4F}));
  EXPECT_EQ(At(40, 4).ch, 205);
  EXPECT_EQ(At(29, 6).ch, 179);
  EXPECT_EQ(At(53, 6), (Cell{' ', 0x07})) << "no shadow";
}

TEST_F(FramedWindowTest, MonochromeScreenUsesTheMonoHalves) {
  console::HeadlessBackend::Options o;
  o.color = false;
  InstallRecording(o);
  FramedWindow w;
  ASSERT_TRUE(w.Init(30, 5, 51, 7, SharedColors, 0x03));
  w.AddShadow(0, 0);
  w.AddHeader("Hi", 2, 0x4E, 0x70);
  w.Draw();
  EXPECT_EQ(AttrAt(30, 5), 0x07);
  EXPECT_EQ(At(30, 4), (Cell{'H', 0x70}));
  EXPECT_EQ(AttrAt(29, 8), 0x07);
}

TEST_F(FramedWindowTest, ErasingTwiceChangesNothing) {
  FillBusyScreen();
  FramedWindow w;
  ASSERT_TRUE(w.Init(20, 8, 60, 16, SharedColors, 0x101B));
  w.SetExplodeDelay(5);
  w.AddShadow(0, 0);
  w.Draw();
  w.Erase();
  const console::Screen after = console::GetScreen();
  const ConsoleState state = CurrentConsoleState();
  const std::int64_t t = console::MonotonicMicros();
  hb->ClearTones();
  w.Erase();
  EXPECT_EQ(console::GetScreen(), after);
  EXPECT_EQ(CurrentConsoleState(), state);
  EXPECT_TRUE(hb->Tones().empty());
  EXPECT_EQ(console::MonotonicMicros(), t);
  EXPECT_EQ(w.GetLastError(), 0);
}

TEST_F(FramedWindowTest, HeadersArePlacedByKindAndCutBeforeTheCorner) {
  FramedWindow bar;
  ASSERT_TRUE(bar.Init(4, 3, 76, 3, SharedColors, 0x101B));
  bar.AddHeader(" TORVA 2.2 ", 3, 0x4E, 0x07);
  EXPECT_EQ(bar.Frame().headers[0].dx, 32);
  bar.Draw();
  EXPECT_EQ(RowBytes(2).substr(34, 11), " TORVA 2.2 ");
  for (int col = 35; col <= 45; ++col) EXPECT_EQ(AttrAt(col, 2), 0x4E) << col;
  EXPECT_EQ(At(34, 2), (Cell{205, 0x4F}));
  EXPECT_EQ(At(46, 2), (Cell{205, 0x4F}));
  bar.Erase();

  // Frame 9..16 (8 wide) under headers longer and shorter than it.
  FramedWindow small;
  ASSERT_TRUE(small.Init(10, 5, 15, 6, SharedColors, 0x0003));
  small.AddHeader("ABCDEFGHIJK", 3, 0x4E, 0x07);
  small.AddHeader("xy", 7, 0x4E, 0x07);
  small.AddHeader("L", 5, 0x4E, 0x07);
  small.AddHeader("R", 4, 0x4E, 0x07);
  small.Draw();
  EXPECT_EQ(RowBytes(4).substr(8, 8), "\xD5" "ABCDER\xB8");
  EXPECT_EQ(RowBytes(7).substr(8, 8), "\xD4L\xCD\xCD\xCDxy\xBE");
}

TEST_F(FramedWindowTest, ShadowChangesOnlyAttributesAndComesOffAgain) {
  FillBusyScreen();
  const console::Screen before = console::GetScreen();
  FramedWindow w;
  ASSERT_TRUE(w.Init(4, 3, 76, 3, SharedColors, 0x101B));
  w.AddShadow(0, 0);
  w.Draw();
  // Right: columns 78 and 79 of rows 3 and 4; below: row 5 from column 5 to 79.
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      const bool right = (col == 78 || col == 79) && (row == 3 || row == 4);
      const bool below = row == 5 && col >= 5 && col <= 79;
      if (!right && !below) continue;
      EXPECT_EQ(At(col, row), (Cell{before.At(col, row).ch, 0x07})) << col << "," << row;
    }
  EXPECT_EQ(At(80, 3), before.At(80, 3));
  EXPECT_EQ(At(4, 5), before.At(4, 5));
  w.Erase();
  EXPECT_EQ(console::GetScreen(), before);
}

TEST_F(FramedWindowTest, WriteAtCutsAtTheRightEdge) {
  FramedWindow w;
  ASSERT_TRUE(w.Init(10, 5, 19, 6, SharedColors, 0x0003));
  w.WriteAt("early", 1, 1, 0x1F);
  EXPECT_EQ(w.Status(), kErrNotOnScreen) << "not on screen yet";
  EXPECT_EQ(RowBytes(5).substr(9, 5), "     ");
  w.SetStatus(0);
  w.Draw();
  w.WriteAt("0123456789ABC", 1, 4, 0x1F);
  w.WriteAt("below", 3, 1, 0x1F);
  w.WriteAt("right", 2, 11, 0x1F);
  EXPECT_EQ(RowBytes(5).substr(8, 12), "\xB3   0123456\xB3");
  EXPECT_EQ(RowBytes(6).substr(8, 12), "\xB3          \xB3");
  EXPECT_EQ(AttrAt(13, 5), 0x1F);
  EXPECT_EQ(w.GetLastError(), 0);
}

}  // namespace
