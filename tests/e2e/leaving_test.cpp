// Every way out of torva in a real terminal, judged from outside the process: Ctrl-C (and
// Ctrl-\) from each screen, signals, a stop and continue; the terminal's modes compared
// with what they were, and the files compared with what they were.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/headless_fixture.h"
#include "tests/support/pty_terminal.h"

namespace testing_support {
namespace {

// Every file of the folder with its bytes.
std::map<std::string, std::string> Files(const ScratchDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    std::ifstream f(e.path(), std::ios::binary);
    files[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(f), {});
  }
  return files;
}

// How the program left a DEC private mode: 'h' (set), 'l' (reset), or 0 when it never sent it.
char LastSwitch(const std::string& output, const std::string& mode) {
  const std::size_t on = output.rfind("\x1b[?" + mode + "h");
  const std::size_t off = output.rfind("\x1b[?" + mode + "l");
  if (on == std::string::npos && off == std::string::npos) return 0;
  if (on == std::string::npos) return 'l';
  if (off == std::string::npos) return 'h';
  return on > off ? 'h' : 'l';
}

// The terminal as the program found it: termios, screen, cursor, mouse, paste, colours.
testing::AssertionResult GivenBack(const PtyTerminal& t) {
  std::string wrong;
  const std::string termios = PtyTerminal::TermiosDiff(t.TermiosAtStart(), t.Termios());
  if (!termios.empty()) wrong += "termios differs: " + termios + "; ";
  if (t.AltScreen()) wrong += "still on the alternate screen; ";
  if (!t.CursorVisible()) wrong += "cursor hidden; ";
  if (t.MouseMode() != 0 || t.SgrMouse() || LastSwitch(t.Output(), "1000") == 'h') wrong += "mouse reporting on; ";
  if (LastSwitch(t.Output(), "2004") == 'h') wrong += "bracketed paste on; ";
  if (LastSwitch(t.Output(), "7") == 'l') wrong += "auto-wrap off; ";
  if (t.CursorShape() != PtyTerminal::kCursorBlock || !t.CursorBlink()) wrong += "cursor shape changed; ";
  const TermCell pen = t.Pen();
  if (pen.fg != TermCell::kDefaultColor || pen.bg != TermCell::kDefaultColor || pen.bold || pen.blink ||
      pen.reverse || pen.underline)
    wrong += "attributes left set; ";
  if (wrong.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << wrong << "\n" << t.Dump();
}

// The main menu whole: its title and its last item come last, once its box has opened.
bool MenuShown(const PtyTerminal& t) { return t.Text(35, 2, 11) == " TORVA 2.2 " && t.Text(71, 3, 4) == "QUIT"; }

// torva on a copy of the demo, started and waiting at its menu.
class DemoTorva : public ::testing::Test {
 protected:
  DemoTorva() {
    dir.PutDemo();
    dir.Put("HIST.DAT", "");  // the fifth topic as tvset leaves it: no questions yet
    before = Files(dir);
  }
  PtyTerminal& StartAtTheMenu() {
    PtyTerminal& t = term.emplace(PtyTerminal::Options{.program = TORVA_BIN, .cwd = dir.Path()});
    EXPECT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
    return t;
  }
  // The editor on the fifth topic (empty).
  void OpenTheEditor(PtyTerminal& t) {
    t.SendKeys("<End><Left><Enter>");
    ASSERT_TRUE(t.WaitForText("NATURE │"));
    t.SendKeys("<Down><Down><Down><Down><Enter>");
    ASSERT_TRUE(t.WaitForText("HOW TO EDIT"));
    ASSERT_TRUE(t.WaitForText("<PgUp> <PgDn> <Ins> <Del> <Arrows> <End> <Home>"));  // the help's last row
  }
  void QuitThroughTheExitScreen(PtyTerminal& t) {
    t.SendKeys("<End><Enter>");
    ASSERT_TRUE(t.WaitForText("Press <ENTER> to Exit"));
    t.SendKeys("<Enter>");
    EXPECT_EQ(t.WaitExit(), 0);
  }

  ScratchDir dir;
  std::map<std::string, std::string> before;
  std::optional<PtyTerminal> term;
};

// ---- Ctrl-C and Ctrl-\ from every screen ----------------------------------------------------

struct Step {
  const char* keys;
  const char* until;  // text shown once the keys have acted; "" for the menu, nullptr for the celebration
};

// The celebration: the question screen gone, something drawn in its place.
bool Celebrating(const PtyTerminal& t) {
  const std::string text = t.ScreenText();
  return text.find("QUESTION") == std::string::npos && text.find_first_not_of(" \n") != std::string::npos;
}

struct LeaveCase {
  const char* name;
  std::vector<Step> steps;
  const char* key;
  int code;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class CtrlCLeaves : public DemoTorva, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(CtrlCLeaves, AtOnceTerminalBackFilesUnchanged) {
  const LeaveCase& c = GetParam();
  PtyTerminal& t = StartAtTheMenu();
  for (const Step& s : c.steps) {
    t.SendKeys(s.keys);
    if (s.until == nullptr) {
      ASSERT_TRUE(t.WaitFor([&] { return Celebrating(t); }));
    } else if (*s.until == 0) {
      ASSERT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
    } else {
      ASSERT_TRUE(t.WaitForText(s.until)) << t.Dump();
    }
  }
  t.SendKeys(c.key);
  EXPECT_EQ(t.WaitExit(), c.code) << t.Dump();
  EXPECT_TRUE(GivenBack(t));
  EXPECT_EQ(Files(dir), before);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CtrlCLeaves,
    ::testing::Values(
        LeaveCase{"Menu", {}, "<C-c>", 130},
        LeaveCase{"PullDown", {{"<End><Left><Enter>", "NATURE │"}}, "<C-c>", 130},
        LeaveCase{"QuestionScreenAnswerHalfTyped",
                  {{"<Enter>", "Please Enter the Correct Answer:"}, {"b", "   b   "}},  // (b under the prompt)
                  "<C-c>", 130},
        LeaveCase{"WrongAnswerSiren", {{"<Enter>", "What is 7 x 8?"}, {"x<Enter>", "Press <ENTER> to try again"}},
                  "<C-c>", 130},
        LeaveCase{"Celebration", {{"<Enter>", "What is 7 x 8?"}, {"b<Enter>", nullptr}}, "<C-c>", 130},
        LeaveCase{"SaveQuestion",
                  {{"<End><Left><Enter>", "NATURE │"},
                   {"<Down><Down><Down><Down><Enter>", "HOW TO EDIT"},
                   {"typed<Esc>", "Did you want to save"}},  // nothing saved
                  "<C-c>", 130},
        LeaveCase{"ExitScreen", {{"<End><Enter>", "Program is ended"}}, "<C-c>", 130},
        LeaveCase{"CtrlBackslashAtTheMenu", {}, "<C-\\>", 131}),
    [](const auto& tc) { return std::string(tc.param.name); });

// In the editor Ctrl-C is the editor's key; Esc leaves it, and then Ctrl-C ends torva.
using CtrlCInTheEditor = DemoTorva;

TEST_F(CtrlCInTheEditor, IsAKeyThereAndLeavesAfterwards) {
  PtyTerminal& t = StartAtTheMenu();
  t.SendKeys("<End><Left><Enter>");
  ASSERT_TRUE(t.WaitForText("NATURE │"));
  t.SendKeys("<Home><Enter>");  // MATH
  ASSERT_TRUE(t.WaitForText("HOW TO EDIT"));
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(1, 2, 16) == " Line: 1      Co"; }));
  t.SendKeys("<C-c>");  // a page down
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(1, 2, 16) != " Line: 1      Co"; })) << "Ctrl-C did not move";
  ASSERT_TRUE(t.Running());
  t.SendKeys("x<Esc>");
  ASSERT_TRUE(t.WaitForText("Did you want to save"));
  t.SendKeys("n");
  ASSERT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
  t.SendKeys("<C-c>");
  EXPECT_EQ(t.WaitExit(), 130) << t.Dump();
  EXPECT_TRUE(GivenBack(t));
  EXPECT_EQ(Files(dir), before);
}

// ---- signals ----------------------------------------------------------------------------------

struct SignalCase {
  const char* name;
  int sig;
  bool ignored;  // the program goes on (and a write that would have raised it fails instead)
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalsGiveTheTerminalBack : public DemoTorva, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalsGiveTheTerminalBack, AtTheMenu) {
  const SignalCase& c = GetParam();
  PtyTerminal& t = StartAtTheMenu();
  t.Signal(c.sig);
  if (c.ignored) {
    // A signal is acted on before the program reads another key: the exit screen, and
    // the end with 0, show it went on.
    QuitThroughTheExitScreen(t);
  } else {
    EXPECT_EQ(t.WaitExit(), -c.sig) << "ended by its own signal, as without the program's handler";
  }
  EXPECT_TRUE(GivenBack(t));
}

INSTANTIATE_TEST_SUITE_P(Table, SignalsGiveTheTerminalBack,
                         ::testing::Values(SignalCase{"USR1", SIGUSR1, false}, SignalCase{"USR2", SIGUSR2, false},
                                           SignalCase{"ALRM", SIGALRM, false}, SignalCase{"PIPE", SIGPIPE, true},
                                           SignalCase{"XFSZ", SIGXFSZ, true}, SignalCase{"TERM", SIGTERM, false},
                                           SignalCase{"HUP", SIGHUP, false}, SignalCase{"INT", SIGINT, false},
                                           SignalCase{"QUIT", SIGQUIT, false},
                                           // Sent from outside, though a thread may bring them on itself.
                                           SignalCase{"TRAP", SIGTRAP, false}, SignalCase{"SYS", SIGSYS, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// A stop from outside gives the terminal back (paste and mouse off, auto-wrap on, the
// primary screen); the continue takes it again and the program goes on. The stops of a
// job that reads or writes its terminal from the background do the same.
using StopAndContinue = DemoTorva;

class StopSignals : public DemoTorva, public ::testing::WithParamInterface<int> {};

TEST_P(StopSignals, GiveTheTerminalBackThenTakeItAgain) {
  PtyTerminal& t = StartAtTheMenu();
  const std::size_t mark = t.Output().size();
  t.Signal(GetParam());
  // (Sent at once, the continue would cancel the stop before it is delivered.)
  ASSERT_TRUE(t.WaitFor([&] { return t.Output().find("\x1b[?1049l", mark) != std::string::npos; }));
  t.Signal(SIGCONT);
  ASSERT_TRUE(t.WaitFor([&] { return t.Output().find("\x1b[?2004h", mark) != std::string::npos; }));
  const std::string after = t.Output().substr(mark);
  const std::size_t left = after.find("\x1b[?1049l"), back = after.find("\x1b[?1049h");
  ASSERT_NE(left, std::string::npos) << "the terminal was not given back on the stop";
  EXPECT_LT(after.find("\x1b[?2004l"), left);
  EXPECT_LT(after.find("\x1b[?1000l"), left);
  EXPECT_LT(after.find("\x1b[?7h"), left);
  EXPECT_GT(back, left);
  EXPECT_GT(after.find("\x1b[?2004h"), back);
  ASSERT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
  QuitThroughTheExitScreen(t);
  EXPECT_TRUE(GivenBack(t));
}

INSTANTIATE_TEST_SUITE_P(Table, StopSignals, ::testing::Values(SIGTSTP, SIGTTIN, SIGTTOU), [](const auto& tc) {
  return std::string(tc.param == SIGTSTP ? "TSTP" : tc.param == SIGTTIN ? "TTIN" : "TTOU");
});

// A stop the program cannot see (SIGSTOP), then a continue: the modes are taken again
// without losing what the end must give back.
TEST_F(StopAndContinue, AnUnseenStopLeavesNothingBehindAtTheEnd) {
  PtyTerminal& t = StartAtTheMenu();
  const std::size_t mark = t.Output().size();
  t.Signal(SIGSTOP);
  ASSERT_TRUE(t.WaitStopped());
  t.Signal(SIGCONT);
  ASSERT_TRUE(t.WaitFor([&] { return t.Output().find("\x1b[?2004h", mark) != std::string::npos; }));
  ASSERT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
  t.SendKeys("<C-c>");
  EXPECT_EQ(t.WaitExit(), 130);
  EXPECT_TRUE(GivenBack(t));
}

// ---- bracketed paste -----------------------------------------------------------------------

// A six-line record pasted into the editor arrives as its six lines: no auto-indent piled
// onto them, its control bytes not acted on.
using BracketedPaste = DemoTorva;

TEST_F(BracketedPaste, ASixLineRecordIntoTheEditor) {
  PtyTerminal& t = StartAtTheMenu();
  OpenTheEditor(t);
  t.Send("\x1b[200~  Which planet is red?\r\nA Venus\r\nB Mars\rC Earth\nD Jupiter\r\x1b\x03" "B\x1b[201~");
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(2, 9, 1) == "B"; })) << t.Dump();
  t.SendKeys("<F2>");
  const std::string saved = "  Which planet is red?\r\nA Venus\r\nB Mars\r\nC Earth\r\nD Jupiter\r\nB\x1a";
  ASSERT_TRUE(t.WaitFor([&] { return dir.Get("HIST.DAT") == saved; })) << t.Dump();
  t.SendKeys("<Esc>");
  ASSERT_TRUE(t.WaitForText("Did you want to save"));
  t.SendKeys("n");
  ASSERT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
  t.SendKeys("<C-c>");
  EXPECT_EQ(t.WaitExit(), 130);
  EXPECT_TRUE(GivenBack(t));
}

}  // namespace
}  // namespace testing_support
