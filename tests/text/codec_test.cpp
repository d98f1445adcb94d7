// The file rule: which encoding a file is read in, and that writing it back gives the
// same bytes, in the same encoding, as long as the text can stay there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/codec.h"
#include "text/glyph.h"

namespace {

using text::Encoding;

struct DetectCase {
  const char* name;
  std::string bytes;
  Encoding encoding;
};

const std::string kBom = "\xEF\xBB\xBF";
const std::size_t kEdge = text::kDetectLimit;

const std::vector<DetectCase> kDetectCases = {
    {"Empty", "", Encoding::Cp437},
    {"AsciiOnly", "What is 2+2?\r\n", Encoding::Cp437},
    {"Cp437Letters", "\x82t\x82 \x84\r\n", Encoding::Cp437},
    {"Cp437Frame", "\xC9\xCD\xBB", Encoding::Cp437},
    {"Utf8Letters", "été\r\n", Encoding::Utf8},
    {"Utf8Cyrillic", "Вопрос\r\n", Encoding::Utf8},
    {"ByteOrderMarkAlone", kBom, Encoding::Utf8WithBom},
    {"ByteOrderMarkThenNoUtf8", kBom + "a\x82", Encoding::Utf8WithBom},
    {"ValidThenInvalid", "é\x82", Encoding::Cp437},
    {"OverlongFormIsNoUtf8", "\xC0\x80", Encoding::Cp437},
    // "├⌐" in code page 437 is the bytes of "é": such a file reads as UTF-8.
    {"Cp437TextThatIsValidUtf8", "\xC3\xA9", Encoding::Utf8},
    {"CharacterCutByTheFilesEnd", "é\xC3", Encoding::Cp437},
    // The readable text ends at Ctrl-Z; what follows is not looked at.
    {"Utf8OnlyAfterCtrlZ", "abc\x1A" "é", Encoding::Cp437},
    {"Cp437ByteAfterCtrlZ", "é\x1A\x82", Encoding::Utf8},
    // At most kDetectLimit bytes are looked at; a character cut there counts.
    {"CharacterCutByTheEdge", std::string(kEdge - 1, 'a') + "é", Encoding::Utf8},
    {"InvalidPastTheEdge", std::string(kEdge - 2, 'a') + "é\x82", Encoding::Utf8},
    {"Utf8OnlyPastTheEdge", std::string(kEdge, 'a') + "é", Encoding::Cp437},
    {"InvalidWithinTheEdge", "\x82" + std::string(kEdge, 'a') + "é", Encoding::Cp437},
};

class DetectEncoding : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectEncoding, ByTheRule) { EXPECT_EQ(text::DetectEncoding(GetParam().bytes), GetParam().encoding); }

INSTANTIATE_TEST_SUITE_P(Table, DetectEncoding, ::testing::ValuesIn(kDetectCases),
                         [](const auto& i) { return std::string(i.param.name); });

struct RoundTripCase {
  const char* name;
  std::string bytes;
  Encoding encoding;
  std::string text;  // as the programs read it
};

std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

std::string AllBytesAsText() {
  std::string s;
  for (int b = 0; b < 32; ++b) s += static_cast<char>(b);  // controls stay controls
  for (int b = 32; b < 127; ++b) s += static_cast<char>(b);
  s += "\x7F";
  s += "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
       "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
  return s;
}

const std::vector<RoundTripCase> kRoundTrips = {
    {"EveryCp437Byte", AllBytes(), Encoding::Cp437, AllBytesAsText()},
    {"Cp437File", "Quiz\r\n\x82t\x82\r\nB\r\n\x1A", Encoding::Cp437, "Quiz\r\nété\r\nB\r\n\x1A"},
    {"Utf8File", "Вопрос?\r\nДа\r\n", Encoding::Utf8, "Вопрос?\r\nДа\r\n"},
    {"Utf8WithByteOrderMark", kBom + "Ελληνικά\r\n", Encoding::Utf8WithBom, "Ελληνικά\r\n"},
    {"RawBytesKeptInPlace", kBom + "a\xE9z\xC3", Encoding::Utf8WithBom, "a\xE9z\xC3"},
    {"DecomposedLettersKept", "Cafe\u0301 a\u0308\r\n", Encoding::Utf8, "Cafe\u0301 a\u0308\r\n"},
    {"WideAndEmoji", "日本\U0001F600\U0001F1E9\U0001F1EA", Encoding::Utf8, "日本\U0001F600\U0001F1E9\U0001F1EA"},
    {"LoneLineFeedStays", "a\nb\r\n", Encoding::Utf8, "a\nb\r\n"},
};

class CodecRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CodecRoundTrip, ReadAndWrittenByteForByte) {
  const RoundTripCase& t = GetParam();
  const std::string text = text::DecodeText(t.bytes, t.encoding);
  EXPECT_EQ(text, t.text);
  const text::Encoded fromText = text::Encode(text, t.encoding);
  EXPECT_EQ(fromText.bytes, t.bytes);
  EXPECT_EQ(fromText.encoding, t.encoding);

  std::u32string glyphs;
  ASSERT_TRUE(text::DecodeGlyphs(t.bytes, t.encoding, glyphs));
  if (t.encoding == Encoding::Cp437) {
    EXPECT_EQ(glyphs.size(), t.bytes.size());  // a byte, a unit
  }
  EXPECT_EQ(text::Utf8Of(glyphs), t.text);
  const text::Encoded fromGlyphs = text::Encode(glyphs, t.encoding);
  EXPECT_EQ(fromGlyphs.bytes, t.bytes);
  EXPECT_EQ(fromGlyphs.encoding, t.encoding);
}

INSTANTIATE_TEST_SUITE_P(Table, CodecRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& i) { return std::string(i.param.name); });

struct EncodeCase {
  const char* name;
  std::string text;
  Encoding wrote;
  std::string bytes;
};

const std::vector<EncodeCase> kCp437Encodes = {
    {"WesternStaysCp437", "Préface ½ ╔═╗", Encoding::Cp437, "Pr\x82" "face \xAB \xC9\xCD\xBB"},
    {"ControlStaysItsByte", "a\x01\r\n\x1A", Encoding::Cp437, "a\x01\r\n\x1A"},
    {"EuroMakesItUtf8", "5 € é", Encoding::Utf8, "5 € é"},
    {"CyrillicMakesItUtf8", "Да", Encoding::Utf8, "Да"},
    // The picture of byte 1 is no Ctrl-A: written as itself, in UTF-8.
    {"SmilingFaceMakesItUtf8", "☺", Encoding::Utf8, "☺"},
    {"DecomposedLetterMakesItUtf8", "e\u0301", Encoding::Utf8, "e\u0301"},
};

class EncodeCp437 : public ::testing::TestWithParam<EncodeCase> {};

// A new file, or a code page 437 one written back: code page 437 while the text allows,
// else UTF-8 without a byte-order mark; from text and from glyphs alike.
TEST_P(EncodeCp437, StaysOrBecomesUtf8) {
  const EncodeCase& t = GetParam();
  const text::Encoded e = text::Encode(t.text, Encoding::Cp437);
  EXPECT_EQ(e.encoding, t.wrote);
  EXPECT_EQ(e.bytes, t.bytes);
  std::u32string glyphs;
  ASSERT_TRUE(text::DecodeGlyphs(t.text, Encoding::Utf8, glyphs));
  const text::Encoded g = text::Encode(glyphs, Encoding::Cp437);
  EXPECT_EQ(g.encoding, t.wrote);
  EXPECT_EQ(g.bytes, t.bytes);
}

INSTANTIATE_TEST_SUITE_P(Table, EncodeCp437, ::testing::ValuesIn(kCp437Encodes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Encoding, NamesForReports) {
  EXPECT_STREQ(text::NameOf(Encoding::Cp437), "code page 437");
  EXPECT_STREQ(text::NameOf(Encoding::Utf8), "UTF-8");
  EXPECT_STREQ(text::NameOf(Encoding::Utf8WithBom), "UTF-8 with a byte-order mark");
}

}  // namespace
