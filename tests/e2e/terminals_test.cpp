// torva and tvset on the terminals a learner may have besides a UTF-8 xterm: one that
// cannot place its cursor, locales of other character sets (ASCII, Latin-1), and GNU
// screen, run for real inside the test's terminal.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/demo_menu_fixture.h"

namespace testing_support {
namespace {

// A compiled terminal description with only a carriage return: a glass teletype.
std::string GlassTeletypeEntry() {
  std::string b;
  auto put = [&](int v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
  };
  const std::string names = "glass|a terminal without cursor addressing";
  put(0432);
  put(static_cast<int>(names.size()) + 1);
  put(0);
  put(0);
  put(3);  // three strings: two absent, the carriage return
  put(2);
  b += names;
  b += '\0';
  if (b.size() % 2) b += '\0';
  put(-1);
  put(-1);
  put(0);
  return b + "\r" + '\0';
}

// ---- terminals that cannot place the cursor ----------------------------------------------

struct PlainCase {
  const char* name;
  std::vector<std::string> env;
  const char* says;
};
void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }

class TooPlainForTorva : public testing::TestWithParam<PlainCase> {};

TEST_P(TooPlainForTorva, OneLineNamingTermAndStatusOneBeforeAnythingIsDrawn) {
  ScratchDir dir;
  dir.PutDemo();
  std::filesystem::create_directories(dir.Path() + "/terminfo/g");
  dir.Put("terminfo/g/glass", GlassTeletypeEntry());
  std::vector<std::string> env = GetParam().env;
  env.push_back("TERMINFO=" + dir.Path() + "/terminfo");
  PtyTerminal t({.program = TORVA_BIN, .cwd = dir.Path(), .env = env});
  EXPECT_EQ(t.WaitExit(), 1) << t.Dump();
  EXPECT_EQ(t.Output(), std::string("torva: ") + GetParam().says +
                            "; it needs a terminal that can (xterm and its kind, the Linux console, tmux, screen)\r\n");
  EXPECT_EQ(PtyTerminal::TermiosDiff(t.TermiosAtStart(), t.Termios()), "");
}

INSTANTIATE_TEST_SUITE_P(Terminals, TooPlainForTorva,
                         testing::Values(PlainCase{"Dumb", {"TERM=dumb"}, "TERM=dumb cannot place the cursor"},
                                         PlainCase{"Unset", {"TERM"}, "TERM is not set"},
                                         PlainCase{"DescribedWithoutCup", {"TERM=glass"},
                                                   "TERM=glass cannot place the cursor"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// tvset keeps to plain lines there: the question comes as text, no sequence with it.
TEST(TooPlainForTorva, TvsetWritesPlainLinesThere) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path() + "/terminfo/g");
  dir.Put("terminfo/g/glass", GlassTeletypeEntry());
  PtyTerminal t({.program = TVSET_BIN, .cwd = dir.Path(), .env = {"TERM=glass", "TERMINFO=" + dir.Path() + "/terminfo"}});
  ASSERT_TRUE(t.WaitForText("Do you want to continue? [Y/N]")) << t.Dump();
  t.SendKeys("<C-c>");
  EXPECT_EQ(t.WaitExit(), 130) << t.Dump();
  EXPECT_EQ(t.Output().find('\x1b'), std::string::npos) << t.Output();  // all it wrote, to its end
}

// ---- locales of other character sets ------------------------------------------------------

// Every byte torva sent: ASCII only, or (Latin-1) no byte an 8-bit terminal takes for a
// control and no UTF-8.
testing::AssertionResult ValidIn(const std::string& bytes, bool latin1) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x80 && (!latin1 || b < 0xA0))
      return testing::AssertionFailure() << "byte " << int(b) << " at " << i << ": ..."
                                         << bytes.substr(i < 20 ? 0 : i - 20, 40);
  }
  return testing::AssertionSuccess();
}

// The frame of the main menu, drawn with the line-drawing set (double lines become single
// ones there): the emulator shows the line-drawing characters.
void ExpectFramesDrawnWithLines(const PtyTerminal& t) {
  EXPECT_EQ(t.Text(1, 1, 2), "┌─") << t.Dump();
  EXPECT_EQ(t.Text(80, 1, 1), "┐");
  EXPECT_EQ(t.Text(1, 12, 1), "│");
  EXPECT_EQ(t.Text(3, 2, 2), "┌─");
  EXPECT_EQ(t.Text(80, 24, 1), "┘");
  EXPECT_NE(t.Output().find("\x1b(0"), std::string::npos);
}

// torva started by each test in a locale of its own.
class OtherCharacterSets : public DemoAtTheMenu {
 protected:
  void SetUp() override {}
};

TEST_F(OtherCharacterSets, AnAsciiLocaleGetsAsciiAndTheLineDrawingSet) {
  Start({"LANG=C"}, false);
  PtyTerminal& t = T();
  ExpectFramesDrawnWithLines(t);
  // A wrong answer: the face in its stand-ins, the shade as '#'.
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText("What is 7 x 8?"));
  t.SendKeys("x<Enter>");
  ASSERT_TRUE(t.WaitForText("Press <ENTER> to try again")) << t.Dump();
  EXPECT_EQ(t.Text(22, 4, 4), "####") << t.Dump();
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText("What is 7 x 8?"));
  t.SendKeys("<C-c>");
  EXPECT_EQ(t.WaitExit(), 130);
  EXPECT_TRUE(ValidIn(t.Output(), false));
}

// en_US.ISO-8859-1, made for the test where the system can make locales.
TEST_F(OtherCharacterSets, Latin1BytesOutAndInWithTheLineDrawingSet) {
  ScratchDir locales;
  const std::string made = locales.Path() + "/en_US.ISO-8859-1";
  const std::string command = "localedef -i en_US -f ISO-8859-1 " + made + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0 || !std::filesystem::exists(made + "/LC_CTYPE"))
    GTEST_SKIP() << "cannot make the locale en_US.ISO-8859-1 (localedef and the locales package are needed; "
                    "scripts/install-deps.sh installs them)";
  // (The C library keeps a few bytes of each locale looked up through LOCPATH for good;
  // the leak checker of sanitizer builds is told so.)
  locales.Put("leaks.supp", "leak:__argz_add_sep\n");
  const char* lsan = std::getenv("LSAN_OPTIONS");
  Start({"LANG=en_US.ISO-8859-1", "LOCPATH=" + locales.Path(),
         "LSAN_OPTIONS=" + std::string(lsan ? std::string(lsan) + ":" : "") + "suppressions=" + locales.Path() +
             "/leaks.supp"},
        false);
  PtyTerminal& t = T();
  ExpectFramesDrawnWithLines(t);
  // The edit pull-down, the fifth topic, words with accents typed in Latin-1, saved.
  t.SendKeys("<End><Left><Enter>");
  ASSERT_TRUE(t.WaitForText("NATURE"));
  t.SendKeys("<Down><Down><Down><Down><Enter>");
  ASSERT_TRUE(t.WaitForText("HOW TO EDIT"));
  t.Send("caf\xE9 \xC9t\xE9");
  t.SendKeys("<Esc>");
  ASSERT_TRUE(t.WaitForText("Did you want to save"));
  t.SendKeys("y");
  ASSERT_TRUE(t.WaitFor([&] { return MenuOnScreen(t); }));
  EXPECT_EQ(dir.Get("HIST.DAT").rfind("caf\x82 \x90t\x82", 0), 0u) << dir.Get("HIST.DAT");
  EXPECT_NE(t.Output().find("\xE9"), std::string::npos) << "shown back in Latin-1";
  EXPECT_NE(t.Output().find("\xC9"), std::string::npos);
  t.SendKeys("<C-c>");
  EXPECT_EQ(t.WaitExit(), 130);
  EXPECT_TRUE(ValidIn(t.Output(), true));
  EXPECT_EQ(t.Output().find("\xE2\x95"), std::string::npos) << "no UTF-8 frame character";
}

// ---- GNU screen -----------------------------------------------------------------------------

// torva inside a real GNU screen, itself in the test's terminal: screen's window runs a
// shell that marks the window, starts torva, and says how it ended. Also GNU screen
// started inside tmux (both TMUX and STY set): screen is the one that answers, and it is
// screen's rules that hold.
struct ScreenCase {
  const char* name;
  std::vector<std::string> env;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class InsideGnuScreen : public testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    if (std::system("command -v screen >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "GNU screen is not installed (scripts/install-deps.sh installs it)";
    dir.PutDemo();
    ::chmod(sockets.Path().c_str(), 0700);
    dir.Put("screenrc", "startup_message off\nvbell on\n");
    dir.Put("run.sh", "echo BEFORE TORVA; " + std::string(TORVA_BIN) + "; echo AFTER TORVA $?; read line\n");
    t.emplace(PtyTerminal::Options{
        .program = "screen",
        .args = {"-c", dir.Path() + "/screenrc", "-S", session, "sh", dir.Path() + "/run.sh"},
        .cwd = dir.Path(),
        .env = Env()});
  }
  void TearDown() override {
    // The screen session lives on in a process of its own if the test left it running.
    const std::string quit = "SCREENDIR=" + sockets.Path() + " screen -S " + session + " -X quit >/dev/null 2>&1";
    [[maybe_unused]] const int r = std::system(quit.c_str());
  }
  PtyTerminal& T() { return *t; }
  std::vector<std::string> Env() const {
    std::vector<std::string> env = {"SCREENDIR=" + sockets.Path(), "HOME=" + dir.Path(), "SYSSCREENRC=/dev/null"};
    env.insert(env.end(), GetParam().env.begin(), GetParam().env.end());
    return env;
  }

  ScratchDir dir, sockets;
  const std::string session = "torva-test-" + std::to_string(::getpid());
  std::optional<PtyTerminal> t;
};

TEST_P(InsideGnuScreen, EscAsksTheSaveQuestionAndTheWindowIsGivenBack) {
  PtyTerminal& s = T();
  ASSERT_TRUE(s.WaitFor([&] { return MenuOnScreen(s); })) << s.Dump();
  EXPECT_EQ(s.MouseMode(), 0) << "no mouse reporting asked of screen";
  // The editor, a word typed, then Esc alone: the save question, not the menu.
  s.SendKeys("<End><Left><Enter>");
  ASSERT_TRUE(s.WaitForText("NATURE")) << s.Dump();
  s.SendKeys("<Down><Down><Down><Down><Enter>");
  ASSERT_TRUE(s.WaitForText("HOW TO EDIT")) << s.Dump();
  s.Send("unsaved");
  ASSERT_TRUE(s.WaitForText("unsaved")) << s.Dump();
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitForText("Did you want to save")) << s.Dump();
  s.Send("y");
  ASSERT_TRUE(s.WaitFor([&] { return MenuOnScreen(s); })) << s.Dump();
  EXPECT_EQ(dir.Get("HIST.DAT").rfind("unsaved", 0), 0u) << dir.Get("HIST.DAT");

  // Two Escs at once (the second typed before the first was seen): the question stays,
  // and so the Y after them saves.
  s.SendKeys("<Enter>");
  ASSERT_TRUE(s.WaitForText("HOW TO EDIT")) << s.Dump();
  s.Send(" more");
  ASSERT_TRUE(s.WaitForText("more")) << s.Dump();
  s.Send("\x1b\x1b");
  ASSERT_TRUE(s.WaitForText("Did you want to save")) << s.Dump();
  // Longer than GNU screen holds an Esc back (300 ms) to see whether a sequence follows:
  // the Y must not come as Alt-Y.
  s.PauseInput(milliseconds(600));
  s.Send("y");
  ASSERT_TRUE(s.WaitFor([&] { return MenuOnScreen(s); })) << s.Dump();
  EXPECT_NE(dir.Get("HIST.DAT").find("more"), std::string::npos) << dir.Get("HIST.DAT");

  // Quit (the pull-down closed first): the window given back cleared, in the terminal's
  // own colours, the cursor shown.
  s.SendKeys("<Left><End><Enter>");
  ASSERT_TRUE(s.WaitForText("Press <ENTER> to Exit")) << s.Dump();
  s.SendKeys("<Enter>");
  // The shell's line after torva, and the cursor under it where the shell waits.
  ASSERT_TRUE(s.WaitFor([&] {
    return s.CursorCol() == 1 && s.CursorRow() > 1 && s.Row(s.CursorRow() - 1).find("AFTER TORVA 0") != std::string::npos;
  })) << s.Dump();
  EXPECT_TRUE(s.CursorVisible());
  for (int row = 1; row <= s.Rows(); ++row)
    for (int col = 1; col <= s.Cols(); ++col) {
      const TermCell c = s.Cell(col, row);
      ASSERT_TRUE(c.fg == TermCell::kDefaultColor && c.bg == TermCell::kDefaultColor)
          << "cell " << col << "," << row << ": " << c << s.Dump();
    }
  EXPECT_EQ(s.ScreenText().find("TORVA 2.2"), std::string::npos) << s.Dump();
  s.Send("\r");  // the window's shell ends, and screen with it
  EXPECT_EQ(s.WaitExit(), 0) << s.Dump();
}

INSTANTIATE_TEST_SUITE_P(Multiplexers, InsideGnuScreen,
                         testing::Values(ScreenCase{"Alone", {}},
                                         ScreenCase{"StartedInsideTmux", {"TMUX=/tmp/tmux-1000/default,4242,0"}}),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace testing_support
