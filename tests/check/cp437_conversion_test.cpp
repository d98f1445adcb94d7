// UTF-8 into code page 437: what each character becomes, and which ones are listed as
// replaced. The results are the C library's own transliterations, under C.UTF-8
// whatever locale the test runs in.
#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <string>
#include <vector>

#include "check/cp437_conversion.h"

namespace {

struct ConversionCase {
  const char* name;
  std::string utf8;
  std::string cp437;
  std::vector<std::string> listed;  // DescribeReplacement of each replacement, in order
};
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, BytesAndReplacements) {
  const ConversionCase& c = GetParam();
  const check::Cp437Conversion out = check::ConvertToCp437(c.utf8);
  EXPECT_EQ(out.text, c.cp437);
  std::vector<std::string> listed;
  for (const check::Replacement& r : out.replaced) listed.push_back(check::DescribeReplacement(r));
  EXPECT_EQ(listed, c.listed);
  for (const check::Replacement& r : out.replaced) EXPECT_EQ(c.utf8.substr(r.offset, r.from.size()), r.from);
}

INSTANTIATE_TEST_SUITE_P(
    Check, Conversion,
    ::testing::Values(
        // Characters with a form of their own: no replacement.
        ConversionCase{"AccentsAndFrames", "été ü ñ ╔═╗ ½ αß", "\x82t\x82 \x81 \xA4 \xC9\xCD\xBB \xAB \xE0\xE1", {}},
        ConversionCase{"Guillemets", "« oui »", "\xAE oui \xAF", {}},
        // French punctuation and ligatures.
        ConversionCase{"Apostrophe", "l’été", "l'\x82t\x82", {"\"’\" became \"'\""}},
        ConversionCase{"Ligatures", "cœur Œuvre ﬁn", "coeur OEuvre fin",
                       {"\"œ\" became \"oe\"", "\"Œ\" became \"OE\"", "\"ﬁ\" became \"fi\""}},
        ConversionCase{"Dashes", "a – b — c", "a - b -- c", {"\"–\" became \"-\"", "\"—\" became \"--\""}},
        ConversionCase{"QuotesAndEllipsis", "“oui…”", "\"oui...\"",
                       {"\"“\" became \"\"\"", "\"…\" became \"...\"", "\"”\" became \"\"\""}},
        // Capitals with accents that code page 437 lacks lose the accent.
        ConversionCase{"CapitalsWithoutTheirAccent", "À bientôt, Ève", "A bient\x93t, Eve",
                       {"\"À\" became \"A\"", "\"È\" became \"E\""}},
        ConversionCase{"Euro", "5 €", "5 EUR", {"\"€\" became \"EUR\""}},
        // Forms that are control codes in code page 437 would change the lines.
        ConversionCase{"ArrowWhoseFormIsCtrlZ", "a → b", "a -> b", {"\"→\" became \"->\""}},
        ConversionCase{"NoteWhoseFormIsACr", "♪", "?", {"\"♪\" has no code page 437 form: became \"?\""}},
        ConversionCase{"NoFormAtAll", "ok ✓", "ok ?", {"\"✓\" has no code page 437 form: became \"?\""}},
        ConversionCase{"MarkInsideIsDropped", "a\xEF\xBB\xBF" "b", "ab", {"\"U+FEFF\" was dropped"}},
        // A leading byte-order mark is dropped, not listed.
        ConversionCase{"LeadingByteOrderMark", "\xEF\xBB\xBFMATH", "MATH", {}},
        // Bytes that are no UTF-8 stay as they are.
        ConversionCase{"NotUtf8", "caf\x82", "caf\x82", {}}),
    [](const auto& p) { return std::string(p.param.name); });

// The user's locale changes nothing: a C locale alone would turn À into "?".
TEST(ConversionLocale, SameUnderTheCLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  const check::Cp437Conversion out = check::ConvertToCp437("À l’œil");
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(out.text, "A l'oeil");
  EXPECT_TRUE(check::ConvertToCp437("\xEF\xBB\xBFx").byteOrderMark);
}

}  // namespace
