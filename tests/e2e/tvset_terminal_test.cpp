// tvset started for real in an 80 x 25 terminal: the first-time setup and the change
// dialogue typed key by key, the files they write, and the screens as the terminal
// shows them.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/escape_sequences.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/pty_terminal.h"

namespace testing_support {
namespace {

const std::vector<std::string> kDefaultLines = {
    "MATH", "BLANK2", "BLANK3", "BLANK4", "BLANK5", "BLANK6", "EDIT", "QUIT", "QUESTION", "ANSWERS",
    "Please Enter the Correct Answer: ", "WRONG", "You Typed: ", "Press <ENTER> to try again", "CORRECT",
    "Press <ESC> to exit or <ENTER> to continue"};

std::string Rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// s followed by blanks up to 80 cells (one cell per UTF-8 character).
std::string PadCells(const std::string& s) {
  int cells = 0;
  for (unsigned char c : s) cells += (c & 0xC0) != 0x80;
  return s + Blanks(80 - cells);
}

// The question screen example, rows 1 to 21, as the terminal shows it.
std::vector<std::string> QuestionExample() {
  const std::string side = "║" + Blanks(71) + "║";
  auto inside = [](int left, const std::string& text, int right) { return "║" + Blanks(left) + text + Blanks(right) + "║"; };
  return {
      "The following is an example of the QUESTION SCREEN showing placement of",
      "the prompts you will be asked to change." + Blanks(31),
      "",
      "╔═ Mon Feb 10 1992 " + Rep("═", 39) + " 03:46:32 pm ═╗",
      side,
      inside(31, "QUESTION", 32),
      side,
      inside(19, "(Your question will be on this line)", 16),
      side,
      inside(32, "ANSWERS", 32),
      side,
      inside(25, "A: (An Answer goes here)", 22),
      inside(25, "B: (An Answer goes here)", 22),
      inside(25, "C: (An Answer goes here)", 22),
      inside(25, "D: (An Answer goes here)", 22),
      side,
      inside(19, "Please Enter the Correct Answer:", 20),
      side,
      side,
      side,
      "",
  };
}

PtyTerminal StartTvset(const ScratchDir& dir) { return PtyTerminal({.program = TVSET_BIN, .cwd = dir.Path()}); }

// Waits until shown is on the screen, then types answer and Enter.
testing::AssertionResult AnswerAt(PtyTerminal& t, const std::string& shown, const std::string& answer) {
  auto r = t.WaitForText(shown);
  if (!r) return r << "\n" << t.Dump();
  t.Send(answer + "\r");
  return testing::AssertionSuccess();
}

std::size_t FilesIn(const ScratchDir& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.Path()), {}));
}

TEST(TvsetTerminal, FirstTimeSetupWithAllDefaults) {
  ScratchDir dir;
  PtyTerminal t = StartTvset(dir);
  ASSERT_TRUE(AnswerAt(t, "Do you want to continue? [Y/N]", "y"));
  ASSERT_TRUE(AnswerAt(t, "Please enter the name of the FIRST Topic of Study.", "math"));
  for (const char* k : {"SECOND", "THIRD", "FOURTH", "FIFTH", "SIXTH"})
    ASSERT_TRUE(AnswerAt(t, std::string("Please enter the name of the ") + k + " Topic of Study,", ""));
  ASSERT_TRUE(AnswerAt(t, "Default word is: \"EDIT\"", "N"));
  ASSERT_TRUE(AnswerAt(t, "Default word is: \"QUIT\"", "N"));
  ASSERT_TRUE(AnswerAt(t, "Default word is: \"QUESTION\"", "N"));
  ASSERT_TRUE(AnswerAt(t, "Default word is: \"ANSWERS\"", "N"));

  // The prompt of settings line 11, under the question example.
  ASSERT_TRUE(t.WaitForText("\"Please Enter the Correct Answer: \""));
  ASSERT_TRUE(t.WaitForText("Do you want to change this? [Y/N]"));
  const auto picture = QuestionExample();
  for (int r = 1; r <= 21; ++r)
    EXPECT_EQ(t.Row(r), PadCells(picture[static_cast<std::size_t>(r - 1)])) << "row " << r << "\n" << t.Dump();
  EXPECT_EQ(t.Row(22).rfind("Default command string is:", 0), 0u);
  EXPECT_EQ(t.Row(24).rfind("Do you want to change this? [Y/N] ", 0), 0u);
  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(t.Cell(c, r).DosAttr(), 0x07) << c << "," << r;
  t.Send("N\r");

  ASSERT_TRUE(AnswerAt(t, "Default word is: \"WRONG\"", "N"));
  ASSERT_TRUE(AnswerAt(t, "Default string is: \"You Typed: \"", "N"));
  ASSERT_TRUE(AnswerAt(t, "Default command string is: \"Press <ENTER> to try again\"", "N"));
  ASSERT_TRUE(AnswerAt(t, "Default word is: \"CORRECT\"", "N"));
  ASSERT_TRUE(AnswerAt(t, "\"Press <ESC> to exit or <ENTER> to continue\"", "N"));
  ASSERT_TRUE(AnswerAt(t, "Press <ENTER> to leave tvset", ""));
  ASSERT_EQ(t.WaitExit(), 0) << t.Dump();

  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLf(kDefaultLines));
  for (const char* f : {"MATH.DAT", "BLANK2.DAT", "BLANK3.DAT", "BLANK4.DAT", "BLANK5.DAT", "BLANK6.DAT"})
    EXPECT_EQ(dir.Get(f), "") << f;
  EXPECT_EQ(FilesIn(dir), 7u);

  // A teletype program on the primary screen: the last screen stays after the end.
  EXPECT_FALSE(t.AltScreen());
  EXPECT_TRUE(t.LastAltScreen().Empty());
  EXPECT_NE(t.ScreenText().find("ADD IN YOUR QUESTIONS AND ANSWERS for each section"), std::string::npos) << t.Dump();
  EXPECT_EQ(PtyTerminal::TermiosDiff(t.TermiosAtStart(), t.Termios()), "");

  // No colour of its own was ever sent (only resets and the terminal's own colours), so a
  // terminal of any colours, black on white too, keeps them during the dialogue and after.
  for (const std::string& p : SgrParameters(t.Output()))
    EXPECT_TRUE(p.empty() || p == "0" || p == "39" || p == "49") << "SGR parameter " << p;
  EXPECT_TRUE(t.Pen().fg == TermCell::kDefaultColor && t.Pen().bg == TermCell::kDefaultColor) << t.Pen();
}

// The change dialogue: each question waits for its own text on the screen.
void AnswerChange(PtyTerminal& t, const std::vector<std::string>& stored, const std::vector<std::string>& answers) {
  ASSERT_TRUE(AnswerAt(t, "wish to make changes to it? [Y/N]", "Y"));
  std::size_t a = 0;
  for (int k = 0; k < 6; ++k) {
    const std::string& answer = answers[a++];
    ASSERT_TRUE(AnswerAt(t, stored[static_cast<std::size_t>(k)] + "  Change this Subject? [Y/N]", answer));
    if (answer == "y") {
      ASSERT_TRUE(AnswerAt(t, "Maximum of 6 letters..", answers[a++]));
    }
  }
  const char* labels[] = {"Default word is: ", "Default word is: ", "Default word is: ", "Default word is: ",
                          "Default command string is: ", "Default word is: ", "Default string is: ",
                          "Default command string is: ", "Default word is: ", "Default command string is: "};
  for (int line = 7; line <= 16; ++line)
    ASSERT_TRUE(AnswerAt(t, labels[line - 7] + stored[static_cast<std::size_t>(line - 1)], answers[a++]));
  ASSERT_EQ(a, answers.size());
}

TEST(TvsetTerminal, ChangeDialogueAnsweredNoRewritesTheSameBytes) {
  ScratchDir dir;
  dir.Put("TORVA.CFG", CrLf(kDefaultLines));
  PtyTerminal t = StartTvset(dir);
  AnswerChange(t, kDefaultLines, std::vector<std::string>(16, "N"));
  ASSERT_EQ(t.WaitExit(), 0) << t.Dump();
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLf(kDefaultLines));
  // The last question stays on the screen.
  EXPECT_NE(t.ScreenText().find("Do you want to change this? [Y/N]  N"), std::string::npos) << t.Dump();
}

TEST(TvsetTerminal, ChangeDialogueRenamesTopicThree) {
  ScratchDir dir;
  std::vector<std::string> stored = kDefaultLines;
  stored[2] = "HIST";
  dir.Put("TORVA.CFG", CrLf(stored));
  dir.Put("HIST.DAT", "Q\r\nA\r\nB\r\nC\r\nD\r\nA\x1a");
  std::vector<std::string> answers = {"N", "N", "y", "geo"};
  answers.resize(17, "N");
  PtyTerminal t = StartTvset(dir);
  AnswerChange(t, stored, answers);
  ASSERT_EQ(t.WaitExit(), 0) << t.Dump();
  EXPECT_FALSE(dir.Exists("HIST.DAT"));
  EXPECT_TRUE(dir.Exists("GEO.DAT"));
  EXPECT_EQ(dir.Get("GEO.DAT"), "");
  stored[2] = "GEO";
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLf(stored));
}

TEST(TvsetTerminal, EmptyFirstNameThreeTimesThenAName) {
  ScratchDir dir;
  PtyTerminal t = StartTvset(dir);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(AnswerAt(t, "Do you want to continue? [Y/N]", "y"));
    ASSERT_TRUE(AnswerAt(t, "Please enter the name of the FIRST Topic of Study.", ""));
    ASSERT_TRUE(AnswerAt(t, "You MUST enter a Subject here\nPress <ENTER> to try again", ""));
    EXPECT_FALSE(dir.Exists("TORVA.CFG"));
  }
  // The fourth intro.
  ASSERT_TRUE(AnswerAt(t, "Do you want to continue? [Y/N]", "y"));
  ASSERT_TRUE(AnswerAt(t, "Please enter the name of the FIRST Topic of Study.", "chem"));
  ASSERT_TRUE(t.WaitForText("Please enter the name of the SECOND Topic of Study,"));
  EXPECT_EQ(dir.Get("TORVA.CFG"), "CHEM\r\n");
  EXPECT_EQ(FilesIn(dir), 2u);  // CHEM.DAT and the settings file
}

// Names typed in other scripts: the next sample bar shows them in their letters, right
// aligned by cells (a wide letter takes two); TORVA.CFG is written in UTF-8, and torva's
// menu bar shows the names.
TEST(TvsetTerminal, NamesTypedInAnyScriptOnTheSampleBarAndTheMenu) {
  ScratchDir dir;
  PtyTerminal t = StartTvset(dir);
  ASSERT_TRUE(AnswerAt(t, "Do you want to continue? [Y/N]", "y"));
  ASSERT_TRUE(AnswerAt(t, "Please enter the name of the FIRST Topic of Study.", "физика"));
  ASSERT_TRUE(AnswerAt(t, "Please enter the name of the SECOND Topic of Study,", "数学"));
  ASSERT_TRUE(t.WaitForText("Please enter the name of the THIRD Topic of Study,"));
  // Row 3 of the sample: each name right aligned in a field of six cells (columns 4 to 9
  // and 13 to 18 here); a wide letter's right half reads as nothing.
  EXPECT_EQ(t.Text(1, 3, 20), "║ │ФИЗИКА   " "  数学  ") << t.Dump();
  EXPECT_EQ(t.Cell(15, 3).ch, "数");
  for (int k = 0; k < 4; ++k) t.Send("\r");
  ASSERT_TRUE(AnswerAt(t, "Default word is: \"EDIT\"", "y"));
  ASSERT_TRUE(AnswerAt(t, "Enter your new word and press <ENTER> when finished:", "правка"));
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(AnswerAt(t, "Do you want to change this? [Y/N]", "N"));
  ASSERT_TRUE(AnswerAt(t, "Press <ENTER> to leave tvset", ""));
  ASSERT_EQ(t.WaitExit(), 0) << t.Dump();
  std::vector<std::string> lines = kDefaultLines;
  lines[0] = "ФИЗИКА";
  lines[1] = "数学";
  lines[6] = "ПРАВКА";
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLf(lines));
  EXPECT_EQ(dir.Get("ФИЗИКА.DAT"), "");
  EXPECT_EQ(dir.Get("数学.DAT"), "");

  PtyTerminal torva({.program = TORVA_BIN, .cwd = dir.Path()});
  ASSERT_TRUE(torva.WaitForText("ПРАВКА")) << torva.Dump();
  EXPECT_EQ(torva.Text(5, 3, 6), "ФИЗИКА") << torva.Dump();
  EXPECT_EQ(torva.Text(15, 3, 4), "数学") << torva.Dump();
}

}  // namespace
}  // namespace testing_support
