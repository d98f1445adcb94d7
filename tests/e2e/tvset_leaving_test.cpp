// Leaving tvset in a real terminal before its end: Ctrl-C, or Ctrl-D on an empty line,
// at a question ends it with status 130, the terminal as it was, and the files it has
// written so far named below its last screen. With TERM=dumb the terminal itself
// echoes what is typed, and every typed line appears once.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/headless_fixture.h"
#include "tests/support/pty_terminal.h"

namespace testing_support {
namespace {

struct LeaveCase {
  const char* name;
  const char* term;
  const char* key;  // the key that leaves, as SendKeys writes it
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class TvsetLeaving : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(TvsetLeaving, AtTheThirdTopicQuestion) {
  ScratchDir dir;
  PtyTerminal t({.program = TVSET_BIN, .cwd = dir.Path(), .env = {std::string("TERM=") + GetParam().term}});
  ASSERT_TRUE(t.WaitForText("Do you want to continue? [Y/N]")) << t.Dump();
  t.Send("y\r");
  ASSERT_TRUE(t.WaitForText("FIRST Topic of Study.")) << t.Dump();
  t.Send("math\r");
  ASSERT_TRUE(t.WaitForText("SECOND Topic of Study,")) << t.Dump();
  t.Send("hist\r");
  ASSERT_TRUE(t.WaitForText("THIRD Topic of Study,")) << t.Dump();
  t.SendKeys(GetParam().key);

  EXPECT_EQ(t.WaitExit(), 130) << t.Dump();
  EXPECT_EQ(PtyTerminal::TermiosDiff(t.TermiosAtStart(), t.Termios()), "");
  EXPECT_FALSE(t.AltScreen());
  EXPECT_TRUE(t.CursorVisible());
  EXPECT_TRUE(t.WaitForText("tvset: interrupted.\nCreated empty: MATH.DAT, HIST.DAT\n"
                            "Written: TORVA.CFG (2 of its 16 lines)"))
      << t.Dump();
  EXPECT_EQ(dir.Get("TORVA.CFG"), "MATH\r\nHIST\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

// TERM=dumb: the terminal echoes each typed line itself, so tvset does not write it again.
TEST(TvsetDumbTerminal, TypedLinesAppearOnce) {
  ScratchDir dir;
  PtyTerminal t({.program = TVSET_BIN, .cwd = dir.Path(), .env = {"TERM=dumb"}});
  ASSERT_TRUE(t.WaitForText("Do you want to continue? [Y/N]")) << t.Dump();
  t.Send("yes\r");
  // The whole question is written before anything is typed (the terminal echoes at once):
  // its last line, and the cursor on the line under it.
  ASSERT_TRUE(t.WaitFor([&] {
    return t.CursorCol() == 1 && t.CursorRow() > 1 && t.Row(t.CursorRow() - 1).find("on the MAIN MENU.") != std::string::npos;
  })) << t.Dump();
  t.Send("math\r");
  ASSERT_TRUE(t.WaitForText("SECOND Topic of Study,")) << t.Dump();
  // Everything written, once the program has ended.
  t.SendKeys("<C-c>");
  EXPECT_EQ(t.WaitExit(), 130);
  std::string all;
  for (const auto& l : t.Scrollback()) all += l + "\n";
  all += t.ScreenText();
  EXPECT_NE(all.find("Do you want to continue? [Y/N]yes\n"), std::string::npos) << all;
  EXPECT_NE(all.find("MAIN MENU.\nmath\n\n"), std::string::npos) << all;
  EXPECT_EQ(all.find("math\nmath"), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(E2e, TvsetLeaving,
                         ::testing::Values(LeaveCase{"CtrlC", "xterm-256color", "<C-c>"},
                                           LeaveCase{"CtrlDOnAnEmptyLine", "xterm-256color", "<C-d>"},
                                           LeaveCase{"CtrlCOnADumbTerminal", "dumb", "<C-c>"},
                                           LeaveCase{"CtrlDOnADumbTerminal", "dumb", "<C-d>"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace testing_support
