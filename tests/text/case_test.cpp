// Upper case and folding by Unicode's simple mappings, one rule for every language; and
// composing what was typed (a mark after its letter) and what is compared (NFC).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/case.h"
#include "text/glyph.h"
#include "text/normalize.h"
#include "text/width.h"

namespace {

// One row of the table: the input, and what Upper and Fold must give for it. The name also becomes
// the test's name.
struct CaseCase {
  const char* name;
  std::string text, upper, folded;
};

// Each row picks out one rule. ß keeps its form because it has no one-character capital, final
// sigma folds to ordinary sigma, a titlecase digraph goes to its capital or small form, and bytes
// that are not UTF-8 pass through in place.
const std::vector<CaseCase> kCaseCases = {
    {"Ascii", "Topic_1", "TOPIC_1", "topic_1"},
    {"Cp437Letters", "étude", "ÉTUDE", "étude"},
    {"LatinWithoutCp437Capital", "ÿ ą ő ș", "Ÿ Ą Ő Ș", "ÿ ą ő ș"},
    {"Cyrillic", "ёжик Ж", "ЁЖИК Ж", "ёжик ж"},
    {"GreekFinalSigma", "σοφός", "ΣΟΦΌΣ", "σοφόσ"},
    {"SharpSHasNoSimpleCapital", "straße", "STRAßE", "straße"},
    {"CapitalSharpSFoldsToSharpS", "STRAẞE", "STRAẞE", "straße"},
    {"DotlessAndDottedI", "ıi İI", "II İI", "ii ii"},
    {"TitlecaseDigraph", "ǅ ǆ", "Ǆ Ǆ", "ǆ ǆ"},
    {"MicroSign", "µ", "Μ", "μ"},
    {"MarksStayAfterTheirLetter", "e\u0301", "E\u0301", "e\u0301"},
    {"CjkHasNoCase", "日本", "日本", "日本"},
    {"BytesThatAreNoUtf8Stay", "a\xE9z", "A\xE9Z", "a\xE9z"},
};

class TextCase : public ::testing::TestWithParam<CaseCase> {};

TEST_P(TextCase, SimpleMappings) {
  const CaseCase& t = GetParam();
  EXPECT_EQ(text::Upper(t.text), t.upper);
  EXPECT_EQ(text::Fold(t.text), t.folded);
  // For "ıi İI", folding the upper "II İI" must give the same as folding "ii ii", so what Upper
  // adds Fold takes away again.
  EXPECT_EQ(text::Fold(t.upper), text::Fold(t.folded));  // folding forgets case both ways
}

// Test names are taken from the rows' names, so those names must be unique and usable as
// identifiers.
INSTANTIATE_TEST_SUITE_P(Table, TextCase, ::testing::ValuesIn(kCaseCases),
                         [](const auto& i) { return std::string(i.param.name); });

struct NfcCase {
  const char* name;
  std::string text, nfc;
};

// Marks are put in canonical order before they compose. Jamo become one syllable, a singleton
// becomes its target, and a byte that is not UTF-8 splits the text without blocking the composing
// on either side.
const std::vector<NfcCase> kNfcCases = {
    {"AlreadyComposed", "été", "été"},
    {"AcuteComposes", "e\u0301te\u0301", "été"},
    {"MarksInCanonicalOrder", "e\u0302\u0323", "ệ"},
    {"HangulJamoCompose", "\u1100\u1161\u11A8", "각"},
    {"NoComposedFormStays", "q\u0301", "q\u0301"},
    {"SingletonBecomesItsTarget", "\u212B", "Å"},  // the angstrom sign
    {"BytesThatAreNoUtf8StayInPlace", "e\u0301\xFF" "e\u0301", "é\xFF" "é"},
};

class TextNfc : public ::testing::TestWithParam<NfcCase> {};

TEST_P(TextNfc, Composed) { EXPECT_EQ(text::Nfc(GetParam().text), GetParam().nfc); }

INSTANTIATE_TEST_SUITE_P(Table, TextNfc, ::testing::ValuesIn(kNfcCases),
                         [](const auto& i) { return std::string(i.param.name); });

// One code point typed right after a character that already sits in a cell.
struct AttachCase {
  const char* name;
  std::string before;  // one character
  char32_t typed;
  std::string after;   // empty: it starts a character of its own
};

// Rows with an empty after check that Attach refuses: a letter, a mark after a control, and a
// surrogate.
const std::vector<AttachCase> kAttachCases = {
    {"AcuteOnE", "e", 0x0301, "é"},
    {"CircumflexOnDotBelow", "ẹ", 0x0302, "ệ"},
    {"CaronOnZ", "z", 0x030C, "ž"},
    {"MarkWithoutComposedForm", "q", 0x0301, "q\u0301"},
    {"SecondMarkOnACluster", "q\u0301", 0x0323, "q\u0323\u0301"},
    {"JoinerInAnEmojiSequence", "\U0001F468", 0x200D, "\U0001F468\u200D"},
    {"SecondHalfOfAFlag", "\U0001F1E9", 0x1F1EA, "\U0001F1E9\U0001F1EA"},
    {"LetterAfterLetter", "e", U'x', ""},
    {"MarkAfterAControl", "\r", 0x0301, ""},
    {"NotACodePoint", "e", 0xD800, ""},
};

class AttachTyped : public ::testing::TestWithParam<AttachCase> {};

TEST_P(AttachTyped, JoinsItsCharacterComposed) {
  const AttachCase& t = GetParam();
  const std::u32string cells = text::CellsOf(t.before);  // the character as a cell holds it
  ASSERT_FALSE(cells.empty());
  // Attach gives a glyph only when the typed code point joins the character; otherwise it gives
  // nothing.
  const std::optional<text::Glyph> g = text::Attach(cells[0], t.typed);
  if (t.after.empty()) {
    EXPECT_FALSE(g);
    return;
  }
  ASSERT_TRUE(g);
  EXPECT_EQ(text::Utf8Of(std::u32string{*g}), t.after);
  // The glyph must equal what CellsOf gives for the finished text, so typing a character and
  // reading it produce one form of it.
  EXPECT_EQ(*g, text::CellsOf(t.after)[0]);  // the one glyph of that character
}

INSTANTIATE_TEST_SUITE_P(Table, AttachTyped, ::testing::ValuesIn(kAttachCases),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
