// torva --import and --export for real: an Aiken file and a spreadsheet's CSV added to
// the demo's MATH topic, which --check then finds nothing in and the quiz asks after
// its own questions; a Russian bank shown in its letters; and every topic of the demo
// exported in each format and imported into a fresh folder through standard input,
// question for question.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/demo_menu_fixture.h"
#include "tests/support/program_run.h"

namespace testing_support {
namespace {

// Answers the question on the screen with letter, waits for the celebration and goes on.
void AnswerRight(PtyTerminal& t, const std::string& question, const std::string& letter) {
  ASSERT_TRUE(t.WaitForText(question)) << t.Dump();
  ASSERT_TRUE(t.WaitForText("Please Enter the Correct Answer:")) << t.Dump();  // the screen's last row
  t.SendKeys(letter + "<Enter>");
  ASSERT_TRUE(t.WaitFor([&] { return InkCells(t.Screen()) > 200; })) << t.Dump();
  t.SendKeys("<Space>");
}

TEST(TorvaImport, AikenAndSpreadsheetIntoTheDemoThenCheckedAndAsked) {
  ScratchDir dir;
  dir.PutDemo();
  const std::string math = dir.Get("MATH.DAT");
  // Typed in a UTF-8 editor, LF line ends.
  dir.Put("fractions.txt",
          "What is ½ of 10?\nA) 2\nB) 5\nC) 20\nD) 50\nANSWER: B\n\n"
          "Which is the café’s bill for 3 × 2 €?\nA. 5 €\nB. 6 €\nC. 7 €\nD. 8 €\nANSWER: B\n");
  // Saved by a spreadsheet in a country that writes decimal commas.
  dir.Put("sheet.csv",
          "\xEF\xBB\xBFQuestion;Answer A;Answer B;Answer C;Answer D;Correct\r\n"
          "\"What is 1,5 + 1,5?\";2;\"3,0\";\"3,5\";4;B\r\n"
          "Which is largest?;\"0,9\";\"0,19\";\"0,099\";\"0,9\"\"\";A\r\n");

  const ProgramRun aiken = RunProgram(TORVA_BIN, {"--import", "fractions.txt", "MATH"});
  EXPECT_EQ(aiken.status, 0) << aiken.out << aiken.err;
  // Every character kept: the topic file becomes UTF-8 for them.
  EXPECT_EQ(aiken.out,
            "MATH.DAT: added 2 questions after its 6; the old version is kept as MATH.BAK\n"
            "MATH.DAT: now saved in UTF-8: the new questions hold characters code page 437 lacks\n"
            "2 questions imported.\n");
  EXPECT_EQ(dir.Get("MATH.BAK"), math);
  const ProgramRun csv = RunProgram(TORVA_BIN, {"--import", "sheet.csv", "math"});
  EXPECT_EQ(csv.status, 0) << csv.out << csv.err;
  EXPECT_EQ(csv.out, "MATH.DAT: added 2 questions after its 8; the old version is kept as MATH.BAK\n"
                     "2 questions imported.\n");
  EXPECT_EQ(dir.Get("MATH.DAT").substr(0, math.size() - 1), math.substr(0, math.size() - 1));
  EXPECT_TRUE(dir.Get("MATH.DAT").ends_with("\r\nWhich is largest?\r\n0,9\r\n0,19\r\n0,099\r\n0,9\"\r\nA\x1A"));

  const ProgramRun check = RunProgram(TORVA_BIN, {"--check"});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out, "No findings in 7 files.\n");

  PtyTerminal t({.program = TORVA_BIN, .cwd = dir.Path()});
  ASSERT_TRUE(t.WaitFor([&] { return MenuOnScreen(t); })) << t.Dump();
  t.SendKeys("<Enter>");
  const std::vector<std::pair<std::string, std::string>> demo = {
      {"What is 7 x 8?", "b"},          {"What is the square root of 144?", "b"},
      {"Which of these numbers is prime?", "c"}, {"What is 15% of 200?", "c"},
      {"How many degrees", "b"},        {"What is 2 to the power of 10?", "c"},
      {"What is ½ of 10?", "b"}};
  for (const auto& [question, letter] : demo) AnswerRight(t, question, letter);
  ASSERT_TRUE(t.WaitForText("Which is the café’s bill for 3 × 2 €?")) << t.Dump();
  EXPECT_TRUE(t.WaitForText("A: 5 €"));
  EXPECT_TRUE(t.WaitForText("B: 6 €"));
  AnswerRight(t, "Which is the café’s bill", "B");
  ASSERT_TRUE(t.WaitForText("What is 1,5 + 1,5?")) << t.Dump();
  EXPECT_TRUE(t.WaitForText("B: 3,0"));
  EXPECT_TRUE(t.WaitForText("C: 3,5"));
  AnswerRight(t, "What is 1,5 + 1,5?", "b");
  ASSERT_TRUE(t.WaitForText("Which is largest?")) << t.Dump();
  EXPECT_TRUE(t.WaitForText("D: 0,9\""));
}

// A Russian GIFT bank added to a code page 437 topic: the file becomes UTF-8 (its own
// question decoded, its old bytes in the backup), --check finds nothing, and the quiz
// shows the new question in its letters after the old one.
TEST(TorvaImport, RussianBankIntoACodePage437TopicShownInItsLetters) {
  ScratchDir dir;
  dir.PutDemo();
  const std::string hist = "Caf\x82 or th\x82?\r\nCaf\x82\r\nTh\x82\r\nBoth\r\nNeither\r\nA\x1A";
  dir.Put("HIST.DAT", hist);
  dir.Put("geo.gift",
          "// Тест по географии\n"
          "::Q1:: Какая река самая длинная в Европе? {\n=Волга\n~Дунай\n~Днепр\n~Урал\n}\n");
  const ProgramRun import = RunProgram(TORVA_BIN, {"--import", "geo.gift", "hist"});
  EXPECT_EQ(import.status, 0) << import.out << import.err;
  EXPECT_EQ(import.out,
            "HIST.DAT: added 1 question after its 1; the old version is kept as HIST.BAK\n"
            "HIST.DAT: now saved in UTF-8: the new questions hold characters code page 437 lacks\n"
            "1 question imported.\n");
  EXPECT_EQ(dir.Get("HIST.DAT"), "Café or thé?\r\nCafé\r\nThé\r\nBoth\r\nNeither\r\nA\r\n"
                                 "Какая река самая длинная в Европе?\r\nВолга\r\nДунай\r\nДнепр\r\nУрал\r\nA\x1A");
  EXPECT_EQ(dir.Get("HIST.BAK"), hist);
  const ProgramRun check = RunProgram(TORVA_BIN, {"--check"});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out, "No findings in 7 files.\n");

  PtyTerminal t({.program = TORVA_BIN, .cwd = dir.Path()});
  ASSERT_TRUE(t.WaitFor([&] { return MenuOnScreen(t); })) << t.Dump();
  t.SendKeys("<Right><Right><Right><Right><Enter>");
  AnswerRight(t, "Café or thé?", "a");
  ASSERT_TRUE(t.WaitForText("Какая река самая длинная в Европе?")) << t.Dump();
  EXPECT_TRUE(t.WaitForText("A: Волга"));
  EXPECT_TRUE(t.WaitForText("D: Урал"));
}

// Each demo topic through each format and back, by the programs themselves: what
// --export writes, --import reads from standard input into a new folder, and the new
// topic files hold the same questions.
struct DemoClassCase {
  const char* name;
  const char* folder;  // under demo/
  std::vector<std::string> topics;
};
void PrintTo(const DemoClassCase& c, std::ostream* os) { *os << c.name; }

class DemoExported : public testing::TestWithParam<DemoClassCase> {};

// Each demo class: the English one in code page 437, the one in five other languages in
// UTF-8 (whose questions must come back in their own letters, not as stand-ins).
TEST_P(DemoExported, InEachFormatComesBackTheSame) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.Path() + "/demo");
  std::filesystem::create_directory(dir.Path() + "/fresh");
  for (const auto& e : std::filesystem::directory_iterator(std::string(TORVA_SOURCE_DIR) + "/demo/" + GetParam().folder)) {
    if (e.is_regular_file()) std::filesystem::copy_file(e.path(), dir.Path() + "/demo/" + e.path().filename().string());
  }
  const std::vector<std::string>& topics = GetParam().topics;
  for (const char* format : {"aiken", "gift", "csv"}) {
    SCOPED_TRACE(format);
    std::filesystem::copy_file(dir.Path() + "/demo/TORVA.CFG", dir.Path() + "/fresh/TORVA.CFG",
                               std::filesystem::copy_options::overwrite_existing);
    for (const std::string& topic : topics) {
      std::filesystem::remove(dir.Path() + "/fresh/" + topic + ".DAT");
      std::filesystem::remove(dir.Path() + "/fresh/" + topic + ".BAK");
      const ProgramRun exported = RunProgram(TORVA_BIN, {"--export", topic, "--format", format, "demo"});
      ASSERT_EQ(exported.status, 0) << exported.err;
      EXPECT_EQ(exported.err, "");
      const ProgramRun imported =
          RunProgramWithInput(TORVA_BIN, {"--import", "-", topic, "fresh"}, exported.out);
      ASSERT_EQ(imported.status, 0) << imported.out << imported.err;
      // The demo's files end as the editor saves them; the new ones hold the same lines.
      std::string demo = dir.Get("demo/" + topic + ".DAT");
      if (demo.ends_with('\x1A')) demo.pop_back();
      if (!demo.ends_with("\r\n")) demo += "\r\n";
      EXPECT_EQ(dir.Get("fresh/" + topic + ".DAT"), demo) << topic;
    }
    const ProgramRun check = RunProgram(TORVA_BIN, {"--check", "fresh"});
    EXPECT_EQ(check.status, 0) << check.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    DemoClasses, DemoExported,
    testing::Values(DemoClassCase{"English", "", {"MATH", "SPACE", "WORLD", "VOCAB", "HIST", "NATURE"}},
                    DemoClassCase{"Languages", "languages", {"ŚWIAT", "ΜΥΘΟΙ", "ФИЗИКА", "TOÁN", "日本史", "数学"}}),
    [](const auto& param) { return std::string(param.param.name); });

// A GIFT bank as teachers write them: answers of 200 characters, the right one written
// "~=". Each answer's words are its own ("b17" is the 17th word of answer B).
std::string LongAnswer(char letter) {
  std::string s = std::string(1, static_cast<char>(letter - 'A' + 'a')) + "1";
  for (int k = 2; s.size() < 200; ++k) s += " " + std::string(1, static_cast<char>(letter - 'A' + 'a')) + std::to_string(k);
  return s.substr(0, s.find_last_of(' ', 200));
}

TEST(TorvaImport, FourLongAnswersImportedAndShownWholeAt80x25) {
  ScratchDir dir;
  dir.PutDemo();
  std::string gift = "::Linux 1::¿Qué es Linux?{\n";
  for (char letter : {'A', 'B', 'C', 'D'}) gift += std::string(letter == 'C' ? "~=" : "~") + LongAnswer(letter) + "\n";
  gift += "}\n";
  dir.Put("linux.gift", gift);

  // Without a topic the import says which there are.
  const ProgramRun noTopic = RunProgram(TORVA_BIN, {"--import", "linux.gift"});
  EXPECT_EQ(noTopic.status, 2);
  EXPECT_EQ(noTopic.err,
            "torva: --import linux.gift needs the topic to add the questions to, after the file: torva --import "
            "linux.gift TOPIC (the topics of TORVA.CFG: MATH, SPACE, WORLD, VOCAB, HIST, NATURE)\n");

  const ProgramRun import = RunProgram(TORVA_BIN, {"--import", "linux.gift", "WORLD", "--dry-run"});
  EXPECT_EQ(import.status, 0) << import.out << import.err;
  EXPECT_NE(import.out.find("\n    C: " + LongAnswer('C') + "\n"), std::string::npos) << import.out;
  ASSERT_EQ(RunProgram(TORVA_BIN, {"--import", "linux.gift", "WORLD"}).status, 0);
  dir.Put("WORLD.DAT", dir.Get("WORLD.DAT").substr(dir.Get("WORLD.DAT").find("\xA8Qu\x82 es Linux?")));

  PtyTerminal t({.program = TORVA_BIN, .cwd = dir.Path()});
  ASSERT_TRUE(t.WaitFor([&] { return MenuOnScreen(t); })) << t.Dump();
  t.SendKeys("<Right><Right><Enter>");
  ASSERT_TRUE(t.WaitForText("¿Qué es Linux?")) << t.Dump();
  ASSERT_TRUE(t.WaitForText("Please Enter the Correct Answer:")) << t.Dump();  // the screen's last row
  // Every word of every answer is on the screen, each whole.
  std::string screen = " " + t.ScreenText() + " ";
  for (char& c : screen) c = c == '\n' ? ' ' : c;
  for (std::size_t at; (at = screen.find("║")) != std::string::npos;) screen.replace(at, std::string("║").size(), " ");
  for (char letter : {'A', 'B', 'C', 'D'}) {
    EXPECT_NE(screen.find(" " + std::string(1, letter) + ": "), std::string::npos) << letter;
    const std::string answer = LongAnswer(letter);
    for (std::size_t at = 0; at < answer.size();) {
      const std::size_t end = std::min(answer.find(' ', at), answer.size());
      const std::string word = answer.substr(at, end - at);
      EXPECT_NE(screen.find(" " + word + " "), std::string::npos) << word << "\n" << t.Dump();
      at = end + 1;
    }
  }
  // The answer line is below the answers, on row 23 from column 40, and takes the
  // right letter.
  t.SendKeys("c");
  ASSERT_TRUE(t.WaitFor([&] { return t.Cell(40, 23).ch == "c"; })) << t.Dump();
  EXPECT_EQ(t.Cell(40, 23).DosAttr(), 0x4F);
  t.SendKeys("<Enter>");
  EXPECT_TRUE(t.WaitFor([&] { return InkCells(t.Screen()) > 200; })) << t.Dump();
}

}  // namespace
}  // namespace testing_support
