// The mouse in torva's menu, as terminals really send it: a click's press and release in
// one write (a touchpad tap, a remote link), twice on one item chooses it; a drag and the
// wheel choose nothing.
#include <string>

#include "tests/e2e/demo_menu_fixture.h"

namespace testing_support {
namespace {

std::string Report(int code, int col, int row, char final) {
  return "\x1b[<" + std::to_string(code) + ";" + std::to_string(col) + ";" + std::to_string(row) + final;
}

// Press and release of the left button in one write.
std::string Tap(int col, int row) { return Report(0, col, row, 'M') + Report(0, col, row, 'm'); }

class MenuMouse : public DemoAtTheMenu {
 protected:
  void SetUp() override {
    DemoAtTheMenu::SetUp();
    ASSERT_TRUE(T().SgrMouse()) << "mouse reporting is on";
  }
};

TEST_F(MenuMouse, TwoClicksEachInOneWriteChooseTheItem) {
  // SPACE: the first click moves the highlight there, the second starts its quiz.
  T().Send(Tap(16, 3));
  ASSERT_TRUE(T().WaitFor([&] { return T().Cell(17, 3).DosAttr() == 0x2F; })) << T().Dump();
  T().Send(Tap(16, 3));
  ASSERT_TRUE(T().WaitForText("Which planet is closest to the Sun?")) << T().Dump();
}

TEST_F(MenuMouse, BothClicksInOneWriteChooseTheItem) {
  T().Send(Tap(16, 3) + Tap(16, 3));
  ASSERT_TRUE(T().WaitForText("Which planet is closest to the Sun?")) << T().Dump();
}

TEST_F(MenuMouse, ADragAndTheWheelChooseNothing) {
  // Pressed on MATH, dragged to SPACE and let go there; then the wheel over SPACE.
  T().Send(Report(0, 6, 3, 'M') + Report(32, 10, 3, 'M') + Report(32, 16, 3, 'M') + Report(0, 16, 3, 'm'));
  for (int i = 0; i < 2; ++i) T().Send(Report(64, 16, 3, 'M') + Report(65, 16, 3, 'M'));
  // End, taken after them, highlights QUIT on the menu: nothing was chosen.
  T().SendKeys("<End>");
  ASSERT_TRUE(T().WaitFor([&] { return MenuOnScreen(T()) && T().Cell(71, 3).DosAttr() == 0x2F; })) << T().Dump();
  EXPECT_EQ(T().ScreenText().find("QUESTION"), std::string::npos) << T().Dump();
  // The keyboard still works: Enter chooses the highlighted item.
  T().SendKeys("<Home><Enter>");
  ASSERT_TRUE(T().WaitForText("QUESTION")) << T().Dump();
}

}  // namespace
}  // namespace testing_support
