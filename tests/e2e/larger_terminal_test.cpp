// torva on a terminal larger than 80 x 25: the screen in the middle, the rest in the
// screen's black, the mouse where the user points; the celebration over the whole window
// and the text screen back exactly after it.
#include <string>

#include "tests/support/headless_fixture.h"
#include "tests/support/pty_terminal.h"

namespace testing_support {
namespace {

constexpr int kCols = 100, kRows = 30;
constexpr int kLeft = 10, kTop = 2;  // terminal columns and rows before the model's first cell

// The model's cell col, row as the terminal shows it.
TermCell At(const PtyTerminal& t, int col, int row) { return t.Cell(col + kLeft, row + kTop); }
std::string TextAt(const PtyTerminal& t, int col, int row, int count) { return t.Text(col + kLeft, row + kTop, count); }

// Every cell around the model: blank, black, explicitly so.
testing::AssertionResult MarginsAreBlack(const PtyTerminal& t) {
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      if (col > kLeft && col <= kLeft + 80 && row > kTop && row <= kTop + 25) continue;
      const TermCell c = t.Cell(col, row);
      if (c.ch != " " || c.bg != 0 || c.DosBg() != 0)
        return testing::AssertionFailure() << "cell " << col << "," << row << " is " << c << "\n" << t.Dump();
    }
  }
  return testing::AssertionSuccess();
}

// The main menu whole (its title and last item come last, once its box has opened), the
// model's first cell at left + 1, top + 1.
bool MenuShown(const PtyTerminal& t, int left = kLeft, int top = kTop) {
  return t.Text(35 + left, 2 + top, 11) == " TORVA 2.2 " && t.Text(71 + left, 3 + top, 4) == "QUIT";
}

TEST(LargerTerminal, TheScreenIsCentredAndAClickLandsWhereThePointerIs) {
  ScratchDir dir;
  dir.PutDemo();
  PtyTerminal t({.program = TORVA_BIN, .cwd = dir.Path(), .cols = kCols, .rows = kRows});
  ASSERT_TRUE(t.WaitForText("Version 2.20"));
  ASSERT_TRUE(t.WaitFor([&] { return MenuShown(t); })) << t.Dump();
  EXPECT_EQ(TextAt(t, 1, 1, 1), "╔") << t.Dump();
  EXPECT_EQ(TextAt(t, 80, 1, 1), "╗");
  EXPECT_EQ(TextAt(t, 15, 3, 5), "SPACE");
  EXPECT_EQ(At(t, 16, 3).DosAttr(), 0x4F);
  EXPECT_TRUE(MarginsAreBlack(t));

  // A click on SPACE where the terminal shows it moves the highlight there, a second one
  // starts its quiz (the press read before the release is sent).
  const auto click = [&] {
    t.SendMouse(MouseButton::Left, 16 + kLeft, 3 + kTop, true);
    t.WaitInputRead();
    t.SendMouse(MouseButton::Left, 16 + kLeft, 3 + kTop, false);
  };
  click();
  // (the soft pointer stands on the cell clicked)
  ASSERT_TRUE(t.WaitFor([&] { return At(t, 17, 3).DosAttr() == 0x2F; })) << t.Dump();
  click();
  ASSERT_TRUE(t.WaitForText("Which planet is closest to the Sun?")) << t.Dump();
  ASSERT_TRUE(t.WaitForText("Please Enter the Correct Answer:")) << t.Dump();  // the question screen's last row
  EXPECT_EQ(TextAt(t, 37, 3, 8), "QUESTION");
  EXPECT_TRUE(MarginsAreBlack(t));
}

// Menu, MATH, the right answer (the celebration), Esc: back at the menu over the frame.
void CelebrateAndReturn(PtyTerminal& t, int left, int top) {
  ASSERT_TRUE(t.WaitFor([&] { return MenuShown(t, left, top); })) << t.Dump();
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText("What is 7 x 8?"));
  t.SendKeys("b<Enter>");
  ASSERT_TRUE(t.WaitFor([&] { return t.ScreenText().find("QUESTION") == std::string::npos; }));
  if (left > 0) {
    // The picture reaches beyond the 80 x 25 screen, into what were its margins.
    ASSERT_TRUE(t.WaitFor([&] {
      for (int row = 1; row <= t.Rows(); ++row)
        for (int col = 1; col <= t.Cols(); ++col)
          if ((col <= left || col > left + 80 || row <= top || row > top + 25) &&
              (t.Cell(col, row).ch != " " || t.Cell(col, row).bg != 0))
            return true;
      return false;
    })) << t.Dump();
  }
  t.SendKeys("<Esc>");
  ASSERT_TRUE(t.WaitFor([&] { return MenuShown(t, left, top); })) << t.Dump();
}

TEST(LargerTerminal, TheCelebrationUsesTheWholeWindowAndTheTextComesBackExactly) {
  ScratchDir bigDir, plainDir;
  bigDir.PutDemo();
  plainDir.PutDemo();
  PtyTerminal big({.program = TORVA_BIN, .cwd = bigDir.Path(), .cols = kCols, .rows = kRows});
  PtyTerminal plain({.program = TORVA_BIN, .cwd = plainDir.Path()});
  CelebrateAndReturn(big, kLeft, kTop);
  CelebrateAndReturn(plain, 0, 0);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(MarginsAreBlack(big));
  // Cell for cell what an 80 x 25 terminal shows after the same steps (the clock's row aside).
  for (int row = 2; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      const TermCell want = plain.Cell(col, row), got = At(big, col, row);
      ASSERT_TRUE(got.ch == want.ch && got.DosAttr() == want.DosAttr())
          << "cell " << col << "," << row << ": " << got << " where 80 x 25 shows " << want << "\n" << big.Dump();
    }

  big.SendKeys("<End><Enter>");
  ASSERT_TRUE(big.WaitForText("Press <ENTER> to Exit"));
  big.SendKeys("<Enter>");
  ASSERT_EQ(big.WaitExit(), 0) << big.Dump();
  EXPECT_EQ(PtyTerminal::TermiosDiff(big.TermiosAtStart(), big.Termios()), "");
}

}  // namespace
}  // namespace testing_support
