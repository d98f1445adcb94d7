// The end-to-end harness itself, on small shell programs whose output is known.
#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/support/pty_terminal.h"
#include "tests/support/test_environment.h"

namespace testing_support {
namespace {

// Runs the script through /bin/sh -c, so each test gets a shell program in a fresh terminal. The
// child's environment is the moved-in list, empty by default.
PtyTerminal Shell(const std::string& script, std::vector<std::string> env = {}) {
  return PtyTerminal({.program = "/bin/sh", .args = {"-c", script}, .env = std::move(env)});
}

// fg and bg are colour indexes in ANSI order (1 red, 4 blue). dosAttr is the PC text attribute
// byte: background in the high nibble with blink as bit 7, and foreground in the low nibble with
// bright as bit 3. For example "41;97" gives fg 15 (white 7 plus bright 8) and bg 1 (ANSI red),
// and red is 4 in PC order, so the byte is 0x4F.
struct ColourCase {
  const char* sgr;
  int fg, bg;       // as the program asked (ANSI order)
  int dosAttr;      // as a person sees it
};

class CellColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(CellColourTest, ReadsTheAttributesOfACell) {
  const ColourCase& c = GetParam();
  // Writes ESC [ sgr m, then X, then a reset, so only cell (1,1) carries the colours under test.
  PtyTerminal t = Shell(std::string("printf '\\033[") + c.sgr + "mX\\033[0m'");
  ASSERT_EQ(t.WaitExit(), 0) << t.Dump();
  const TermCell cell = t.Cell(1, 1);
  EXPECT_EQ(cell.ch, "X");
  EXPECT_EQ(cell.fg, c.fg) << cell;
  EXPECT_EQ(cell.bg, c.bg) << cell;
  EXPECT_EQ(cell.DosAttr(), c.dosAttr) << cell;
  // Cell (2,1) is never written, so after the reset it must read as the default grey on black.
  EXPECT_EQ(t.Cell(2, 1).DosAttr(), 0x07) << "the reset after the X";
}

// The 24-bit cases check palette matching: (170,85,0) lands on index 3 and (0,0,170) on index 4,
// giving 0x16. A colour with no palette match stays kDirectColor, but its attribute still reads as
// 0x0C.
INSTANTIATE_TEST_SUITE_P(
    Sgr, CellColourTest,
    ::testing::Values(
        ColourCase{"41;97", 15, 1, 0x4F},                      // white on red, bright by 90-97
        ColourCase{"1;37;41", 7, 1, 0x4F},                     // bright by bold
        ColourCase{"5;34;47", 4, 7, 0xF1},                     // blue on grey, blinking
        ColourCase{"7", TermCell::kDefaultColor, TermCell::kDefaultColor, 0x70},  // mono reverse
        ColourCase{"38;2;170;85;0;48;2;0;0;170", 3, 4, 0x16},  // 24-bit PC brown on blue
        ColourCase{"38;2;255;80;80", TermCell::kDirectColor, TermCell::kDefaultColor, 0x0C}),
    [](const auto& p) {  // Sgr41_97 for ESC [ 41;97 m
      // Test names may hold only letters, digits and underscores, so each ';' becomes '_'.
      std::string name = std::string("Sgr") + p.param.sgr;
      std::replace(name.begin(), name.end(), ';', '_');
      return name;
    });

TEST(PtyHarnessTest, ReadsUtf8CharactersAndCountsBytes) {
  // Three characters of 3, 3 and 2 UTF-8 bytes, plus "ok", fill five cells from ten bytes.
  PtyTerminal t = Shell("printf '\\342\\225\\224\\342\\225\\220\\302\\275ok'");  // ╔═½ok
  ASSERT_EQ(t.WaitExit(), 0);
  EXPECT_EQ(t.Cell(1, 1).ch, "╔");
  EXPECT_EQ(t.Cell(3, 1).ch, "½");
  EXPECT_EQ(t.Text(1, 1, 5), "╔═½ok");
  // Counts raw bytes read from the pty, not cells.
  EXPECT_EQ(t.BytesReceived(), 10u);
}

TEST(PtyHarnessTest, CollectsTheExitCodeOrTheSignal) {
  EXPECT_EQ(Shell("exit 3").WaitExit(), 3);
  // A child killed by a signal reports the signal number negated.
  EXPECT_EQ(Shell("kill -TERM $$").WaitExit(), -SIGTERM);
  PtyTerminal missing({.program = "/nonexistent/program"});
  // A program that cannot be started exits with 127 and leaves its message on the screen.
  EXPECT_EQ(missing.WaitExit(), 127);
  EXPECT_TRUE(missing.ScreenText().find("cannot run /nonexistent/program") != std::string::npos);
}

TEST(PtyHarnessTest, KillsARunningProgramWhenDestroyed) {
  pid_t pid;
  {
    PtyTerminal t = Shell("echo up; exec sleep 1000");
    ASSERT_TRUE(t.WaitForText("up"));
    // With a timeout, WaitExit returns kTimedOut while the child still runs.
    EXPECT_EQ(t.WaitExit(milliseconds(50)), PtyTerminal::kTimedOut);
    pid = t.Pid();
  }
  // kill with signal 0 only probes for the process. ESRCH means the destructor both ended and
  // reaped the child, since a zombie would still be found.
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST(PtyHarnessTest, EncodesKeysAsXtermSends) {
  const std::pair<const char*, std::string> cases[] = {
      {"<Up><Down><Right><Left>", "\x1b[A\x1b[B\x1b[C\x1b[D"},
      {"<Home><End><Ins><Del><PgUp><PgDn>", "\x1b[H\x1b[F\x1b[2~\x1b[3~\x1b[5~\x1b[6~"},
      {"<F1><F4><F5><F10>", "\x1bOP\x1bOS\x1b[15~\x1b[21~"},
      {"<C-Left><C-Right><C-Home><C-End>", "\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F"},
      {"<C-PgUp><C-PgDn><S-F2><M-Up>", "\x1b[5;5~\x1b[6;5~\x1b[1;2Q\x1b[1;3A"},
      {"<C-a><C-q><C-s><C-z><C-[><C-Space>", std::string("\x01\x11\x13\x1a\x1b\0", 6)},
      {"<Enter><Tab><S-Tab><BS><C-BS><Esc>", "\r\t\x1b[Z\x7f\x08\x1b"},
      {"a<lt>b<gt><Space><S-x><M-x>", "a<b> X\x1bx"},
      {"\xc3\xbc<M-\xc3\xbc>", "\xc3\xbc\x1b\xc3\xbc"},  // ü, Alt-ü
  };
  for (const auto& [keys, bytes] : cases) EXPECT_EQ(PtyTerminal::EncodeKeys(keys), bytes) << keys;
  // Both an unknown key name and an unclosed '<' are rejected.
  EXPECT_THROW(PtyTerminal::EncodeKeys("<Nope>"), std::invalid_argument);
  EXPECT_THROW(PtyTerminal::EncodeKeys("<Up"), std::invalid_argument);
}

// A program that shows, in hex, the bytes it reads from a raw terminal.
PtyTerminal HexEcho(int count) {
  // Raw mode without echo passes keys through unaltered. "ready" shows that stty has run. od
  // prints each byte as two hex digits on one 64-wide line and exits after count bytes.
  return Shell("stty raw -echo; echo ready; od -An -tx1 -v -w64 -N " + std::to_string(count));
}

TEST(PtyHarnessTest, KeysAndMouseReachTheProgram) {
  // Fifteen bytes are counted: 3 for Esc, C-q and a, 10 for the mouse report, and the first 2 of
  // Up's 3. od therefore ends before the final 'A'.
  PtyTerminal t = HexEcho(15);
  ASSERT_TRUE(t.WaitForText("ready"));
  t.SendKeys("<Esc><C-q>a");           // a lone Esc, sent apart from what follows
  t.SendMouse(MouseButton::Right, 12, 5, true);  // ESC [ < 2 ; 12 ; 5 M
  t.SendKeys("<Up>");
  ASSERT_TRUE(t.WaitForText("1b 11 61 1b 5b 3c 32 3b 31 32 3b 35 4d 1b 5b")) << t.Dump();
  EXPECT_EQ(t.WaitExit(), 0);
}

TEST(PtyHarnessTest, AnswersTheProgramsTerminalQueries) {
  // Primary device attributes: the emulator replies through the pty like a real terminal.
  PtyTerminal t = Shell("stty raw -echo; printf '\\033[c'; od -An -tx1 -N 3");
  // A device-attributes reply starts with ESC [ ?, and od -N 3 reads just those three bytes.
  ASSERT_TRUE(t.WaitForText("1b 5b 3f")) << t.Dump();
  EXPECT_EQ(t.WaitExit(), 0);
}

TEST(PtyHarnessTest, ResizeReachesTheProgram) {
  // The trap prints the new size. sleep runs in the background under wait so the signal is handled
  // at once, not after the sleep ends.
  PtyTerminal t = Shell("trap 'kill $pid; stty size; exit 0' WINCH; stty size; sleep 1000 & pid=$!; wait");
  ASSERT_TRUE(t.WaitForText("25 80"));
  // Resize takes columns then rows, while stty size prints rows then columns.
  t.Resize(100, 30);
  ASSERT_TRUE(t.WaitForText("30 100"));
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_EQ(t.Cols(), 100);
  EXPECT_EQ(t.Rows(), 30);
}

TEST(PtyHarnessTest, KeepsThePictureOfTheAlternateScreenWhenTheProgramLeavesIt) {
  PtyTerminal t = Shell("printf 'main\\033[?1049h\\033[H\\033[1;31malt\\033[0m\\033[?1049l'");
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_FALSE(t.AltScreen());
  EXPECT_EQ(t.Text(1, 1, 4), "main");
  ASSERT_FALSE(t.LastAltScreen().Empty());
  // The fourth cell was never written on the alternate screen, hence the trailing blank. Bold red
  // (1;31) reads as 0x0C.
  EXPECT_EQ(t.LastAltScreen().Text(1, 1, 4), "alt ");
  EXPECT_EQ(t.LastAltScreen().Cell(1, 1).DosAttr(), 0x0C);
}

TEST(PtyHarnessTest, SeesTheCursorPenAndModesOfARunningProgram) {
  PtyTerminal t = Shell("printf '\\033[?25l\\033[5;10H\\033[1;44m\\033[3 q\\033[?1000h\\033[?1006h'; exec sleep 1000");
  // Checked before any output is read, so this is the starting block shape.
  EXPECT_EQ(t.CursorShape(), PtyTerminal::kCursorBlock);
  EXPECT_FALSE(t.SgrMouse());
  // The sequences are printed in order, so once the last one has taken effect every earlier one
  // has too.
  ASSERT_TRUE(t.WaitFor([&] { return t.SgrMouse(); }));  // the last of them
  // ESC [3 q selects a blinking underline.
  EXPECT_EQ(t.CursorShape(), PtyTerminal::kCursorUnderline);
  EXPECT_TRUE(t.CursorBlink());
  EXPECT_NE(t.MouseMode(), 0);
  EXPECT_TRUE(t.SgrMouse());
  EXPECT_FALSE(t.CursorVisible());
  EXPECT_EQ(t.CursorCol(), 10);
  EXPECT_EQ(t.CursorRow(), 5);
  EXPECT_TRUE(t.Pen().bold);
  EXPECT_EQ(t.Pen().bg, 4);
  EXPECT_TRUE(t.Running());
}

TEST(PtyHarnessTest, WaitsForAStopAndSeesTheContinue) {
  PtyTerminal t = Shell("echo before; kill -STOP $$; echo after; exec sleep 1000");
  ASSERT_TRUE(t.WaitStopped());
  EXPECT_EQ(t.Row(1).substr(0, 7), "before ");
  // The shell is stopped before it prints "after", so row 2 stays blank.
  EXPECT_EQ(t.Row(2).find_first_not_of(' '), std::string::npos) << "nothing after the stop";
  t.Signal(SIGCONT);
  ASSERT_TRUE(t.WaitForText("after"));
  EXPECT_FALSE(t.Stopped());
}

// The child's environment is the harness's own, whatever the caller's: the tests' PATH, an
// empty home folder of the terminal's own (gone with it), no variable of the caller's.
TEST(PtyHarnessTest, GivesTheChildAFixedPathAndAHomeOfItsOwn) {
  // The caller's variables are set to values the child must not inherit.
  const ScopedEnv desk({{"HOME", "/root"}, {"PATH", "/opt/mine/bin:/usr/bin:/bin"}, {"COLORTERM", "truecolor"}});
  const auto row = [](const PtyTerminal& t, int r) {
    std::string s = t.Row(r);
    // Strips trailing blanks. On an all-blank row, npos + 1 wraps to 0 and the string becomes
    // empty.
    return s.erase(s.find_last_not_of(' ') + 1);
  };
  std::string home;
  {
    // ${COLORTERM-unset} prints "unset" only when the variable is absent. ls -A counts dot files
    // too.
    PtyTerminal t = Shell("printf '%s\\n%s\\n%s\\n' \"$HOME\" \"$PATH\" \"${COLORTERM-unset}\"; ls -A \"$HOME\" | wc -l");
    ASSERT_EQ(t.WaitExit(), 0) << t.Dump();
    home = row(t, 1);
    EXPECT_NE(home, "/root");
    EXPECT_TRUE(std::filesystem::is_directory(home)) << home;
    EXPECT_EQ(row(t, 2), kTestPath);
    EXPECT_EQ(row(t, 3), "unset");
    EXPECT_EQ(row(t, 4), "0") << "the home folder is empty";
  }
  // The home folder goes away with the terminal.
  EXPECT_FALSE(std::filesystem::exists(home)) << home;
  // A program named without a folder is looked up in that PATH, not in the caller's.
  PtyTerminal sh({.program = "sh", .args = {"-c", "echo found"}});
  EXPECT_EQ(sh.WaitExit(), 0);
  EXPECT_EQ(row(sh, 1), "found");
}

TEST(PtyHarnessTest, ComparesTheTerminalModesBeforeAndAfter) {
  PtyTerminal kept = Shell("old=$(stty -g); stty raw -echo; stty \"$old\"");
  ASSERT_EQ(kept.WaitExit(), 0);
  EXPECT_EQ(PtyTerminal::TermiosDiff(kept.TermiosAtStart(), kept.Termios()), "");

  PtyTerminal changed = Shell("stty -icanon -echo -ixon min 0");
  ASSERT_EQ(changed.WaitExit(), 0);
  // Cleared flags are listed with '-', and a changed value is shown with its old one.
  EXPECT_EQ(PtyTerminal::TermiosDiff(changed.TermiosAtStart(), changed.Termios()), "-ixon -icanon -echo min 0 (was 1)");
}

}  // namespace
}  // namespace testing_support
