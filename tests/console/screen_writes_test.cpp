#include <gtest/gtest.h>

#include "console/console.h"
#include "tests/support/headless_fixture.h"

namespace {

using testing_support::HeadlessTest;
using namespace console;

class ScreenWrites : public HeadlessTest {};

struct CentreCase {
  int length;
  int firstColumn;
};

class Centring : public HeadlessTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(Centring, StartsAtColumn41MinusHalfTheLength) {
  const auto c = GetParam();
  WriteCentered(5, std::string(c.length, 'x'), 0x1E);
  for (int col = 1; col <= kColumns; ++col) {
    const bool inside = col >= c.firstColumn && col < c.firstColumn + c.length;
    EXPECT_EQ(CharAt(col, 5), inside ? 'x' : ' ') << "column " << col;
  }
  if (c.length > 0) {
    EXPECT_EQ(AttrAt(c.firstColumn, 5), 0x1E);
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, Centring,
                         ::testing::Values(CentreCase{45, 19}, CentreCase{21, 31}, CentreCase{80, 1},
                                           CentreCase{1, 41}, CentreCase{0, 41}),
                         [](const auto& p) { return "Length" + std::to_string(p.param.length); });

TEST_F(ScreenWrites, LongTextsNeverLeaveTheScreen) {
  const Screen before = GetScreen();
  // 255 characters centred on row 25: starts 86 columns left of the screen.
  std::string text;
  for (int i = 0; i < 255; ++i) text += static_cast<char>('A' + i % 26);
  WriteCentered(25, text, 0x4F);
  // The part left of column 1 is dropped, the rest runs to column 80 and stops.
  EXPECT_EQ(RowBytes(25), text.substr(87, 80));
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(RowBytes(row), before.RowBytes(row)) << row;

  // A direct write past column 80 goes on in the next row, and stops after row 25.
  WriteDirect(24, 75, std::string(300, '#'), 0x07);
  EXPECT_EQ(RowBytes(24).substr(74), std::string(6, '#'));
  EXPECT_EQ(RowBytes(25), std::string(80, '#'));
  WriteDirect(0, 1, "zz", 0x07);
  WriteDirect(26, 1, "zz", 0x07);
  WriteDirect(1, -5, "abc", 0x07);
  EXPECT_EQ(CharAt(1, 1), ' ');
}

TEST_F(ScreenWrites, DirectWriteKeepsTheCursorAndTextAttribute) {
  GotoXY(7, 9);
  SetTextAttr(0x1F);
  WriteDirect(3, 10, "hello", 0x4E);
  EXPECT_EQ(WhereX(), 7);
  EXPECT_EQ(WhereY(), 9);
  EXPECT_EQ(TextAttr(), 0x1F);
  EXPECT_EQ(AttrAt(10, 3), 0x4E);
  ChangeAttributes(3, 11, 2, 0x70);
  EXPECT_EQ(AttrAt(10, 3), 0x4E);
  EXPECT_EQ(AttrAt(11, 3), 0x70);
  EXPECT_EQ(AttrAt(12, 3), 0x70);
  EXPECT_EQ(CharAt(12, 3), 'l');
}

TEST_F(ScreenWrites, TeletypeWrapsAndScrollsInsideTheWindow) {
  WriteDirect(1, 1, std::string(80, '.'), 0x07);
  WriteDirect(6, 1, std::string(80, '.'), 0x07);
  SetWindow({30, 2, 34, 5});  // 5 columns, 4 rows
  SetTextAttr(0x4F);
  ClearScreen();
  Write("abcdefgh");  // wraps after the fifth character
  EXPECT_EQ(RowBytes(2).substr(29, 5), "abcde");
  EXPECT_EQ(RowBytes(3).substr(29, 5), "fgh  ");
  EXPECT_EQ(WhereX(), 4);
  EXPECT_EQ(WhereY(), 2);
  Write("\r\n1\r\n2\r\n3");  // the third line end scrolls the window
  EXPECT_EQ(RowBytes(2).substr(29, 5), "fgh  ");
  EXPECT_EQ(RowBytes(5).substr(29, 5), "3    ");
  EXPECT_EQ(AttrAt(34, 5), 0x4F);
  // Nothing outside the window moved.
  EXPECT_EQ(RowBytes(1), std::string(80, '.'));
  EXPECT_EQ(RowBytes(6), std::string(80, '.'));
  EXPECT_EQ(CharAt(29, 3), ' ');
  Write("\b\bX");
  EXPECT_EQ(RowBytes(5).substr(29, 5), "X    ");
}

TEST_F(ScreenWrites, BellBeepsAndMovesNothing) {
  Write("a\a");
  EXPECT_EQ(WhereX(), 2);
  ASSERT_FALSE(hb->Tones().empty());
  EXPECT_GT(hb->Tones().front().hz, 0);
  EXPECT_EQ(hb->Tones().back().hz, 0);
}

TEST_F(ScreenWrites, ClearingUsesTheTextAttributeAndHomesTheCursor) {
  TextColor(15);
  TextBackground(4);
  EXPECT_EQ(TextAttr(), 0x4F);
  TextColor(0x1E);  // above 15: blink
  EXPECT_EQ(TextAttr(), 0xCE);
  SetTextAttr(0x4F);
  GotoXY(10, 10);
  ClearScreen();
  EXPECT_EQ(AttrAt(80, 25), 0x4F);
  EXPECT_EQ(CursorCol(), 1);
  EXPECT_EQ(CursorRow(), 1);
  GotoXY(81, 1);  // outside: ignored
  EXPECT_EQ(CursorCol(), 1);
}

TEST_F(ScreenWrites, RectanglesAndScrolling) {
  for (int row = 1; row <= 5; ++row) WriteDirect(row, 1, std::string(10, static_cast<char>('0' + row)), 0x07);
  auto saved = ReadRect({2, 2, 4, 4});
  ScrollRect({1, 1, 10, 5}, 2, 0x17);
  EXPECT_EQ(RowBytes(1).substr(0, 10), "3333333333");
  EXPECT_EQ(RowBytes(5).substr(0, 10), std::string(10, ' '));
  EXPECT_EQ(AttrAt(1, 5), 0x17);
  ScrollRect({1, 1, 10, 5}, -1, 0x07);
  EXPECT_EQ(RowBytes(2).substr(0, 10), "3333333333");
  WriteRect({2, 2, 4, 4}, saved);
  EXPECT_EQ(RowBytes(3).substr(0, 5), "43334");
}

TEST_F(ScreenWrites, ColourOrMono) {
  EXPECT_EQ(ColorOrMono(0x4F, 0x70), 0x4F);
  HeadlessBackend::Options o;
  o.color = false;
  Install(o);
  EXPECT_EQ(ColorOrMono(0x4F, 0x70), 0x70);
}

}  // namespace
