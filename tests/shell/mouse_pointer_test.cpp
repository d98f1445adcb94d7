// The menu's soft mouse pointer around the question editing: hidden under the editor
// (which reads no mouse), and back on the menu's very first run after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "shell/startup.h"
#include "tests/support/headless_fixture.h"

namespace {

using console::key::kDown;
using console::key::kEnter;
using console::key::kEsc;
using console::key::kRight;
using testing_support::ScratchDir;

class MenuPointer : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    console::HeadlessBackend::Options o;
    o.mouse = true;
    Install(o);
    dir.Put("TORVA.CFG", "MATH\r\nHIST\r\nGEO\r\nBIO\r\nCHEM\r\nART\r\n");
  }
  // The pointer as the user saw it when the program next waited for input.
  bool PointerShownAtTheWait() const { return hb->LastFrame().pointerShown; }

  ScratchDir dir;
};

TEST_F(MenuPointer, BackOnTheFirstMenuRunAfterEditing) {
  // At every wait for a key: what the user sees, then the next keys.
  struct Wait {
    bool pointer;
    std::string title, help;
  };
  std::vector<Wait> waits;
  const std::vector<std::vector<console::KeyWord>> steps = {
      {kRight, kRight, kRight, kRight, kRight, kRight, kEnter, kEnter},  // EDIT, its first topic
      {kEsc},                                                            // leave the editor
      {'n'},                                                             // without saving: the menu
      {kDown, console::key::kUp},                                        // and a run after that
  };
  hb->onStarved = [&](console::HeadlessBackend& b) {
    waits.push_back({b.LastFrame().pointerShown, b.Shown().RowBytes(2).substr(34, 11), b.Shown().RowBytes(12)});
    if (waits.size() <= steps.size())
      for (console::KeyWord k : steps[waits.size() - 1]) b.AddKey(k);
  };
  hb->AddMouse(0, 30, 13);  // the terminal has reported the mouse: the soft pointer may show
  EXPECT_FALSE(RunUntilStarved([] { shell::RunTorva(); }));
  ASSERT_EQ(waits.size(), 5u);
  EXPECT_TRUE(waits[0].pointer) << "the menu shows the pointer";
  EXPECT_NE(waits[1].help.find("HOW TO EDIT"), std::string::npos);
  EXPECT_FALSE(waits[1].pointer) << "no pointer over the editor";
  EXPECT_EQ(waits[3].title, " TORVA 2.2 ");
  EXPECT_TRUE(waits[3].pointer) << "the pointer is missing on the first menu run after editing";
  EXPECT_TRUE(waits[4].pointer);
}

}  // namespace
