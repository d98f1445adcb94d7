// torva started for real in an 80 x 25 terminal: the settings-file check, and the
// terminal given back exactly as it was found.
#include <array>
#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"
#include "tests/support/pty_terminal.h"

namespace testing_support {
namespace {

constexpr int kFirstColumn = 19;  // 41 - floor(45 / 2)
constexpr int kFirstRow = 12;
const std::array<std::string, 3> kNoSettingsMessage = {
    "  Program Can't Locate the TORVA.CFG File.   ",
    "You MUST run the configuration program before",
    "  starting this program. Please run tvset.   ",
};

PtyTerminal StartTorva(const ScratchDir& dir, std::vector<std::string> env) {
  return PtyTerminal({.program = TORVA_BIN, .cwd = dir.Path(), .env = std::move(env)});
}

// Modes, cursor, colours and screen as they were before the program started.
void ExpectTerminalGivenBack(const PtyTerminal& t) {
  EXPECT_EQ(PtyTerminal::TermiosDiff(t.TermiosAtStart(), t.Termios()), "") << "termios not restored";
  EXPECT_FALSE(t.AltScreen()) << "still on the alternate screen";
  EXPECT_TRUE(t.CursorVisible()) << "cursor left hidden";
  EXPECT_EQ(t.MouseMode(), 0) << "mouse reporting left on";
  EXPECT_FALSE(t.SgrMouse()) << "SGR mouse form left on";
  EXPECT_TRUE(t.CursorShape() == PtyTerminal::kCursorBlock && t.CursorBlink()) << "cursor shape not the default";
  const TermCell pen = t.Pen();
  EXPECT_TRUE(pen.fg == TermCell::kDefaultColor && pen.bg == TermCell::kDefaultColor && !pen.bold &&
              !pen.blink && !pen.reverse && !pen.underline)
      << "attributes left set for the shell: " << pen;
}

// The row at which the three message lines stand one under the other from column 19, or 0.
int FindMessage(const ScreenShot& s) {
  for (int row = 1; row + 2 <= s.Rows(); ++row) {
    bool all = true;
    for (int i = 0; i < 3; ++i) all = all && s.Text(kFirstColumn, row + i, 45) == kNoSettingsMessage[i];
    if (all) return row;
  }
  return 0;
}

struct NoSettingsCase {
  const char* name;
  std::vector<std::string> env;
  int attr;           // as seen: white on red, or the mono black on grey
  bool coloursSent;   // a terminal without colours must get none
  bool altScreen;     // the family runs full-screen programs on the alternate screen
};

void PrintTo(const NoSettingsCase& c, std::ostream* os) { *os << c.name; }

class TorvaWithoutSettingsTest : public ::testing::TestWithParam<NoSettingsCase> {};

TEST_P(TorvaWithoutSettingsTest, ShowsTheMessageAndEndsWithoutWaiting) {
  const NoSettingsCase& c = GetParam();
  ScratchDir dir;
  PtyTerminal t = StartTorva(dir, c.env);
  // No key is sent: the program must end by itself.
  ASSERT_EQ(t.WaitExit(), 0) << t.Dump();

  // The full-screen picture as it stood when the program left the alternate screen; on a
  // terminal without one, the primary screen, where the picture stays.
  const ScreenShot shown = c.altScreen ? t.LastAltScreen() : t.Screen();
  ASSERT_FALSE(shown.Empty()) << "the program never used the alternate screen\n" << t.Dump();
  const int firstRow = c.altScreen ? kFirstRow : FindMessage(shown);
  ASSERT_NE(firstRow, 0) << shown.Dump();
  for (int i = 0; i < 3; ++i) {
    const int row = firstRow + i;
    EXPECT_EQ(shown.Text(kFirstColumn, row, 45), kNoSettingsMessage[i]) << shown.Dump();
    for (int col = kFirstColumn; col < kFirstColumn + 45; ++col) {
      const TermCell& cell = shown.Cell(col, row);
      ASSERT_EQ(cell.DosAttr(), c.attr) << "cell " << col << "," << row << ": " << cell;
      if (!c.coloursSent) {
        ASSERT_TRUE(cell.fg == TermCell::kDefaultColor && cell.bg == TermCell::kDefaultColor) << cell;
      }
    }
  }
  // Everything else is blank.
  for (int row = 1; row <= shown.Rows(); ++row) {
    const bool messageRow = row >= firstRow && row < firstRow + 3;
    std::string rest = shown.Row(row);
    if (messageRow) rest.replace(kFirstColumn - 1, 45, 45, ' ');
    EXPECT_EQ(rest.find_first_not_of(' '), std::string::npos) << "row " << row << ": " << shown.Row(row);
  }

  // After the end the message is still readable where the shell prompt will follow.
  EXPECT_NE(FindMessage(t.Screen()), 0) << "message gone after the end\n" << t.Dump();
  ExpectTerminalGivenBack(t);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TorvaWithoutSettingsTest,
    ::testing::Values(
        NoSettingsCase{"Colour", {"TERM=xterm-256color"}, 0x4F, true, true},
        NoSettingsCase{"TrueColour", {"TERM=xterm-256color", "COLORTERM=truecolor"}, 0x4F, true, true},
        NoSettingsCase{"Multiplexer", {"TERM=tmux-256color"}, 0x4F, true, true},
        NoSettingsCase{"LinuxConsole", {"TERM=linux"}, 0x4F, true, false},
        NoSettingsCase{"NoColorConvention", {"TERM=xterm-256color", "NO_COLOR=1"}, 0x70, false, true},
        NoSettingsCase{"MonoTerminal", {"TERM=xterm-mono"}, 0x70, false, true},
        NoSettingsCase{"Vt100", {"TERM=vt100"}, 0x70, false, true}),
    [](const ::testing::TestParamInfo<NoSettingsCase>& p) { return std::string(p.param.name); });

// With a settings file the start-up goes on. For now it ends there; the rest of the
// start-up replaces this expectation as it arrives.
class TorvaWithSettingsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TorvaWithSettingsTest, StartsTheMenuAndQuitsCleanly) {
  ScratchDir dir;
  dir.Put(GetParam(), "");  // every word empty: the quit entry is still the last item
  PtyTerminal t = StartTorva(dir, {});
  ASSERT_TRUE(t.WaitForText("Version 2.20"));
  t.SendKeys("<End><Enter>");
  ASSERT_TRUE(t.WaitForText("Press <ENTER> to Exit"));
  t.SendKeys("<Enter>");
  ASSERT_EQ(t.WaitExit(), 0) << t.Dump();
  EXPECT_EQ(FindMessage(t.Screen()), 0) << t.Dump();
  EXPECT_TRUE(t.LastAltScreen().Empty() || FindMessage(t.LastAltScreen()) == 0) << t.LastAltScreen().Dump();
  ExpectTerminalGivenBack(t);
}

// The settings file is found whatever the case of its name.
INSTANTIATE_TEST_SUITE_P(FileNames, TorvaWithSettingsTest, ::testing::Values("TORVA.CFG", "torva.cfg"),
                         [](const auto& p) { return std::string(p.param[0] == 'T' ? "UpperCase" : "LowerCase"); });

}  // namespace
}  // namespace testing_support
