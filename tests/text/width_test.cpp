// Characters and the cells they take: a letter with its marks, an emoji sequence, a flag
// and Hangul jamo are one character each; East Asian and emoji characters take two cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/characters.h"
#include "text/clusters.h"
#include "text/width.h"

namespace {

// Each row pairs a text with the columns `Columns` gives it and the width `WidthOf` gives each
// character `CharacterReader` yields, in order. In every row the widths add up to the columns, for
// example ZwjFamily with 2 + 1 = 3.
struct WidthCase {
  const char* name;
  std::string utf8;
  std::size_t columns;
  std::vector<int> widths;  // of each character
};

// Rows worth tracing: TwoFlagsAndAHalf has five regional indicators. They pair into two flags of
// two cells each and leave one of a single cell, so 2 + 2 + 1 = 5. In CutCharacterIsRawBytes the
// two bytes of an unfinished character are two characters of one cell each, and in
// MarkAfterControlStandsAlone the mark does not join the "\r", so it counts on its own.
const std::vector<WidthCase> kWidthCases = {
    {"Empty", "", 0, {}},
    {"Ascii", "Quiz 1", 6, {1, 1, 1, 1, 1, 1}},
    {"Cp437Letters", "été", 3, {1, 1, 1}},
    {"Cyrillic", "Ёжик", 4, {1, 1, 1, 1}},
    {"Greek", "Δx≠0", 4, {1, 1, 1, 1}},
    {"Chinese", "中文", 4, {2, 2}},
    {"JapaneseKanaAndKanji", "日本語のテスト", 14, {2, 2, 2, 2, 2, 2, 2}},
    {"FullwidthLetter", "Ａ!", 3, {2, 1}},
    {"CombiningAcute", "e\u0301t\u0301", 2, {1, 1}},
    {"VietnameseStackedMarks", "e\u0323\u0302", 1, {1}},
    {"MarkAloneAtStart", "\u0301a", 2, {1, 1}},
    {"MarkAfterControlStandsAlone", "\r\u0301", 2, {1, 1}},
    {"CrLfAreTwoCharacters", "a\r\nb", 4, {1, 1, 1, 1}},
    {"ZwjFamily", "\U0001F468\u200D\U0001F469\u200D\U0001F467x", 3, {2, 1}},
    {"Flag", "\U0001F1E9\U0001F1EA", 2, {2}},
    {"TwoFlagsAndAHalf", "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7\U0001F1EE", 5, {2, 2, 1}},
    {"EmojiVariationSelector", "\u2764\uFE0F", 2, {2}},
    {"HangulJamo", "\u1100\u1161\u11A8", 2, {2}},
    {"HangulSyllable", "한국", 4, {2, 2}},
    {"DevanagariVowelSign", "कि", 1, {1}},
    {"RawByte", "a\xE9z", 3, {1, 1, 1}},
    {"CutCharacterIsRawBytes", "\xE4\xB8", 2, {1, 1}},
    {"ZeroWidthSpaceAlone", "a\u200Bb", 3, {1, 1, 1}},
};

class TextWidth : public ::testing::TestWithParam<WidthCase> {};

// Reads the text character by character, then checks the same text as whole columns and as screen
// cells. The widths, the byte round trip and the cells must all agree for each row.
TEST_P(TextWidth, CharactersAndTheirCells) {
  const WidthCase& t = GetParam();
  std::vector<int> widths;
  text::CharacterReader reader(t.utf8);
  text::Character c;
  std::string again;
  // `Next` fills `c` with the following character and returns false once the text is used up, so
  // an empty text adds no widths.
  while (reader.Next(c)) {
    widths.push_back(text::WidthOf(c));
    again += c.bytes;
  }
  EXPECT_EQ(widths, t.widths);
  EXPECT_EQ(again, t.utf8);  // every byte is in one character
  EXPECT_EQ(text::Columns(t.utf8), t.columns);

  // The cells: one glyph per cell, each wide one followed by its right half, and the
  // text they write back is the text they came from.
  const std::u32string cells = text::CellsOf(t.utf8);
  // A wide character takes two cells, its glyph and a right half, so "中文" yields four cells and
  // the cell count always equals the columns.
  ASSERT_EQ(cells.size(), t.columns);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // A right half can never be the first cell: it always follows the glyph it belongs to,
    // `LeadOf` leads back to that glyph, and it has no width of its own.
    if (text::IsRightHalf(cells[i])) {
      ASSERT_GT(i, 0u);
      EXPECT_EQ(text::LeadOf(cells[i]), cells[i - 1]);
      EXPECT_EQ(text::Width(cells[i]), 0);
    } else {
      // A glyph counts as wide exactly when a right half comes next, so the last cell can never be
      // a wide glyph.
      EXPECT_EQ(text::IsWide(cells[i]), i + 1 < cells.size() && text::IsRightHalf(cells[i + 1]));
    }
  }
  EXPECT_EQ(text::Utf8Of(cells), t.utf8);
}

INSTANTIATE_TEST_SUITE_P(Table, TextWidth, ::testing::ValuesIn(kWidthCases),
                         [](const auto& i) { return std::string(i.param.name); });

struct TakeCase {
  const char* name;
  std::string utf8;
  std::size_t cells;
  std::string taken;
};

// WideCharacterThatDoesNotFitIsLeft: "日本" fills 4 of the 5 cells and "語" would need 6, so it is
// left out rather than halved. FlagIsNeverHalved: "a" takes one cell and the flag would need two
// more, so only "a" remains.
const std::vector<TakeCase> kTakeCases = {
    {"AsciiCut", "Question", 4, "Ques"},
    {"AsciiShorter", "Quiz", 10, "Quiz"},
    {"NothingFits", "abc", 0, ""},
    {"CyrillicCutByCharacters", "Вопрос", 3, "Воп"},
    {"WideCharacterThatDoesNotFitIsLeft", "日本語", 5, "日本"},
    {"WideCharacterFitsExactly", "日本語", 6, "日本語"},
    {"MarksStayWithTheirLetter", "e\u0301e\u0301e\u0301", 2, "e\u0301e\u0301"},
    {"FlagIsNeverHalved", "a\U0001F1E9\U0001F1EA", 2, "a"},
};

class TakeColumns : public ::testing::TestWithParam<TakeCase> {};

TEST_P(TakeColumns, WholeCharactersWithinTheCells) {
  const TakeCase& t = GetParam();
  EXPECT_EQ(text::TakeColumns(t.utf8, t.cells), t.taken);
}

INSTANTIATE_TEST_SUITE_P(Table, TakeColumns, ::testing::ValuesIn(kTakeCases),
                         [](const auto& i) { return std::string(i.param.name); });

// `CellsOf` gives each multi-code-point cluster one glyph. The same cluster keeps its glyph
// wherever it occurs: `a` is 1 cell for a-umlaut plus 2 for the joined pair, while `b` is 2 + a
// space + 1.
TEST(ClusterTable, OneGlyphPerClusterWithItsWidth) {
  const std::u32string a = text::CellsOf("a\u0308\U0001F468\u200D\U0001F469");
  const std::u32string b = text::CellsOf("\U0001F468\u200D\U0001F469 a\u0308");
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(a[0], b[3]);  // the same cluster, the same glyph
  EXPECT_EQ(a[1], b[0]);
  EXPECT_EQ(text::ClusterText(a[0]), "a\u0308");
  EXPECT_EQ(text::ClusterWidth(a[0]), 1);
  EXPECT_FALSE(text::ClusterWidthVaries(a[0]));
  EXPECT_EQ(text::ClusterWidth(a[1]), 2);
  EXPECT_TRUE(text::ClusterWidthVaries(a[1]));  // terminals disagree on joined emoji
  EXPECT_EQ(text::ClusterText(text::kClusterTag + 0x1FFFFF), "");
}

TEST(ClusterTable, AFullTableShowsTheFirstCodePoint) {
  // Clusters no other test makes, new in every repetition.
  static char base = 'A';
  // Each run takes two fresh letters, so both clusters are new to the table even when the test
  // repeats in one process.
  const std::string taken = std::string(1, base++) + "\u0301\u0302\u0303";
  const std::string refused = std::string(1, base++) + "\u0301\u0302\u0303";
  // Allowing one more cluster than the table holds lets `taken` in and leaves no room for
  // `refused`.
  text::LimitClustersForTests(text::ClusterCount() + 1, text::kMostClusterText);
  std::u32string cells;
  EXPECT_TRUE(text::AppendCells(taken, cells));  // the last one it takes
  // A refused cluster still leaves its first code point as a cell, which is why `cells` ends with
  // `refused[0]`.
  EXPECT_FALSE(text::AppendCells(refused, cells));
  // The limit is reset before the ASSERT below, so a failing assertion cannot return early with
  // the table still limited.
  text::LimitClustersForTests(0, 0);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(text::Utf8Of(cells), taken + refused[0]);
  // Clusters it has are still found.
  std::u32string again;
  // Even a limit of one cluster finds one the table already has and gives it the same glyph.
  text::LimitClustersForTests(1, 1);
  EXPECT_TRUE(text::AppendCells(taken, again));
  text::LimitClustersForTests(0, 0);
  EXPECT_EQ(again[0], cells[0]);
}

TEST(ClusterTable, AClusterEndsAfterItsLongestLength) {
  // "Z" plus 100 two-byte marks is 201 bytes, far more than one cluster may hold.
  std::string zalgo = "Z";
  for (int i = 0; i < 100; ++i) zalgo += "\u0336";  // two bytes each
  text::CharacterReader reader(zalgo);
  text::Character c;
  ASSERT_TRUE(reader.Next(c));
  EXPECT_LE(c.bytes.size(), text::kLongestCluster);
  // Since "Z" is one byte and each mark two, the first character stops within one mark of
  // `kLongestCluster`. The rest of the marks become further characters.
  EXPECT_GT(c.bytes.size(), text::kLongestCluster - 2);
  std::size_t characters = 1;
  while (reader.Next(c)) ++characters;
  EXPECT_GT(characters, 1u);
  EXPECT_EQ(text::Utf8Of(text::CellsOf(zalgo)), zalgo);  // nothing lost
}

}  // namespace
