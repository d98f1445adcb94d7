// The two sets of rules for the texts inside the programs: code page 437 bytes (a byte a
// character and a cell, upper case by code page 437) and UTF-8 (characters of one or two
// cells, Unicode case). Each case says what both make of the same bytes: a UTF-8 text under
// the byte rules, or a code page 437 one under the UTF-8 rules, shows why every measuring
// and case site must ask the one rule the texts are held in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/glyph.h"
#include "text/program_text.h"

namespace {

using text::Cp437ProgramText;
using text::Glyph;
using text::Utf8ProgramText;

struct Made {
  std::size_t columns;
  std::string fourColumns;  // TakeColumns(text, 4)
  std::string upper, folded;
  std::string second;  // CharacterAt(text, 1)
};

struct RulesCase {
  const char* name;
  std::string text;
  Made cp437, utf8;
};

const std::vector<RulesCase> kRulesCases = {
    {"Empty", "", {0, "", "", "", ""}, {0, "", "", "", ""}},
    {"Ascii", "Quiz 1", {6, "Quiz", "QUIZ 1", "QUIZ 1", "u"}, {6, "Quiz", "QUIZ 1", "quiz 1", "u"}},
    // "étude" in code page 437: é is byte 0x82, É 0x90. Under the UTF-8 rules the byte is
    // no UTF-8: kept, one cell, never upper-cased.
    {"Cp437National",
     "\x82tude",
     {5, "\x82tud", "\x90TUDE", "\x90TUDE", "t"},
     {5, "\x82tud", "\x82TUDE", "\x82tude", "t"}},
    {"Utf8Accented", "étude", {6, "\xC3\xA9tu", "\xC3\xA9TUDE", "\xC3\xA9TUDE", "\xA9"}, {5, "étud", "ÉTUDE", "étude", "t"}},
    // The byte rule turns the second byte of Ф (D0 A4) into A5: Х.
    {"Cyrillic",
     "Физика",
     {12, "\xD0\xA4\xD0\xB8", "\xD0\xA5\xD0\xB8\xD0\xB7\xD0\xB8\xD0\xBA\xD0\xB0",
      "\xD0\xA5\xD0\xB8\xD0\xB7\xD0\xB8\xD0\xBA\xD0\xB0", "\xA4"},
     {6, "Физи", "ФИЗИКА", "физика", "и"}},
    // Wide characters: four columns hold two of them, five no more than two.
    {"Japanese",
     "日本語",
     {9, "\xE6\x97\xA5\xE6", "日本語", "日本語", "\x97"},
     {6, "日本", "日本語", "日本語", "本"}},
    // A letter with its mark is one character of one cell; the byte rule makes the acute
    // (CC 81) another mark (CC 9A).
    {"CombiningMark",
     "e\u0301a",
     {4, "e\u0301a", "E\xCC\x9A" "A", "E\xCC\x9A" "A", "\xCC"},
     {2, "e\u0301a", "E\u0301A", "e\u0301a", "a"}},
};

template <typename Rules>
void ExpectMade(const std::string& s, const Made& made) {
  EXPECT_EQ(Rules::Columns(s), made.columns);
  EXPECT_EQ(Rules::TakeColumns(s, 4), made.fourColumns);
  EXPECT_EQ(Rules::Upper(s), made.upper);
  EXPECT_EQ(Rules::Fold(s), made.folded);
  EXPECT_EQ(Rules::Fold(made.upper), made.folded);  // folding forgets case
  EXPECT_EQ(Rules::CharacterAt(s, 1), made.second);
  EXPECT_EQ(Rules::CharacterAt(s, 1000), "");
}

class ProgramTextRules : public ::testing::TestWithParam<RulesCase> {};

TEST_P(ProgramTextRules, BytesAndUtf8) {
  const RulesCase& t = GetParam();
  {
    SCOPED_TRACE("code page 437 rules");
    ExpectMade<Cp437ProgramText>(t.text, t.cp437);
  }
  {
    SCOPED_TRACE("UTF-8 rules");
    ExpectMade<Utf8ProgramText>(t.text, t.utf8);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramTextRules, ::testing::ValuesIn(kRulesCases),
                         [](const auto& i) { return std::string(i.param.name); });

// A typed key and a menu item's hot key meet in FoldedGlyph: the key's glyph as text
// (TextOf), the item's hot-key character (CharacterAt), both folded.
struct HotKeyCase {
  const char* name;
  Glyph typed;
  std::string item;
  bool cp437Match, utf8Match;
};

const std::vector<HotKeyCase> kHotKeyCases = {
    {"AsciiLowerTypedForUpper", 'm', "MATH", true, true},
    {"AsciiUpperTypedForLower", 'M', "math", true, true},
    {"AnotherLetter", 'n', "MATH", false, false},
    // ç is byte 0x87, Ç 0x80: a code page 437 name matches under the byte rule; a UTF-8
    // name under the UTF-8 rule (where the typed glyph 0x87 stands for U+00E7).
    {"Cp437CedillaInCp437Name", 0x87, "\x80" "ANON", true, false},
    {"Cp437CedillaInUtf8Name", 0x87, "Çanon", false, true},
    // A key code page 437 lacks never matches under the byte rule.
    {"CyrillicKey", text::GlyphOf(U'ж'), "Жизнь", false, true},
    {"ControlKeyNeverMatchesAnEmptyName", 0, "", false, false},
};

template <typename Rules>
bool Matches(Glyph typed, const std::string& item) {
  const Glyph key = Rules::FoldedGlyph(Rules::TextOf(typed));
  return key != 0 && key == Rules::FoldedGlyph(Rules::CharacterAt(item, 0));
}

class ProgramTextHotKey : public ::testing::TestWithParam<HotKeyCase> {};

TEST_P(ProgramTextHotKey, TypedKeyMatchesInAnyCase) {
  const HotKeyCase& t = GetParam();
  EXPECT_EQ(Matches<Cp437ProgramText>(t.typed, t.item), t.cp437Match) << "code page 437 rules";
  EXPECT_EQ(Matches<Utf8ProgramText>(t.typed, t.item), t.utf8Match) << "UTF-8 rules";
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramTextHotKey, ::testing::ValuesIn(kHotKeyCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ProgramText, TextOfAGlyph) {
  EXPECT_EQ(Cp437ProgramText::TextOf('A'), "A");
  EXPECT_EQ(Cp437ProgramText::TextOf(0x82), "\x82");
  EXPECT_EQ(Cp437ProgramText::TextOf(text::GlyphOf(U'ж')), "") << "no code page 437 byte";
  EXPECT_EQ(Utf8ProgramText::TextOf('A'), "A");
  EXPECT_EQ(Utf8ProgramText::TextOf(0x82), "é");
  EXPECT_EQ(Utf8ProgramText::TextOf(text::GlyphOf(U'ж')), "ж");
  EXPECT_EQ(Utf8ProgramText::TextOf(text::RightHalf(text::GlyphOf(U'日'))), "") << "a right half shows nothing";
}

TEST(ProgramText, FoldedGlyphOfACharacterWithItsMark) {
  // The cluster's glyph, the same for either case of its letter.
  EXPECT_EQ(Utf8ProgramText::FoldedGlyph("E\u0301"), Utf8ProgramText::FoldedGlyph("e\u0301x"));
  EXPECT_NE(Utf8ProgramText::FoldedGlyph("e\u0301"), Utf8ProgramText::FoldedGlyph("e"));
}

}  // namespace
