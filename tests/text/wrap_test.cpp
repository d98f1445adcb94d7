// Text broken into rows of a width in cells: at blanks, between wide characters, and
// inside a word only when it must, never inside a character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/width.h"
#include "text/wrap.h"

namespace {

// `brokenInWords` is what `Wrap` reports when some row had to be cut inside a word; it defaults to
// false.
struct WrapCase {
  const char* name;
  std::string text;
  std::size_t cells;
  std::vector<std::string> rows;
  bool brokenInWords = false;
};

// In AtBlanks, "Which planet" fills exactly 12 cells, so " is" starts the next row and the blank
// at the break is dropped. In WideCharacterDoesNotStartInTheLastCell, "abc" uses 3 of 4 cells and
// "日" needs 2, so it moves down.
const std::vector<WrapCase> kWrapCases = {
    {"Empty", "", 10, {}},
    {"Fits", "Which planet?", 20, {"Which planet?"}},
    {"AtBlanks", "Which planet is nearest the Sun?", 12, {"Which planet", "is nearest", "the Sun?"}},
    {"BlankRightAfterAFullRow", "abcd efgh", 4, {"abcd", "efgh"}},
    {"BlanksAtTheBreakDropped", "ab   cd", 3, {"ab", "cd"}},
    {"BlanksInsideARowStay", "a  b c", 4, {"a  b", "c"}},
    {"LongWordBrokenInside", "Donaudampfschiff fahrt", 8, {"Donaudam", "pfschiff", "fahrt"}, true},
    {"CyrillicAtBlanks", "Какая планета ближе всего", 13, {"Какая планета", "ближе всего"}},
    {"JapaneseBetweenCharacters", "日本語のテキスト", 6, {"日本語", "のテキ", "スト"}},
    {"WideCharacterDoesNotStartInTheLastCell", "abc日本", 4, {"abc", "日本"}},
    {"LatinAfterWideCharacters", "東京abc def", 7, {"東京abc", "def"}},
    {"IdeographicSpaceIsABlank", "日本\u3000東京", 4, {"日本", "東京"}},
    {"MarksStayWithTheirLetter", "e\u0301e\u0301e\u0301e\u0301", 3, {"e\u0301e\u0301e\u0301", "e\u0301"}, true},
    {"WideCharacterWiderThanTheRow", "日本", 1, {"日", "本"}},
};

class WrapText : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapText, RowsWithinTheCells) {
  const WrapCase& t = GetParam();
  const text::Wrapped w = text::Wrap(t.text, t.cells);
  EXPECT_EQ(w.rows, t.rows);
  EXPECT_EQ(w.brokenInWords, t.brokenInWords);
  // Only a character wider than the whole row overflows it.
  for (const std::string& row : w.rows) {
    // A row may pass the width only when it is a single wide character of two cells, as in
    // WideCharacterWiderThanTheRow at width 1.
    EXPECT_TRUE(text::Columns(row) <= t.cells || text::CellsOf(row).size() == 2) << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, WrapText, ::testing::ValuesIn(kWrapCases),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
