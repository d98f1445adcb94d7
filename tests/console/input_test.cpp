#include <gtest/gtest.h>

#include "console/console.h"
#include "tests/support/headless_fixture.h"

namespace {

using testing_support::HeadlessTest;
using namespace console;

class LineInput : public HeadlessTest {};

TEST_F(LineInput, BackspaceEscAndEnter) {
  SetTextAttr(0x4F);
  GotoXY(40, 16);
  hb->AddText("abc\bd");
  hb->AddKey(key::kLeft);  // extended keys take no part
  hb->AddText("\x1bxy\r");
  EXPECT_EQ(ReadLine(), "xy");
  EXPECT_EQ(RowBytes(16).substr(39, 4), "xy  ");
  EXPECT_EQ(AttrAt(41, 16), 0x4F);
  EXPECT_EQ(CursorRow(), 17);  // Enter echoes a line end
  EXPECT_EQ(CursorCol(), 1);
}

TEST_F(LineInput, TakesAtMost126CharactersAndWraps) {
  GotoXY(40, 16);
  hb->AddText(std::string(130, 'q') + "\b\r");
  const std::string got = ReadLine();
  EXPECT_EQ(got, std::string(125, 'q'));
  // 41 cells on row 16 (columns 40..80), 80 on row 17, the rest on row 18.
  EXPECT_EQ(RowBytes(16).substr(39), std::string(41, 'q'));
  EXPECT_EQ(RowBytes(17), std::string(80, 'q'));
  EXPECT_EQ(RowBytes(18).substr(0, 5), std::string(4, 'q') + " ");
}

TEST_F(LineInput, BackspaceAcrossARowBoundary) {
  GotoXY(79, 1);
  hb->AddText("abc\b\b\b\r");
  EXPECT_EQ(ReadLine(), "");
  EXPECT_EQ(RowBytes(1).substr(78), "  ");
  EXPECT_EQ(CharAt(1, 2), ' ');
}

TEST_F(LineInput, ReadCharSplitsExtendedKeys) {
  hb->AddKeys({key::kF2, 'a'});
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadChar(), 0);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadChar(), 0x3C);
  EXPECT_EQ(ReadChar(), 'a');
  EXPECT_FALSE(KeyPressed());
}

TEST_F(LineInput, UpperCaseRule) {
  EXPECT_EQ(UpCase('a'), 'A');
  EXPECT_EQ(UpCase('z'), 'Z');
  EXPECT_EQ(UpCase('{'), '{');
  EXPECT_EQ(UpCase(0x84), 0x8E);  // a diaeresis
  EXPECT_EQ(UpCase(0x87), 0x80);  // c cedilla
  EXPECT_EQ(UpCase(0xA0), 0xA0);  // a acute has no capital in the code page
}

class Mouse : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessBackend::Options o;
    o.mouse = true;
    Install(o);
  }
};

TEST_F(Mouse, AClickIsDeliveredOnReleaseAsTheLargestCombination) {
  const bool was = SetCommandReading(true);
  hb->AddMouse(1, 10, 5, 1000);
  hb->AddMouse(3, 11, 5, 2000);
  hb->AddMouse(2, 12, 5, 3000);
  hb->AddMouse(0, 12, 6, 4000);
  EXPECT_EQ(ReadKeyOrButton(), key::kMouseLeftRight);
  EXPECT_EQ(LastMouseEvent().col, 12);
  EXPECT_EQ(LastMouseEvent().row, 6);
  hb->AddMouse(1, 3, 3, 5000);
  hb->AddMouse(0, 3, 3, 6000);
  EXPECT_EQ(ReadKeyOrButton(), key::kMouseLeft);
  SetCommandReading(was);
}

TEST_F(Mouse, PointerShowsWhileTheCountIsZero) {
  EXPECT_FALSE(MouseShown());
  ShowMouse();
  EXPECT_TRUE(MouseShown());
  ShowMouse();
  HideMouse();
  EXPECT_FALSE(MouseShown());
  ShowMouse();
  EXPECT_TRUE(MouseShown());
}

}  // namespace
