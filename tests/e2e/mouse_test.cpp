// The mouse in torva's menu, as terminals really send it: a click's press and release in
// one write (a touchpad tap, a remote link), twice on one item chooses it; a drag and the
// wheel choose nothing.
#include <string>

#include "tests/support/headless_fixture.h"
#include "tests/support/pty_terminal.h"

namespace testing_support {
namespace {

std::string Report(int code, int col, int row, char final) {
  return "\x1b[<" + std::to_string(code) + ";" + std::to_string(col) + ";" + std::to_string(row) + final;
}

// Press and release of the left button in one write.
std::string Tap(int col, int row) { return Report(0, col, row, 'M') + Report(0, col, row, 'm'); }

bool MenuShown(const PtyTerminal& t) { return t.Text(35, 2, 11) == " TORVA 2.2 "; }

class MenuMouse : public testing::Test {
 protected:
  void SetUp() override {
    dir.PutDemo();
    ASSERT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
    ASSERT_TRUE(t.Settle());
    ASSERT_TRUE(t.SgrMouse()) << "mouse reporting is on";
  }
  ScratchDir dir;
  PtyTerminal t{{.program = TORVA_BIN, .cwd = dir.Path()}};
};

TEST_F(MenuMouse, TwoClicksEachInOneWriteChooseTheItem) {
  // SPACE: the first click moves the highlight there, the second starts its quiz.
  t.Send(Tap(16, 3));
  ASSERT_TRUE(t.WaitFor([&] { return t.Cell(17, 3).DosAttr() == 0x2F; })) << t.Dump();
  ASSERT_TRUE(t.Settle());
  t.Send(Tap(16, 3));
  ASSERT_TRUE(t.WaitForText("Which planet is closest to the Sun?")) << t.Dump();
}

TEST_F(MenuMouse, BothClicksInOneWriteChooseTheItem) {
  t.Send(Tap(16, 3) + Tap(16, 3));
  ASSERT_TRUE(t.WaitForText("Which planet is closest to the Sun?")) << t.Dump();
}

TEST_F(MenuMouse, ADragAndTheWheelChooseNothing) {
  // Pressed on MATH, dragged to SPACE and let go there; then the wheel over SPACE.
  t.Send(Report(0, 6, 3, 'M') + Report(32, 10, 3, 'M') + Report(32, 16, 3, 'M') + Report(0, 16, 3, 'm'));
  ASSERT_TRUE(t.Settle());
  for (int i = 0; i < 2; ++i) t.Send(Report(64, 16, 3, 'M') + Report(65, 16, 3, 'M'));
  ASSERT_TRUE(t.Settle());
  EXPECT_TRUE(MenuShown(t)) << t.Dump();
  EXPECT_EQ(t.ScreenText().find("QUESTION"), std::string::npos) << t.Dump();
  // The keyboard still works: Enter chooses the highlighted item.
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText("QUESTION")) << t.Dump();
}

}  // namespace
}  // namespace testing_support
