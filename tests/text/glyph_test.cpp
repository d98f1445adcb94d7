// The glyph: one form per character (code page 437's byte whenever it has one), and each
// kind of glyph written back as the text it came from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/clusters.h"
#include "text/glyph.h"

namespace {

using text::Glyph;

struct GlyphCase {
  const char* name;
  char32_t c;
  Glyph glyph;
  std::string utf8;  // AppendGlyph of the glyph
};

const std::vector<GlyphCase> kGlyphCases = {
    {"AsciiLetter", U'A', 0x41, "A"},
    {"ControlByteIsItself", 0x01, 0x01, "\x01"},
    {"CarriageReturn", 0x0D, 0x0D, "\r"},
    {"Delete", 0x7F, 0x7F, "\x7F"},
    {"EAcuteIsItsCp437Byte", U'é', 0x82, "é"},
    {"NoBreakSpaceIsByteFF", 0xA0, 0xFF, "\xC2\xA0"},
    {"FrameCornerIsItsByte", U'╔', 0xC9, "╔"},
    {"GreekAlphaOfCp437", U'α', 0xE0, "α"},
    // The picture code page 437 shows for byte 1 is a character of its own in text.
    {"SmilingFaceIsNoControl", U'☺', text::kUnicodeTag + 0x263A, "☺"},
    {"EuroSign", U'€', text::kUnicodeTag + 0x20AC, "€"},
    {"CyrillicZhe", U'ж', text::kUnicodeTag + 0x0436, "ж"},
    {"PolishOgonek", U'ą', text::kUnicodeTag + 0x0105, "ą"},
    {"C1ControlHasNoByte", 0x85, text::kUnicodeTag + 0x85, "\xC2\x85"},
    {"WideCjk", U'中', text::kUnicodeTag + 0x4E2D, "中"},
    {"PastBasicPlane", U'😀', text::kUnicodeTag + 0x1F600, "😀"},
    {"SurrogateIsReplaced", 0xD800, text::kUnicodeTag + 0xFFFD, "\uFFFD"},
    {"PastLastCodePointIsReplaced", 0x110000, text::kUnicodeTag + 0xFFFD, "\uFFFD"},
};

class GlyphOfCharacter : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphOfCharacter, OneFormWrittenBackAsTheCharacter) {
  const GlyphCase& t = GetParam();
  const Glyph g = text::GlyphOf(t.c);
  EXPECT_EQ(g, t.glyph);
  std::string out;
  text::AppendGlyph(out, g);
  EXPECT_EQ(out, t.utf8);
  EXPECT_LT(g, text::kGlyphLimit);
  // Never mistaken for a DOS key word: a character past code page 437 is tagged above 0xFFFF.
  EXPECT_TRUE(g < 0x100 || g > 0xFFFF);
}

INSTANTIATE_TEST_SUITE_P(Table, GlyphOfCharacter, ::testing::ValuesIn(kGlyphCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Glyph, EachKindOfGlyphIsTextAgainAndNamesItsCharacter) {
  const Glyph cluster = *text::InternCluster("e\u0301");
  EXPECT_TRUE(text::IsCluster(cluster));
  EXPECT_EQ(text::CodePointOf(cluster), U'e');
  EXPECT_EQ(text::Utf8Of(std::u32string{cluster}), "e\u0301");

  const Glyph raw = text::RawByteGlyph(0xE9);
  EXPECT_TRUE(text::IsRawByte(raw));
  EXPECT_EQ(text::CodePointOf(raw), U'Θ');  // shown as code page 437's picture of the byte
  EXPECT_EQ(text::Utf8Of(std::u32string{raw}), "\xE9");  // written back as the byte itself

  const Glyph wide = text::GlyphOf(U'中');
  const Glyph half = text::RightHalf(wide);
  EXPECT_TRUE(text::IsRightHalf(half));
  EXPECT_FALSE(text::IsRightHalf(wide));
  EXPECT_EQ(text::LeadOf(half), wide);
  EXPECT_EQ(text::CodePointOf(half), 0u);
  EXPECT_EQ(text::Utf8Of(std::u32string{wide, half}), "中");

  EXPECT_EQ(text::CodePointOf(0x01), 0x01u);  // a control byte in text is the control
  EXPECT_EQ(text::CodePointOf(0xC9), U'╔');
  EXPECT_EQ(text::Utf8Of(std::u32string{'a', 0x82, cluster, raw, wide, half}), "aée\u0301\xE9中");
}

TEST(Glyph, KindsDoNotOverlap) {
  const Glyph kinds[] = {0x41, text::GlyphOf(U'ж'), *text::InternCluster("a\u0308"), text::RawByteGlyph(0x80),
                         text::RightHalf(text::GlyphOf(U'中'))};
  for (const Glyph g : kinds) {
    const int n =
        text::IsCp437(g) + text::IsUnicode(g) + text::IsCluster(g) + text::IsRawByte(g) + text::IsRightHalf(g);
    EXPECT_EQ(n, 1) << std::hex << static_cast<unsigned>(g);
  }
}

}  // namespace
