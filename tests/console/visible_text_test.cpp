// The one rule for text from outside in the programs' messages: control characters are
// shown, never sent. Each control a hostile file or name may hold -- ESC starting a CSI,
// OSC or DCS, BEL, DEL, C1 controls raw or in UTF-8 -- comes out as visible characters,
// and text that is no control passes as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/charset.h"
#include "console/cp437.h"
#include "console/visible_text.h"

namespace {

using console::MessageBytes;
using console::VisibleText;

struct VisibleCase {
  const char* name;
  std::string in;
  std::string out;
};

const std::vector<VisibleCase> kCases = {
    {"PlainText", "MATH.DAT:3: question", "MATH.DAT:3: question"},
    {"Utf8Letters", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
    {"EscapeOfAClearScreen", "\x1b[2J", "^[[2J"},
    {"Bell", "ring\a", "ring^G"},
    {"WindowTitle", "\x1b]0;owned\a", "^[]0;owned^G"},
    {"ClipboardWrite", "\x1b]52;c;ZWNobyBoaQ==\x1b\\", "^[]52;c;ZWNobyBoaQ==^[\\"},
    {"DeviceControlString", "\x1bP1$r\x1b\\", "^[P1$r^[\\"},
    {"CursorPositionQuery", "\x1b[6n", "^[[6n"},
    {"NulTabCrDel", std::string("a\0b\tc\rd\x7f", 8), "a^@b^Ic^Md^?"},
    {"LineEndInsideAMessage", "one\ntwo", "one^Jtwo"},
    {"RawC1Csi", "\x9b" "2J", "\\x9b2J"},
    {"RawC1Osc", "\x9d" "0;t\x9c", "\\x9d0;t\\x9c"},
    {"Utf8C1Csi", "\xC2\x9b" "2J", "\\x9b2J"},
    {"Utf8C1Range", "\xC2\x80\xC2\x9F\xC2\xA0", "\\x80\\x9f\xC2\xA0"},
    {"OtherInvalidBytesPass", "\xFF\xE9x", "\xFF\xE9x"},
    {"CutCharacterAtTheEnd", "x\xE2\x82", "x\xE2\\x82"},
};

class Visible : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(Visible, ShowsControlsAndPassesTheRest) {
  const VisibleCase& c = GetParam();
  EXPECT_EQ(VisibleText(c.in), c.out);
}

INSTANTIATE_TEST_SUITE_P(Messages, Visible, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(VisibleText, KeepsTheLineEndsAMessageIsMadeOf) {
  EXPECT_EQ(VisibleText("a\x1b\nb\n", true), "a^[\nb\n");
  EXPECT_EQ(VisibleText("a\nb", false), "a^Jb");
}

// The gate of printed messages: the control rule, then the locale's set. A message made
// from code page 437 text (whose 0x80 to 0x9F are letters: \x9b is a cent sign) keeps
// its letters; a Latin-1 terminal gets its own bytes or stand-ins, never UTF-8.
TEST(MessageBytes, ShowsControlsThenSpeaksTheLocalesSet) {
  const std::string fromCp437 = console::Cp437TextToUtf8("\x80\x9b\x82 ok T\x1b[2J\x07: \x7f\n");
  const auto utf8 = console::Charset::Named("UTF-8");
  EXPECT_EQ(MessageBytes(fromCp437, true, *utf8), "\xC3\x87\xC2\xA2\xC3\xA9 ok T^[[2J^G: ^?\n");
  EXPECT_EQ(MessageBytes("a\nb", false, *utf8), "a^Jb");
  const auto latin1 = console::Charset::Named("ISO-8859-1");
  EXPECT_EQ(MessageBytes(fromCp437, true, *latin1), "\xC7\xA2\xE9 ok T^[[2J^G: ^?\n");
  const std::string shown = MessageBytes("\xD0\x96 \xE2\x82\xAC \xC2\x9b", false, *latin1);
  EXPECT_EQ(shown.find("\xD0"), std::string::npos);  // no UTF-8 byte reaches a Latin-1 terminal
  EXPECT_EQ(shown.substr(shown.size() - 4), "\\x9b");
}

}  // namespace
