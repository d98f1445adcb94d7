// torva on the demo topics in a real 80 x 25 terminal: the menu over the title box, a
// quiz with a wrong and a right answer and the celebration, an empty topic, and quitting.
#include <regex>
#include <string>

#include "tests/e2e/demo_menu_fixture.h"

namespace testing_support {
namespace {

TEST(TorvaMenu, QuizRoundTripAndQuit) {
  ScratchDir dir;
  dir.PutDemo();
  dir.Put("HIST.DAT", "");  // the fifth topic as tvset leaves it: no questions yet
  PtyTerminal t({.program = TORVA_BIN, .cwd = dir.Path()});

  // The menu over the title box, the clock with seconds in the top border.
  ASSERT_TRUE(t.WaitForText("Version 2.20"));
  ASSERT_TRUE(t.WaitFor([&] { return MenuOnScreen(t); })) << t.Dump();
  const char* items[] = {"MATH", "SPACE", "WORLD", "VOCAB", "HIST", "NATURE", "EDIT", "QUIT"};
  const int columns[] = {5, 15, 25, 35, 45, 55, 63, 71};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(t.Text(columns[i], 3, static_cast<int>(std::string(items[i]).size())), items[i]) << t.Dump();
    // The first item highlighted white on green; the others white on red, hot letter yellow.
    EXPECT_EQ(t.Cell(columns[i], 3).DosAttr(), i == 0 ? 0x2F : 0x4E) << items[i];
    EXPECT_EQ(t.Cell(columns[i] + 1, 3).DosAttr(), i == 0 ? 0x2F : 0x4F) << items[i];
  }
  EXPECT_EQ(t.Cell(35, 2).DosAttr(), 0x4E);  // the header, yellow on red
  EXPECT_TRUE(std::regex_match(t.Text(3, 1, 17), std::regex(R"( [A-Z][a-z]{2} [A-Z][a-z]{2} \d\d \d{4} )")))
      << t.Text(3, 1, 17);
  EXPECT_TRUE(std::regex_match(t.Text(66, 1, 13), std::regex(R"( \d\d:\d\d:\d\d [ap]m )"))) << t.Text(66, 1, 13);
  EXPECT_EQ(t.Cell(66, 1).DosAttr(), 0x1B);

  // Enter on MATH: the question screen.
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText("Please Enter the Correct Answer:"));  // the question screen's last row
  EXPECT_EQ(t.Text(37, 3, 8), "QUESTION");
  EXPECT_EQ(t.Text(34, 5, 14), "What is 7 x 8?");
  EXPECT_EQ(t.Text(38, 8, 7), "ANSWERS");
  EXPECT_EQ(t.Text(31, 10, 5), "A: 54");
  EXPECT_EQ(t.Text(31, 13, 5), "D: 64");
  EXPECT_EQ(t.Text(25, 15, 32), "Please Enter the Correct Answer:");
  EXPECT_EQ(t.Cell(37, 3).DosAttr(), 0x1E);
  EXPECT_EQ(t.Cell(31, 10).DosAttr(), 0x1F);

  // A wrong answer: the face with the word in its mouth, the typed answer, the prompt.
  t.SendKeys("x<Enter>");
  ASSERT_TRUE(t.WaitForText("Press <ENTER> to try again"));  // the bottom row, drawn last
  EXPECT_EQ(t.Text(39, 17, 5), "WRONG");
  EXPECT_EQ(t.Text(41, 23, 1), "X");
  EXPECT_EQ(t.Text(28, 25, 26), "Press <ENTER> to try again");
  EXPECT_EQ(t.Text(22, 4, 1), "▓");
  EXPECT_EQ(t.Cell(22, 4).DosAttr(), 0x06);
  EXPECT_EQ(t.Cell(39, 17).DosAttr(), 0x8F);

  // Enter asks the same question again; the right answer starts the celebration.
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText("What is 7 x 8?"));
  t.SendKeys("b<Enter>");
  ASSERT_TRUE(t.WaitFor([&] { return t.ScreenText().find("QUESTION") == std::string::npos; }));
  ASSERT_TRUE(t.WaitFor([&] { return t.ScreenText().find_first_not_of(" \n") != std::string::npos; }));

  // Esc ends the quiz: the menu over the plain frame, without the title box.
  t.SendKeys("<Esc>");
  ASSERT_TRUE(t.WaitFor([&] { return MenuOnScreen(t); })) << t.Dump();
  EXPECT_EQ(t.ScreenText().find("Version 2.20"), std::string::npos) << t.Dump();
  EXPECT_EQ(t.Text(1, 12, 1), "║");

  // An empty topic: its message, and the menu drawn over it without a key.
  t.SendKeys("<Right><Right><Right><Right><Enter>");
  ASSERT_TRUE(t.WaitForText("THIS FILE MUST BE EDITED FIRST"));
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(35, 2, 11) == " TORVA 2.2 "; }));

  // Quit: the exit box, then Enter ends with 0 and the terminal as it was.
  t.SendKeys("<End><Enter>");
  ASSERT_TRUE(t.WaitForText("Program is ended, Thank You for using"));
  EXPECT_EQ(t.Text(31, 25, 21), "Press <ENTER> to Exit");
  t.SendKeys("<Enter>");
  ASSERT_EQ(t.WaitExit(), 0) << t.Dump();
  EXPECT_EQ(PtyTerminal::TermiosDiff(t.TermiosAtStart(), t.Termios()), "");
  EXPECT_FALSE(t.AltScreen());
  EXPECT_TRUE(t.CursorVisible());
}

}  // namespace
}  // namespace testing_support
