// The one UTF-8 decoder: each character only in its shortest form, no surrogates, nothing
// past U+10FFFF. Decoding a whole text and decoding byte by byte (keys as they arrive)
// agree on every case, and text converted for the programs keeps nothing of a rejected
// form.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "text/cp437.h"
#include "text/utf8.h"

namespace {

using text::DecodeUtf8;
using text::Utf8Decoder;
using Kind = text::Utf8Step::Kind;

struct Utf8Case {
  const char* name;
  std::string bytes;
  Kind kind;
  char32_t c = 0;
  std::size_t length = 1;
};

const std::vector<Utf8Case> kCases = {
    {"Ascii", "A", Kind::Char, U'A', 1},
    {"SmallestTwoBytes", "\xC2\x80", Kind::Char, 0x80, 2},
    {"LargestTwoBytes", "\xDF\xBF", Kind::Char, 0x7FF, 2},
    {"SmallestThreeBytes", "\xE0\xA0\x80", Kind::Char, 0x800, 3},
    {"LastBeforeSurrogates", "\xED\x9F\xBF", Kind::Char, 0xD7FF, 3},
    {"FirstAfterSurrogates", "\xEE\x80\x80", Kind::Char, 0xE000, 3},
    {"LargestThreeBytes", "\xEF\xBF\xBF", Kind::Char, 0xFFFF, 3},
    {"SmallestFourBytes", "\xF0\x90\x80\x80", Kind::Char, 0x10000, 4},
    {"LargestCharacter", "\xF4\x8F\xBF\xBF", Kind::Char, 0x10FFFF, 4},
    {"EuroSignThenText", "\xE2\x82\xAC" "x", Kind::Char, 0x20AC, 3},
    // Overlong forms.
    {"OverlongNul", "\xC0\x80", Kind::Invalid},
    {"OverlongLetterM", "\xC1\x8D", Kind::Invalid},
    {"OverlongThreeBytes", "\xE0\x80\x80", Kind::Invalid},
    {"OverlongThreeBytesLargest", "\xE0\x9F\xBF", Kind::Invalid},
    {"OverlongFourBytes", "\xF0\x80\x80\x80", Kind::Invalid},
    {"OverlongFourBytesLargest", "\xF0\x8F\xBF\xBF", Kind::Invalid},
    {"OverlongCutShort", "\xE0\x80", Kind::Invalid},
    // Surrogates, and beyond the last character.
    {"FirstSurrogate", "\xED\xA0\x80", Kind::Invalid},
    {"LastSurrogate", "\xED\xBF\xBF", Kind::Invalid},
    {"PastLargestCharacter", "\xF4\x90\x80\x80", Kind::Invalid},
    {"LeadF5", "\xF5\x80\x80\x80", Kind::Invalid},
    {"LeadF7", "\xF7\xBF\xBF\xBF", Kind::Invalid},
    {"LeadF8", "\xF8\x88\x80\x80\x80", Kind::Invalid},
    {"LeadFF", "\xFF", Kind::Invalid},
    // Broken or cut short.
    {"StrayContinuation", "\x80", Kind::Invalid},
    {"BrokenByText", "\xE2(\xA1", Kind::Invalid},
    {"CutAfterLead", "\xC3", Kind::Cut},
    {"CutInThreeBytes", "\xE2\x82", Kind::Cut},
    {"CutInFourBytes", "\xF0\x9F\x98", Kind::Cut},
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, WholeAndByteByByteAgree) {
  const Utf8Case& t = GetParam();
  const text::Utf8Step step = DecodeUtf8(t.bytes);
  ASSERT_EQ(step.kind, t.kind);
  if (t.kind == Kind::Char) {
    EXPECT_EQ(step.c, t.c);
    EXPECT_EQ(step.length, t.length);
  }

  // The same bytes one at a time.
  const auto lead = static_cast<unsigned char>(t.bytes[0]);
  if (lead < 0x80) return;
  Utf8Decoder d;
  if (!d.Start(lead)) {
    EXPECT_EQ(t.kind, Kind::Invalid);
    return;
  }
  Kind seen = Kind::Cut;
  std::size_t used = 1;
  for (; used < t.bytes.size() && seen == Kind::Cut; ++used) {
    switch (d.Next(static_cast<unsigned char>(t.bytes[used]))) {
      case Utf8Decoder::Result::More: break;
      case Utf8Decoder::Result::Done: seen = Kind::Char; break;
      case Utf8Decoder::Result::Bad: seen = Kind::Invalid; break;
    }
  }
  EXPECT_EQ(seen, t.kind);
  EXPECT_EQ(d.InCharacter(), t.kind == Kind::Cut);
  if (t.kind == Kind::Char) {
    EXPECT_EQ(d.Char(), t.c);
    EXPECT_EQ(used, t.length);
  }
}

// A rejected form leaves nothing behind in converted text (piped lines, file names):
// only its ASCII bytes remain, and what follows is read as it is. A UTF-8 terminal that
// let "\xC1\x8D" through would have typed an M.
TEST_P(Utf8Decoding, RejectedFormsLeaveNothingInText) {
  const Utf8Case& t = GetParam();
  if (t.kind == Kind::Char) return;
  std::string expected;
  for (char b : t.bytes)
    if (static_cast<unsigned char>(b) < 0x80) expected += b;
  EXPECT_EQ(text::Utf8ToCp437(t.bytes + "ATH"), expected + "ATH");
}

INSTANTIATE_TEST_SUITE_P(Forms, Utf8Decoding, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Utf8Case>& i) { return std::string(i.param.name); });

}  // namespace
