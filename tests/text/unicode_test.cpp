// The Unicode library is loaded only by a character the built-in rules do not know (for
// those below U+0300 and code page 437's characters they give what the library would);
// and without the library the C library stands in.
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "text/case.h"
#include "text/characters.h"
#include "text/codec.h"
#include "text/cp437.h"
#include "text/normalize.h"
#include "text/unicode.h"
#include "text/width.h"
#include "text/wrap.h"

namespace {

using text::CharClass;
using text::LibraryState;

// The class the library gives, by the first letter of its two-letter category name.
CharClass LibraryClass(char32_t c) {
  switch (utf8proc_category_string(static_cast<utf8proc_int32_t>(c))[0]) {
    case 'L': return CharClass::Letter;
    case 'M': return CharClass::Mark;
    case 'N': return CharClass::Number;
    case 'P': return CharClass::Punctuation;
    case 'S': return CharClass::Symbol;
    case 'Z': return CharClass::Separator;
    default: return CharClass::Other;
  }
}

// Every code point below U+0300 and every character of code page 437.
std::vector<char32_t> KnownCodePoints() {
  std::vector<char32_t> known;
  for (char32_t c = 0; c < text::kFirstLibraryCodePoint; ++c) known.push_back(c);
  for (int b = 0x80; b < 0x100; ++b) {
    const char32_t c = text::Cp437ToUnicode(static_cast<std::uint8_t>(b));
    if (c >= text::kFirstLibraryCodePoint) known.push_back(c);
  }
  return known;
}

// The built-in table (tools/gen_unicode_table.py) and the library it was made from agree on
// every code point it holds, and none of them joins another, composes or is wide: so a
// text of them needs no library.
TEST(UnicodeWithoutLibrary, BuiltInRulesAreTheLibrarys) {
  const std::vector<char32_t> known = KnownCodePoints();
  EXPECT_EQ(known.size(), 0x300u + 74u);
  for (const char32_t c : known) {
    EXPECT_TRUE(text::KnownWithoutLibrary(c));
    const auto i = static_cast<utf8proc_int32_t>(c);
    // Sharp s has no simple capital in Unicode's data; utf8proc gives U+1E9E.
    const auto hex = static_cast<unsigned>(c);
    EXPECT_EQ(text::UpperOf(c), c == U'ß' ? c : static_cast<char32_t>(utf8proc_toupper(i))) << std::hex << hex;
    EXPECT_EQ(text::LowerOf(c), static_cast<char32_t>(utf8proc_tolower(i))) << std::hex << hex;
    EXPECT_EQ(text::ClassOf(c), LibraryClass(c)) << std::hex << hex;
    if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) {
      EXPECT_EQ(utf8proc_charwidth(i), 1) << std::hex << hex;
    }
    utf8proc_uint8_t one[4];
    const auto n = utf8proc_encode_char(i, one);
    utf8proc_uint8_t* nfc = nullptr;
    const auto length = utf8proc_map(one, n, &nfc, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    ASSERT_GT(length, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(nfc), length), std::string(reinterpret_cast<char*>(one), n))
        << std::hex << hex;
    std::free(nfc);
  }
  EXPECT_FALSE(text::KnownWithoutLibrary(U'ж'));
  EXPECT_FALSE(text::KnownWithoutLibrary(U'\u0301'));
  int joined = 0;
  for (const char32_t a : known)
    for (const char32_t b : known) {
      utf8proc_int32_t state = 0;
      const auto first = static_cast<utf8proc_int32_t>(a), second = static_cast<utf8proc_int32_t>(b);
      if (!utf8proc_grapheme_break_stateful(first, second, &state) && !(a == '\r' && b == '\n')) ++joined;
    }
  EXPECT_EQ(joined, 0);
}

TEST(UnicodeLibrary, WesternTextAndCp437ScreensNeverLoadIt) {
  text::UseUnicodeLibraryForTests(nullptr);  // not loaded yet
  const std::string western = "Grüße aus Łódź, ÆØÅ, ñ ¿? ╔═╗ ▒▓ İı ǅ µ α≤π";
  EXPECT_EQ(text::Columns(western), 43u);
  EXPECT_FALSE(text::CellsOf(western).empty());
  EXPECT_EQ(text::TakeColumns(western, 5), "Grüße");
  EXPECT_EQ(text::Upper("grüße aus łódź"), "GRÜßE AUS ŁÓDŹ");
  EXPECT_EQ(text::Fold("ŁÓDŹ"), "łódź");
  EXPECT_EQ(text::Nfc(western), western);
  EXPECT_EQ(text::Wrap(western, 10).rows.size(), 5u);
  EXPECT_EQ(text::ClassOf(U'ł'), CharClass::Letter);
  EXPECT_EQ(text::DetectEncoding(western), text::Encoding::Utf8);
  std::u32string glyphs;
  EXPECT_TRUE(text::DecodeGlyphs(western, text::Encoding::Utf8, glyphs));
  EXPECT_EQ(text::Encode(glyphs, text::Encoding::Utf8).bytes, western);
  EXPECT_EQ(text::UnicodeLibrary(), LibraryState::NotNeeded);

  EXPECT_EQ(text::Columns("Ж"), 1u);
  EXPECT_EQ(text::UnicodeLibrary(), LibraryState::Loaded);
}

// Without the library: widths, marks joining their letter and case from the C library's
// rules of a UTF-8 locale; no normalisation.
class UnicodeFallback : public ::testing::Test {
 protected:
  void SetUp() override { text::UseUnicodeLibraryForTests("libtorva-no-such-library.so.0"); }
  void TearDown() override { text::UseUnicodeLibraryForTests(nullptr); }
};

TEST_F(UnicodeFallback, TheCLibraryStandsIn) {
  EXPECT_EQ(text::Columns("中文"), 4u);
  EXPECT_EQ(text::UnicodeLibrary(), LibraryState::Missing);
  EXPECT_EQ(text::Columns("Привет"), 6u);
  EXPECT_EQ(text::Upper("привет, ёж"), "ПРИВЕТ, ЁЖ");
  EXPECT_EQ(text::Fold("ΣΟΦΊΑ"), "σοφία");
  EXPECT_EQ(text::ClassOf(U'ж'), CharClass::Letter);

  // A mark still stays with its letter, uncomposed.
  const std::u32string cells = text::CellsOf("e\u0301x");
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_TRUE(text::IsCluster(cells[0]));
  EXPECT_EQ(text::Nfc("e\u0301"), "e\u0301");
  const auto attached = text::Attach('e', 0x0301);
  ASSERT_TRUE(attached);
  EXPECT_EQ(text::Utf8Of(std::u32string{*attached}), "e\u0301");
  // Nor does a mark join a control, nor an invisible separator a letter.
  EXPECT_EQ(text::CellsOf("\r\u0301").size(), 2u);
  EXPECT_EQ(text::CellsOf("a\u200B").size(), 2u);
}

TEST(UnicodeLibrary, ClassesPastTheTable) {
  for (const char32_t c : {U'ж', U'中', U'ا'}) EXPECT_EQ(LibraryClass(c), CharClass::Letter);
  for (const char32_t c : {U'ж', U'中', U'ا', U'\u0301', U'٣', U'。', U'€', U'\u3000', U'\u200B'})
    EXPECT_EQ(text::ClassOf(c), LibraryClass(c)) << std::hex << static_cast<unsigned>(c);
}

// The controls and format characters a terminal is never sent alone are exactly those of
// the library's categories Cc, Cf, Zl and Zp, over every code point (known without it).
TEST(UnicodeLibrary, ControlsAndFormatCharactersAreTheLibrarysCategories) {
  int mismatches = 0;
  for (char32_t c = 0; c <= 0x10FFFF && mismatches < 5; ++c) {
    const std::string category = utf8proc_category_string(static_cast<utf8proc_int32_t>(c));
    const bool library = category == "Cc" || category == "Cf" || category == "Zl" || category == "Zp";
    if (text::IsControlOrFormat(c) != library) {
      ++mismatches;
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " " << category;
    }
  }
}

TEST(UnicodeLibrary, DecomposesOneLetterForTheFonts) {
  EXPECT_EQ(text::Decomposed(U'ệ'), U"e\u0323\u0302");
  EXPECT_EQ(text::Decomposed(U'ą'), U"a\u0328");
  EXPECT_EQ(text::Decomposed(U'ł'), U"ł");  // no decomposition: a letter of its own
  EXPECT_EQ(text::Decomposed(U'A'), U"A");
}

}  // namespace
