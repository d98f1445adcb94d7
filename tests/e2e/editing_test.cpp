// Question editing in a real 80 x 25 terminal: the edit pull-down opens the memo
// editor under its help text; typed questions saved with F2 reach the topic file as
// CR LF lines and one Ctrl-Z; Esc asks whether to save; the menu comes back with the
// pull-down open; the quiz then asks the question typed.
#include <string>

#include "tests/support/headless_fixture.h"
#include "tests/support/pty_terminal.h"

namespace testing_support {
namespace {

TEST(TorvaEditing, EditSaveAndQuizTheQuestion) {
  ScratchDir dir;
  dir.PutDemo();
  dir.Put("HIST.DAT", "");  // the fifth topic as tvset leaves it: no questions yet
  PtyTerminal t({.program = TORVA_BIN, .cwd = dir.Path()});
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(35, 2, 11) == " TORVA 2.2 "; }));

  // EDIT on the bar opens the pull-down; its fifth topic opens the editor.
  t.SendKeys("<Right><Right><Right><Right><Right><Right><Enter>");
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(63, 9, 6) == "HIST  "; })) << t.Dump();
  t.SendKeys("<Down><Down><Down><Down><Enter>");
  ASSERT_TRUE(t.WaitForText("HOW TO EDIT"));
  ASSERT_TRUE(t.WaitForText("<PgUp> <PgDn> <Ins> <Del> <Arrows> <End> <Home>"));  // the help's last row
  EXPECT_EQ(t.Text(36, 12, 11), "HOW TO EDIT");
  EXPECT_EQ(t.Text(18, 13, 46), "Press <PgDn> Key until end of file is reached.");
  EXPECT_EQ(t.Text(17, 14, 32), "Line  1 - Enter a question here.");
  EXPECT_EQ(t.Text(17, 18, 49), "Line  5 - Enter a possible answer here. This is D");
  EXPECT_EQ(t.Text(17, 19, 51), "Line  6 - Enter the CORRECT LETTER here A B C or D.");
  EXPECT_EQ(t.Text(19, 20, 45), "DO NOT LEAVE ANY BLANK LINES BETWEEN PROBLEMS");
  EXPECT_EQ(t.Text(32, 21, 19), "Press <ESC> To Exit");
  EXPECT_EQ(t.Cell(32, 21).DosAttr(), 0x4F);
  EXPECT_EQ(t.Text(36, 22, 11), "Active Keys");
  EXPECT_EQ(t.Text(18, 23, 47), "<PgUp> <PgDn> <Ins> <Del> <Arrows> <End> <Home>");
  EXPECT_EQ(t.Cell(36, 12).DosAttr(), 0x0F);
  EXPECT_EQ(t.Text(1, 2, 16), " Line: 1      Co");
  EXPECT_EQ(t.Text(1, 3, 2), "╒═");
  EXPECT_EQ(t.CursorCol(), 2);
  EXPECT_EQ(t.CursorRow(), 4);

  // Six lines and F2: the file holds them with CR LF and one Ctrl-Z.
  t.SendKeys("Which planet is red?<Enter>A Venus<Enter>B Mars<Enter>C Earth<Enter>D Jupiter<Enter>B");
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(76, 2, 4) == "SAVE"; }));
  t.SendKeys("<F2>");
  const std::string saved = "Which planet is red?\r\nA Venus\r\nB Mars\r\nC Earth\r\nD Jupiter\r\nB\x1a";
  ASSERT_TRUE(t.WaitFor([&] { return dir.Get("HIST.DAT") == saved; })) << t.Dump();
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(76, 2, 4) == "    "; }));
  EXPECT_EQ(t.Text(2, 9, 1), "B");

  // A change, then Esc and N: the question window, and nothing written.
  t.SendKeys("x<Esc>");
  ASSERT_TRUE(t.WaitForText("Did you want to save"));
  EXPECT_EQ(t.Text(30, 6, 22), "any new changes? [Y/N]");
  t.SendKeys("n");
  // The menu with its pull-down still open and the topic highlighted.
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(35, 2, 11) == " TORVA 2.2 " && t.Cell(63, 9).DosAttr() == 0x2F; }))
      << t.Dump();
  EXPECT_EQ(dir.Get("HIST.DAT"), saved);
  EXPECT_EQ(t.Text(63, 9, 6), "HIST  ");
  EXPECT_EQ(t.Cell(63, 9).DosAttr(), 0x2F) << t.Dump();
  EXPECT_EQ(t.Cell(63, 8).DosAttr(), 0x4E);  // the hot letter of an unselected item

  // The same topic again: its text is back; Esc and Y save it, keeping the backup.
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText("Which planet is red?"));
  t.SendKeys("<Esc>");
  ASSERT_TRUE(t.WaitForText("Did you want to save"));
  t.SendKeys("y");
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(35, 2, 11) == " TORVA 2.2 "; }));
  ASSERT_TRUE(t.WaitFor([&] { return dir.Get("HIST.BAK") == saved; }));
  EXPECT_EQ(dir.Get("HIST.DAT"), saved);

  // The quiz on that topic asks the question typed.
  t.SendKeys("<Esc>");
  ASSERT_TRUE(t.WaitFor([&] { return t.ScreenText().find("NATURE │") == std::string::npos; }));
  t.SendKeys("<Home><Right><Right><Right><Right><Enter>");
  ASSERT_TRUE(t.WaitForText("Which planet is red?"));
  EXPECT_TRUE(t.WaitForText("B: B Mars"));
}

}  // namespace
}  // namespace testing_support
