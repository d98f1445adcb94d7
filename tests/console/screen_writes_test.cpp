#include <gtest/gtest.h>

#include <functional>

#include "console/console.h"
#include "tests/support/headless_fixture.h"
#include "text/glyph.h"
#include "text/width.h"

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

// ---- wide characters: the pairs stay whole ---------------------------------------------

namespace pairs {

// The first n cells of a row, one character a cell: a right half as "»".
std::string Cells(const Screen& s, int row, int n) {
  std::string out;
  for (int col = 1; col <= n; ++col) {
    const text::Glyph g = s.At(col, row).ch;
    if (text::IsRightHalf(g)) {
      out += "»";
    } else if (g < 0x100) {
      AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(g)));
    } else {
      text::AppendGlyph(out, g);
    }
  }
  return out;
}

struct PairCase {
  const char* name;
  std::function<void(Screen&)> write;
  const char* cells;  // row 1 afterwards
};

class PairsStayWhole : public HeadlessTest, public ::testing::WithParamInterface<PairCase> {};

// Rows 1 and 2 start as "ab日本cd" (cells a b 日 » 本 » c d), in attribute 0x1E.
TEST_P(PairsStayWhole, AfterEveryWrite) {
  for (int row = 1; row <= 2; ++row) WriteCells(row, 1, text::CellsOf("ab日本cd"), 0x1E);
  ASSERT_EQ(Cells(GetScreen(), 1, 8), "ab日»本»cd");
  GetParam().write(GetScreen());
  EXPECT_EQ(Cells(GetScreen(), 1, 10), GetParam().cells);
  // Whatever the write, no right half stands without its character before it.
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kColumns; ++col)
      if (text::IsRightHalf(CellAt(col, row).ch)) {
        EXPECT_GT(col, 1);
        EXPECT_EQ(CellAt(col - 1, row).ch, text::LeadOf(CellAt(col, row).ch)) << col << "," << row;
      }
}

const PairCase kPairCases[] = {
    {"NarrowOverTheLeftHalf", [](Screen& s) { s.Put(3, 1, 'x', 0x1E); }, "abx 本»cd  "},
    {"NarrowOverTheRightHalf", [](Screen& s) { s.Put(4, 1, 'x', 0x1E); }, "ab x本»cd  "},
    {"WideAcrossTwoPairs", [](Screen& s) { s.Put(4, 1, text::GlyphOf(U'中'), 0x1E); }, "ab 中» cd  "},
    {"WideAtColumn80IsABlank", [](Screen& s) { s.Put(80, 1, text::GlyphOf(U'中'), 0x1E); }, "ab日»本»cd  "},
    {"ARightHalfAloneIsABlank", [](Screen& s) { s.Put(9, 1, text::RightHalf(text::GlyphOf(U'中')), 0x1E); },
     "ab日»本»cd  "},
    {"DirectWriteOverAHalf", [](Screen&) { WriteDirect(1, 4, "xy", 0x07); }, "ab xy cd  "},
    {"CellsCutAtTheirStart", [](Screen&) { WriteCells(1, 9, text::CellsOf("本x").substr(1), 0x07); }, "ab日»本»cd x"},
    {"CellsCutAtTheirEnd", [](Screen&) { WriteCells(1, 9, text::CellsOf("x本").substr(0, 2), 0x07); }, "ab日»本»cdx "},
    {"CellsOverTheScreensEdge", [](Screen&) { WriteCells(1, 79, text::CellsOf("x本"), 0x07); }, "ab日»本»cd  "},
    {"FillOverAHalf", [](Screen& s) { s.FillRect({4, 1, 4, 2}, Cell{'#', 0x07}); }, "ab #本»cd  "},
    {"RowsMovedInAWindowThatCutsThem", [](Screen& s) { s.ScrollRect({4, 1, 5, 2}, -1, 0x1E); }, "ab    cd  "},
    {"AWindowClosedWhereTheCutLeftBlanks",
     [](Screen& s) {
       const std::vector<Cell> under = s.ReadRect({4, 1, 5, 1});
       s.FillRect({4, 1, 5, 1}, Cell{'#', 0x70});
       ASSERT_EQ(Cells(s, 1, 8), "ab ## cd");
       s.WriteRect({4, 1, 5, 1}, under);
     },
     "ab日»本»cd  "},
    {"AWindowClosedWhereSomethingElseStandsNow",
     [](Screen& s) {
       const std::vector<Cell> under = s.ReadRect({4, 1, 5, 1});
       s.FillRect({4, 1, 5, 1}, Cell{'#', 0x70});
       s.Put(3, 1, 'z', 0x1E);
       s.WriteRect({4, 1, 5, 1}, under);
     },
     "abz 本»cd  "},
};

INSTANTIATE_TEST_SUITE_P(Table, PairsStayWhole, ::testing::ValuesIn(kPairCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ScreenWrites, TeletypeOverAPairAndTheCursorNeverOnARightHalf) {
  WriteCells(3, 1, text::CellsOf("日本語"), 0x07);
  SetCursorCell(4, 3);
  Flush();
  EXPECT_EQ(hb->LastFrame().cursorCol, 3) << "shown on the character whose right half it is on";
  EXPECT_EQ(CursorCol(), 4) << "where the program put it";
  GotoXY(4, 3);
  Write("x");
  EXPECT_EQ(pairs::Cells(GetScreen(), 3, 6), "日» x語»");
}

// The writers take UTF-8: each character in its cells (a wide one in two), centred by
// the cells a text takes; a byte that is no UTF-8 is the code page 437 cell of that byte,
// as it always was.
struct Utf8WriteCase {
  const char* name;
  std::function<void()> write;
  int row;
  const char* cells;  // columns 1 to 10 of the row afterwards
};

class Utf8Writes : public HeadlessTest, public ::testing::WithParamInterface<Utf8WriteCase> {};

TEST_P(Utf8Writes, EachCharacterInItsCells) {
  GetParam().write();
  EXPECT_EQ(Cells(GetScreen(), GetParam().row, 10), GetParam().cells);
}

const Utf8WriteCase kUtf8Writes[] = {
    {"DirectCyrillic", [] { WriteDirect(2, 1, "Жук", 0x07); }, 2, "Жук       "},
    {"DirectWideInTwoCells", [] { WriteDirect(2, 2, "日本x", 0x07); }, 2, " 日»本»x    "},
    {"DirectStrayByteIsItsCodePage437Cell", [] { WriteDirect(2, 1, "\x82t\xC9", 0x07); }, 2, "ét╔       "},
    {"DirectFrameInUtf8", [] { WriteDirect(2, 1, "╔═╗", 0x07); }, 2, "╔═╗       "},
    {"DirectWideAtColumn80GoesOnAsBlanks", [] { WriteDirect(2, 80, "日x", 0x07); }, 3, " x        "},
    {"DirectStartingLeftOfTheScreenCutsAPair", [] { WriteDirect(2, -2, "ab日c", 0x07); }, 2, " c        "},
    {"TeletypeWideAfterNarrow", [] { GotoXY(1, 4); Write("é日"); }, 4, "é日»       "},
    {"TeletypeWideThatDoesNotFitGoesToTheNextRow",
     [] {
       SetWindow({1, 1, 5, 25});
       GotoXY(1, 6);
       Write("abcd日e");
     },
     7, "日»e       "},
};

INSTANTIATE_TEST_SUITE_P(Table, Utf8Writes, ::testing::ValuesIn(kUtf8Writes),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ScreenWrites, CentredByTheCellsATextTakes) {
  WriteCentered(2, "日本語の", 0x07);  // 8 cells: from column 37
  EXPECT_EQ(Cells(GetScreen(), 2, 45).substr(std::string(36, ' ').size()), "日»本»語»の» ");
  WriteCentered(3, "Ёлка", 0x07);  // 4 cells: from column 39
  EXPECT_EQ(GetScreen().RowText(3).substr(38, std::string("Ёлка").size()), "Ёлка");
  EXPECT_EQ(CharAt(38, 3), ' ');
}

TEST_F(ScreenWrites, DumpsShowAWideCharacterOnce) {
  WriteCells(1, 1, text::CellsOf("a日\xFF" "b"), 0x07);
  EXPECT_EQ(GetScreen().RowText(1).substr(0, 7), "a日\u00A0b");
  EXPECT_EQ(RowBytes(1).substr(0, 6), "a???b ");
}

}  // namespace pairs
