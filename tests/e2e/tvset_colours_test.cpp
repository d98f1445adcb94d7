// tvset sets no colours of its own: on a terminal of any colours (white on black, black on
// white) its text stays in the terminal's own, during the dialogue and after it.
#include <string>

#include "tests/support/escape_sequences.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/pty_terminal.h"

namespace testing_support {
namespace {

testing::AssertionResult EveryCellInTheTerminalsColours(const PtyTerminal& t) {
  for (int row = 1; row <= t.Rows(); ++row)
    for (int col = 1; col <= t.Cols(); ++col) {
      const TermCell c = t.Cell(col, row);
      if (c.fg != TermCell::kDefaultColor || c.bg != TermCell::kDefaultColor || c.reverse || c.bold)
        return testing::AssertionFailure() << "cell " << col << "," << row << " is " << c << "\n" << t.Dump();
    }
  return testing::AssertionSuccess();
}

testing::AssertionResult AnswerAt(PtyTerminal& t, const std::string& shown, const std::string& answer) {
  auto r = t.WaitForText(shown);
  if (!r) return r << "\n" << t.Dump();
  t.Send(answer + "\r");
  return testing::AssertionSuccess();
}

TEST(TvsetColours, TheWholeDialogueUsesOnlyTheTerminalsOwnColours) {
  ScratchDir dir;
  PtyTerminal t({.program = TVSET_BIN, .cwd = dir.Path()});
  ASSERT_TRUE(AnswerAt(t, "Do you want to continue? [Y/N]", "y"));
  ASSERT_TRUE(t.WaitForText("Please enter the name of the FIRST Topic of Study."));
  EXPECT_TRUE(EveryCellInTheTerminalsColours(t));  // the menu bar picture
  t.Send("math\r");
  for (const char* k : {"SECOND", "THIRD", "FOURTH", "FIFTH", "SIXTH"})
    ASSERT_TRUE(AnswerAt(t, std::string("Please enter the name of the ") + k + " Topic of Study,", ""));
  for (const char* word : {"EDIT", "QUIT", "QUESTION", "ANSWERS"})
    ASSERT_TRUE(AnswerAt(t, std::string("Default word is: \"") + word + "\"", "N"));
  ASSERT_TRUE(AnswerAt(t, "Do you want to change this? [Y/N]", "N"));
  ASSERT_TRUE(t.WaitForText("Default word is: \"WRONG\""));
  EXPECT_TRUE(EveryCellInTheTerminalsColours(t));  // the wrong-answer picture
  t.Send("N\r");
  ASSERT_TRUE(AnswerAt(t, "Default string is: \"You Typed: \"", "N"));
  ASSERT_TRUE(AnswerAt(t, "Default command string is: \"Press <ENTER> to try again\"", "N"));
  ASSERT_TRUE(AnswerAt(t, "Default word is: \"CORRECT\"", "N"));
  ASSERT_TRUE(AnswerAt(t, "\"Press <ESC> to exit or <ENTER> to continue\"", "N"));
  ASSERT_TRUE(AnswerAt(t, "Press <ENTER> to return to DOS", ""));
  ASSERT_EQ(t.WaitExit(), 0) << t.Dump();

  // No colour was ever sent: only resets and the default-colour codes.
  for (const std::string& p : SgrParameters(t.Output()))
    EXPECT_TRUE(p.empty() || p == "0" || p == "39" || p == "49") << "SGR parameter " << p;
  EXPECT_TRUE(EveryCellInTheTerminalsColours(t));
  const TermCell pen = t.Pen();
  EXPECT_TRUE(pen.fg == TermCell::kDefaultColor && pen.bg == TermCell::kDefaultColor) << pen;
}

}  // namespace
}  // namespace testing_support
