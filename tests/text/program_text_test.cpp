// The rules for the texts inside the programs (UTF-8): characters of one or two cells,
// whole characters when cutting, Unicode case. A stray byte (no UTF-8) is kept, one
// cell, never upper-cased.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/glyph.h"
#include "text/program_text.h"

namespace {

using text::Glyph;
using text::ProgramText;

struct Made {
  std::size_t columns;
  std::string fourColumns;  // TakeColumns(text, 4)
  std::string upper, folded;
  std::string second;  // CharacterAt(text, 1)
};

struct RulesCase {
  const char* name;
  std::string text;
  Made made;
};

const std::vector<RulesCase> kRulesCases = {
    {"Empty", "", {0, "", "", "", ""}},
    {"Ascii", "Quiz 1", {6, "Quiz", "QUIZ 1", "quiz 1", "u"}},
    // A byte that is no UTF-8 (code page 437's é, 0x82) is kept, one cell, never upper-cased.
    {"StrayByte", "\x82tude", {5, "\x82tud", "\x82TUDE", "\x82tude", "t"}},
    {"Accented", "étude", {5, "étud", "ÉTUDE", "étude", "t"}},
    {"Cyrillic", "Физика", {6, "Физи", "ФИЗИКА", "физика", "и"}},
    // Wide characters: four columns hold two of them, five no more than two.
    {"Japanese", "日本語", {6, "日本", "日本語", "日本語", "本"}},
    // A letter with its mark is one character of one cell.
    {"CombiningMark", "e\u0301a", {2, "e\u0301a", "E\u0301A", "e\u0301a", "a"}},
};

void ExpectMade(const std::string& s, const Made& made) {
  using Rules = ProgramText;
  EXPECT_EQ(Rules::Columns(s), made.columns);
  EXPECT_EQ(Rules::TakeColumns(s, 4), made.fourColumns);
  EXPECT_EQ(Rules::Upper(s), made.upper);
  EXPECT_EQ(Rules::Fold(s), made.folded);
  EXPECT_EQ(Rules::Fold(made.upper), made.folded);  // folding forgets case
  EXPECT_EQ(Rules::CharacterAt(s, 1), made.second);
  EXPECT_EQ(Rules::CharacterAt(s, 1000), "");
}

class ProgramTextRules : public ::testing::TestWithParam<RulesCase> {};

TEST_P(ProgramTextRules, ColumnsCutsAndCase) { ExpectMade(GetParam().text, GetParam().made); }

INSTANTIATE_TEST_SUITE_P(Table, ProgramTextRules, ::testing::ValuesIn(kRulesCases),
                         [](const auto& i) { return std::string(i.param.name); });

// A typed key and a menu item's hot key meet in FoldedGlyph: the key's glyph as text
// (TextOf), the item's hot-key character (CharacterAt), both folded.
struct HotKeyCase {
  const char* name;
  Glyph typed;
  std::string item;
  bool match;
};

const std::vector<HotKeyCase> kHotKeyCases = {
    {"AsciiLowerTypedForUpper", 'm', "MATH", true},
    {"AsciiUpperTypedForLower", 'M', "math", true},
    {"AnotherLetter", 'n', "MATH", false},
    // The typed glyph 0x87 (code page 437's ç) stands for U+00E7.
    {"CedillaTypedForCapital", 0x87, "Çanon", true},
    {"CyrillicKey", text::GlyphOf(U'ж'), "Жизнь", true},
    {"ControlKeyNeverMatchesAnEmptyName", 0, "", false},
};

bool Matches(Glyph typed, const std::string& item) {
  using Rules = ProgramText;
  const Glyph key = Rules::FoldedGlyph(Rules::TextOf(typed));
  return key != 0 && key == Rules::FoldedGlyph(Rules::CharacterAt(item, 0));
}

class ProgramTextHotKey : public ::testing::TestWithParam<HotKeyCase> {};

TEST_P(ProgramTextHotKey, TypedKeyMatchesInAnyCase) {
  const HotKeyCase& t = GetParam();
  EXPECT_EQ(Matches(t.typed, t.item), t.match);
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramTextHotKey, ::testing::ValuesIn(kHotKeyCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ProgramText, TextOfAGlyph) {
  EXPECT_EQ(ProgramText::TextOf('A'), "A");
  EXPECT_EQ(ProgramText::TextOf(0x82), "é");
  EXPECT_EQ(ProgramText::TextOf(text::GlyphOf(U'ж')), "ж");
  EXPECT_EQ(ProgramText::TextOf(text::RightHalf(text::GlyphOf(U'日'))), "") << "a right half shows nothing";
}

TEST(ProgramText, FoldedGlyphOfACharacterWithItsMark) {
  // The cluster's glyph, the same for either case of its letter.
  EXPECT_EQ(ProgramText::FoldedGlyph("E\u0301"), ProgramText::FoldedGlyph("e\u0301x"));
  EXPECT_NE(ProgramText::FoldedGlyph("e\u0301"), ProgramText::FoldedGlyph("e"));
}

}  // namespace
