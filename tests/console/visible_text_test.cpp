// The one rule for text from outside in the programs' messages: control characters are
// shown, never sent. Each control a hostile file or name may hold -- ESC starting a CSI,
// OSC or DCS, BEL, DEL, C1 controls raw or in UTF-8 -- comes out as visible characters,
// and text that is no control passes as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/visible_text.h"

namespace {

using console::VisibleCp437;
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

// In code page 437 the bytes 0x80 to 0x9F are letters (\x9b is a cent sign): only C0
// controls and DEL are controls there.
TEST(VisibleText, CodePage437KeepsItsLetters) {
  EXPECT_EQ(VisibleCp437("\x80\x9b\xE9 ok\n"), "\x80\x9b\xE9 ok\n");
  EXPECT_EQ(VisibleCp437("T\x1b[2J\x07.DAT: \x7f\n"), "T^[[2J^G.DAT: ^?\n");
  EXPECT_EQ(VisibleCp437("a\nb", false), "a^Jb");
}

}  // namespace
