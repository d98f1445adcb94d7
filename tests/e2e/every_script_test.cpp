// The class of demo/languages in a real UTF-8 terminal: topics named and written in
// Polish, Greek, Russian, Vietnamese and Japanese. The menu bar holds each name in its
// own letters, a wide one in two cells; each topic's question is centred by the cells
// it takes and its wrong-answer screen shows what was typed; the right answer brings the
// celebration with its word in Greek (or Japanese); what the editor is given in Cyrillic
// and Japanese reaches the file as UTF-8, the rest of the file byte for byte, and comes
// back when the topic is opened again.
#include <signal.h>

#include <optional>
#include <string>

#include "tests/e2e/demo_menu_fixture.h"

namespace testing_support {
namespace {

struct ScriptCase {
  const char* name;
  int item;               // the topic's place on the bar, 0 to 5
  const char* topic;      // its name as the bar shows it
  const char* question;   // the first question
  int questionColumn;     // where it starts when centred by its cells
  const char* answerA;
  const char* wrong;      // a wrong letter, typed as the learner types it
  const char* right;
};
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

const ScriptCase kScripts[] = {
    {"Polish", 0, "ŚWIAT", "Jaka jest stolica Polski?", 29, "Kraków", "a", "c"},
    {"Greek", 1, "ΜΥΘΟΙ", "Ποιος είναι ο βασιλιάς των θεών του Ολύμπου;", 19, "ο Δίας", "b", "a"},
    {"Russian", 2, "ФИЗИКА", "В каких единицах измеряют силу тока?", 23, "в вольтах", "a", "b"},
    {"Vietnamese", 3, "TOÁN", "7 nhân 8 bằng bao nhiêu?", 29, "54", "d", "b"},
    {"Japanese", 4, "日本史", "江戸幕府を開いたのはだれですか。", 25, "織田信長", "a", "c"},
    {"JapaneseShortName", 5, "数学", "7×8はいくつですか。", 32, "54", "a", "b"},
};

class LanguagesClass : public testing::Test {
 protected:
  void SetUp() override { dir.PutDemo("languages"); }
  void Start() {
    term.emplace(PtyTerminal::Options{.program = TORVA_BIN, .cwd = dir.Path(), .env = {"LANG=C.UTF-8"}});
    ASSERT_TRUE(term->WaitFor([&] { return MenuOnScreen(*term); })) << term->Dump();
  }
  ScratchDir dir;
  std::optional<PtyTerminal> term;
};

class EveryScript : public LanguagesClass, public testing::WithParamInterface<ScriptCase> {};

TEST_P(EveryScript, TheBarTheQuestionAndTheWrongAnswer) {
  const ScriptCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start());
  PtyTerminal& t = *term;
  // Ten columns a topic, whatever its letters (a wide name of six cells fills as many as
  // a Latin one of six letters), so the menu words stay where they are.
  EXPECT_EQ(t.Text(5 + 10 * c.item, 3, 10).rfind(c.topic, 0), 0u) << t.Dump();
  EXPECT_EQ(t.Text(63, 3, 4), "EDIT");

  std::string keys;
  for (int i = 0; i < c.item; ++i) keys += "<Right>";
  t.SendKeys(keys + "<Enter>");
  ASSERT_TRUE(t.WaitForText("Please Enter the Correct Answer:")) << t.Dump();  // the screen's last row
  // Centred by cells: the blank before it, then the question whole.
  EXPECT_EQ(t.Text(c.questionColumn - 1, 5, 1), " ") << t.Dump();
  EXPECT_EQ(t.Text(c.questionColumn, 5, 80 - c.questionColumn).rfind(c.question, 0), 0u) << t.Dump();
  EXPECT_TRUE(t.Row(10).find(std::string("A: ") + c.answerA) != std::string::npos) << t.Dump();

  t.SendKeys(std::string(c.wrong) + "<Enter>");
  ASSERT_TRUE(t.WaitForText("Press <ENTER> to try again")) << t.Dump();
  EXPECT_TRUE(t.WaitForText("WRONG"));
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText(c.question)) << t.Dump();
  t.Signal(SIGTERM);
  t.WaitExit();
}

struct WordCase {
  const char* name;
  const char* word;  // the celebration's word: the settings' fifteenth line
};
void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }

class CelebrationWord : public LanguagesClass, public testing::WithParamInterface<WordCase> {};

// Greek in the stroked faces' letters, Japanese in the bitmap font's.
TEST_P(CelebrationWord, TheRightAnswerBringsThePictureAndTheQuestionAfterIt) {
  std::string settings = dir.Get("TORVA.CFG");
  const std::string greek = "\r\nΣΩΣΤΑ\r\n";
  ASSERT_NE(settings.find(greek), std::string::npos);
  settings.replace(settings.find(greek), greek.size(), std::string("\r\n") + GetParam().word + "\r\n");
  dir.Put("TORVA.CFG", settings);
  ASSERT_NO_FATAL_FAILURE(Start());
  PtyTerminal& t = *term;
  t.SendKeys("<Right><Right><Right><Right><Enter>");
  ASSERT_TRUE(t.WaitForText("江戸幕府を開いたのはだれですか。")) << t.Dump();
  ASSERT_TRUE(t.WaitForText("Please Enter the Correct Answer:")) << t.Dump();
  t.SendKeys("c<Enter>");
  // The word drawn across the middle (in block characters on this terminal), the prompt
  // under it.
  ASSERT_TRUE(t.WaitFor([&] { return InkCells(t.Screen()) > 200; })) << t.Dump();
  ASSERT_TRUE(t.WaitForText("Press <ESC> to exit or <ENTER> to continue")) << t.Dump();
  int inkInTheMiddle = 0;
  for (int row = 9; row <= 17; ++row)
    for (int col = 20; col <= 60; ++col) inkInTheMiddle += Ink(t.Screen().Cell(col, row));
  EXPECT_GT(inkInTheMiddle, 60) << t.Dump();
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText("平安京に都が移されたのは何年ですか。")) << t.Dump();
  EXPECT_EQ(InkCells(t.Screen()), 0) << t.Dump();
  t.Signal(SIGTERM);
  t.WaitExit();
}

INSTANTIATE_TEST_SUITE_P(Words, CelebrationWord,
                         testing::Values(WordCase{"Greek", "ΣΩΣΤΑ"}, WordCase{"Japanese", "正解"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(LanguagesClass, WhatTheEditorIsGivenReachesTheFileAsUtf8) {
  ASSERT_NO_FATAL_FAILURE(Start());
  PtyTerminal& t = *term;
  const std::string before = dir.Get("ФИЗИКА.DAT");
  // EDIT, then the third topic of its pull-down.
  t.SendKeys("<Right><Right><Right><Right><Right><Right><Enter>");
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(63, 7, 6) == "ФИЗИКА"; })) << t.Dump();
  t.SendKeys("<Down><Down><Enter>");
  ASSERT_TRUE(t.WaitForText("<PgUp> <PgDn> <Ins> <Del> <Arrows> <End> <Home>")) << t.Dump();  // the help's last row
  ASSERT_TRUE(t.WaitForText("В каких единицах измеряют силу тока?")) << t.Dump();
  t.SendKeys("Сила 電流 ");
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(76, 2, 4) == "SAVE"; })) << t.Dump();
  // Eight cells typed: the cursor after them.
  EXPECT_TRUE(t.WaitFor([&] { return t.CursorCol() == 2 + 10; })) << t.Dump();
  t.SendKeys("<F2>");
  ASSERT_TRUE(t.WaitFor([&] { return dir.Get("ФИЗИКА.DAT") == "Сила 電流 " + before; })) << t.Dump();
  EXPECT_EQ(dir.Get("ФИЗИКА.BAK"), before);
  // Opened again: the text as typed, the cursor able to go through it.
  t.SendKeys("<Esc>");
  ASSERT_TRUE(t.WaitForText("Did you want to save")) << t.Dump();
  t.SendKeys("n");
  ASSERT_TRUE(t.WaitFor([&] { return MenuOnScreen(t) && t.Text(63, 7, 6) == "ФИЗИКА"; })) << t.Dump();
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText("Сила 電流 В каких единицах измеряют силу тока?")) << t.Dump();
  t.SendKeys("<End>");
  ASSERT_TRUE(t.WaitFor([&] { return t.CursorCol() == 2 + 10 + 36; })) << t.Dump();
  t.Signal(SIGTERM);
  t.WaitExit();
}

INSTANTIATE_TEST_SUITE_P(Class, EveryScript, testing::ValuesIn(kScripts),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace testing_support
