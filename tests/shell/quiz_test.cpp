#include <gtest/gtest.h>

#include <algorithm>

#include "console/console.h"
#include "files/quiz_rules.h"
#include "shell/graphics_setup.h"
#include "shell/quiz.h"
#include "shell/startup.h"
#include "tests/support/headless_fixture.h"
#include "text/glyph.h"
#include "text/width.h"

namespace {

using testing_support::HeadlessTest;
using testing_support::ScratchDir;
using namespace console;

std::string Record(const std::string& q, const std::string& letter) {
  return q + "\r\nans A\r\nans B\r\nans C\r\nans D\r\n" + letter;
}

class Quiz : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    static const bool installed = [] {
      shell::InstallGraphicsDrivers();
      shell::InstallVectorFonts();
      return true;
    }();
    (void)installed;
    shell::studySettings = {};
    shell::studySettings.topicNames = {"MATH", "HIST", "EMPTY", "NOFILE", "", ""};
    shell::studySettings.editWord = "EDIT";
    shell::studySettings.questionWord = "QUESTION";
    shell::studySettings.answersWord = "ANSWERS";
    shell::studySettings.answerPrompt = "Please Enter the Correct Answer: ";
    shell::studySettings.wrongWord = "WRONG";
    shell::studySettings.youTypedLabel = "You Typed: ";
    shell::studySettings.tryAgainPrompt = "Press <ENTER> to try again";
    shell::studySettings.correctWord = "CORRECT";
    shell::studySettings.continuePrompt = "Press <ESC> to exit or <ENTER> to continue";
    shell::ClearTopicFlags();
    dir.Put("MATH.DAT", Record("What is 7 x 8?", "B") + "\r\n" + Record("Second?", "c") + "\x1a");
    dir.Put("EMPTY.DAT", "");
  }
  void Run(int slot) {
    shell::topicFlags[static_cast<std::size_t>(slot)] = true;
    shell::RunQuiz();
    EXPECT_FALSE(shell::topicFlags[static_cast<std::size_t>(slot)]);
  }
  // The bell: 700 Hz, then silence 100 ms later (the siren passes 700 Hz too, for 6 ms).
  int Bells() const {
    const auto& t = hb->Tones();
    int n = 0;
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
      if (t[i].hz == 700 && t[i + 1].hz == 0 && t[i + 1].micros - t[i].micros == 100'000) ++n;
    return n;
  }
  int SirenSweeps() const {
    return static_cast<int>(std::count_if(hb->Tones().begin(), hb->Tones().end(),
                                          [](const auto& t) { return t.hz == 1700; }));
  }
  ScratchDir dir;
};

TEST_F(Quiz, TwoRecordsThenBackToTheMenu) {
  // Lower-case answers are upper-cased; the second record's letter line is lower case.
  hb->AddText("b\r");
  hb->AddKey(key::kEnter);  // after the first celebration: go on
  hb->AddText("c\r");
  hb->AddKey('x');  // any key after the last celebration
  Run(0);
  EXPECT_EQ(hb->PendingEvents(), 0u);
  EXPECT_EQ(Bells(), 2);
  EXPECT_EQ(SirenSweeps(), 0);
  // Back on the plain frame.
  EXPECT_EQ(RowBytes(1).substr(0, 2), "\xC9\xCD");
  EXPECT_EQ(RowBytes(12), "\xBA" + std::string(78, ' ') + "\xBA");
}

TEST_F(Quiz, QuestionScreenLayout) {
  EXPECT_FALSE(RunUntilStarved([&] { Run(0); }));
  EXPECT_EQ(RowBytes(3).substr(35, 10), " QUESTION ");  // columns 37 to 44
  EXPECT_EQ(AttrAt(37, 3), 0x1E);
  EXPECT_EQ(RowBytes(5).substr(33, 14), "What is 7 x 8?");
  EXPECT_EQ(RowBytes(8).substr(37, 7), "ANSWERS");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(RowBytes(10 + i).substr(30, 8), std::string(1, static_cast<char>('A' + i)) + ": ans " +
                                                  static_cast<char>('A' + i));
    EXPECT_EQ(AttrAt(31, 10 + i), 0x1F);
    EXPECT_EQ(AttrAt(34, 10 + i), 0x1F);
  }
  EXPECT_EQ(RowBytes(15).substr(24, 33), "Please Enter the Correct Answer: ");
  EXPECT_EQ(AttrAt(25, 15), 0x1F);
  EXPECT_EQ(CursorCol(), 40);
  EXPECT_EQ(CursorRow(), 16);
  EXPECT_EQ(TextAttr(), 0x4F);
  EXPECT_EQ(Bells(), 1);
}

TEST_F(Quiz, WrongAnswersAreShownAndTheQuestionAskedAgain) {
  hb->AddText("B \r");            // a trailing blank is wrong
  hb->AddKey(key::kEnter, 500'000);  // the siren sounds until this key
  hb->AddText("\r", 600'000);     // Enter alone is wrong too
  hb->AddKey(key::kEnter, 700'000);
  EXPECT_FALSE(RunUntilStarved([&] { Run(0); }));
  EXPECT_EQ(Bells(), 3);  // every showing starts with the bell
  // The first siren ran for half a second of sweeps of about 90 ms each.
  EXPECT_GE(SirenSweeps(), 5);
}

// A paste of many lines at a question: each line is an answer, but while more of the
// paste waits nothing sounds and no time passes, so it is taken in at once; the last
// answer's screens are shown and heard as usual.
TEST_F(Quiz, APasteOfManyWrongLinesTakesNoTimeAndNoBell) {
  std::string paste;
  for (int i = 0; i < 500; ++i) paste += "wrong\r";
  hb->AddPaste(paste + "x\r");
  hb->AddKey(key::kEnter, 5'000'000);  // typed: the last wrong answer's siren ends
  EXPECT_FALSE(RunUntilStarved([&] { Run(0); }));
  EXPECT_EQ(hb->PendingEvents(), 0u);
  EXPECT_EQ(Bells(), 2) << "the question before the paste and after it";
  const auto& tones = hb->Tones();
  const auto firstSiren = std::find_if(tones.begin(), tones.end(), [](const auto& t) { return t.hz == 1700; });
  ASSERT_NE(firstSiren, tones.end());
  EXPECT_LT(firstSiren->micros, 1'000'000) << "the paste took no time";
  EXPECT_EQ(shell::typedAnswer, "X") << "the last pasted line was the last answer";
}

TEST_F(Quiz, WrongAnswerScreen) {
  hb->AddText("X");
  EXPECT_FALSE(RunUntilStarved([] { shell::ShowWrongAnswerScreen("B "); }));
  // The typed answer centred on row 23, with its blank; the key echoed on row 25.
  EXPECT_EQ(RowBytes(23).substr(38, 3), " B ");
  EXPECT_EQ(RowBytes(23).substr(39, 2), "B ");
  EXPECT_EQ(CharAt(1, 25), 'X');
  EXPECT_EQ(AttrAt(1, 25), 0x0F);
  EXPECT_EQ(RowBytes(17).substr(38, 5), "WRONG");
  EXPECT_EQ(AttrAt(39, 17), 0x8F);
  EXPECT_EQ(RowBytes(22).substr(35, 10), "You Typed:");
  EXPECT_EQ(AttrAt(36, 22), 0x1F);
  EXPECT_EQ(AttrAt(40, 23), 0x1E);
  EXPECT_EQ(RowBytes(25).substr(27, 26), "Press <ENTER> to try again");
  EXPECT_EQ(AttrAt(28, 25), 0x0E);

  // The face, row by row: first and last column and the cells that make it up.
  struct FaceRow {
    int row, first, last;
    std::string cells;
  };
  auto n = [](int count, int ch) { return std::string(static_cast<std::size_t>(count), static_cast<char>(ch)); };
  const FaceRow face[] = {
      {4, 22, 59, n(38, 178)},
      {5, 21, 60, n(40, 178)},
      {6, 20, 61, n(42, 178)},
      {7, 19, 62, n(44, 178)},
      {8, 18, 63, n(13, 178) + n(5, 223) + n(10, 178) + n(5, 223) + n(13, 178)},
      {9, 18, 63, n(13, 178) + n(5, 220) + n(10, 178) + n(5, 220) + n(13, 178)},
      {10, 18, 63, n(46, 178)},
      {11, 18, 63, n(46, 178)},
      {12, 19, 62, n(19, 178) + n(1, 254) + n(3, 178) + n(1, 254) + n(20, 178)},
      {13, 20, 62, n(43, 178)},
      {14, 20, 61, n(42, 178)},
      {15, 21, 60, n(40, 178)},
      {16, 22, 59, n(8, 178) + n(24, 219) + n(6, 178)},
      {18, 25, 57, n(5, 178) + n(24, 219) + n(4, 178)},
      {19, 26, 56, n(31, 178)},
      {20, 27, 54, n(28, 178)},
  };
  for (const auto& f : face) {
    EXPECT_EQ(RowBytes(f.row).substr(static_cast<std::size_t>(f.first - 1), f.cells.size()), f.cells) << f.row;
    EXPECT_EQ(static_cast<int>(f.cells.size()), f.last - f.first + 1) << f.row;
    EXPECT_EQ(AttrAt(f.first, f.row), 0x06) << f.row;
    EXPECT_EQ(CharAt(f.first - 1, f.row), ' ') << f.row;
  }
  // Row 17: the open mouth with the word inside.
  EXPECT_EQ(RowBytes(17).substr(22, 6), n(6, 178));
  EXPECT_EQ(RowBytes(17).substr(54, 4), n(4, 178));
  EXPECT_GE(SirenSweeps(), 1);
}


TEST_F(Quiz, EscAfterACelebrationEndsTheQuizInTheMiddle) {
  hb->AddText("b\r");
  hb->AddKey(key::kEsc);
  Run(0);
  EXPECT_EQ(Bells(), 1);
  EXPECT_EQ(RowBytes(12), "\xBA" + std::string(78, ' ') + "\xBA");
}

TEST_F(Quiz, EscOnAnEmptyAnswerLineLeavesTheQuiz) {
  hb->AddText("ab\x1b");  // Esc clears the typed letters first
  hb->AddKey(key::kEsc);  // then leaves
  Run(0);
  EXPECT_EQ(Bells(), 1);
  EXPECT_EQ(RowBytes(1).substr(0, 2), "\xC9\xCD");
}

TEST_F(Quiz, EmptyAndMissingTopicsShowTheEmptyTopicMessage) {
  for (int slot : {2, 3}) {
    GetScreen().Fill({' ', 0x07});
    Run(slot);  // returns at once, without a key
    EXPECT_EQ(RowBytes(12).substr(24, 30), "THIS FILE MUST BE EDITED FIRST") << slot;
    EXPECT_EQ(AttrAt(25, 12), 0x9B);
    EXPECT_EQ(RowBytes(14).substr(22, 29), "Please go to the EDIT   Secti");
    EXPECT_EQ(RowBytes(15).substr(22, 34), "to add your questions and answers.");
    EXPECT_EQ(RowBytes(10).substr(20, 1), "\xC9");
  }
  EXPECT_FALSE(dir.Exists("NOFILE.DAT"));  // the quiz creates nothing
}

TEST_F(Quiz, RecordsCutShortAndLongLinesStayOnTheScreen) {
  dir.Put("HIST.DAT", std::string(300, 'Q') + "\r\n" + std::string(255, 'a') + "\r\n");
  hb->AddText("\r");  // the letter line is empty: Enter alone is right
  hb->AddKey('x');
  Run(1);
  EXPECT_EQ(Bells(), 1);
}

// An 88-character question is broken between words over rows 5 and 6, each row
// centred inside the frame; a 73-character answer is too long for its room after
// "B:", so every answer moves to column 6, where it is shown whole.
TEST_F(Quiz, LongQuestionAndLongAnswerShownWhole) {
  const std::string question =
      "Which of these French words means heart, and is written with the letters o and e joined?";
  const std::string answerB = "choeur, which sounds much the same but means a choir that sings in church";
  dir.Put("HIST.DAT", question + "\r\ncoeur\r\n" + answerB + "\r\ncour\r\ncorps\r\nA\r\n");
  EXPECT_FALSE(RunUntilStarved([&] { Run(1); }));
  const std::string side = "\xBA", blank(78, ' ');
  EXPECT_EQ(RowBytes(4), side + blank + side);
  EXPECT_EQ(RowBytes(5), side + "Which of these French words means heart, and is written with the letters o and" + side);
  EXPECT_EQ(RowBytes(6), side + std::string(35, ' ') + "e joined?" + std::string(34, ' ') + side);
  EXPECT_EQ(RowBytes(7), side + blank + side);
  EXPECT_EQ(AttrAt(2, 5), 0x1E);
  EXPECT_EQ(AttrAt(37, 6), 0x1E);
  EXPECT_EQ(RowBytes(10), side + " A: coeur" + std::string(69, ' ') + side);
  EXPECT_EQ(RowBytes(11), side + " B: " + answerB + " " + side);
  EXPECT_EQ(AttrAt(78, 11), 0x1F);
  EXPECT_EQ(RowBytes(12), side + " C: cour" + std::string(70, ' ') + side);
  EXPECT_EQ(RowBytes(15).substr(24, 33), "Please Enter the Correct Answer: ");
  EXPECT_EQ(CursorCol(), 40);
  EXPECT_EQ(CursorRow(), 16);
}

// Four answers of 200 characters, three rows each: the prompt and the answer line
// move down to rows 22 and 23, and the answer typed there is taken as usual.
TEST_F(Quiz, FourLongAnswersAndTheAnswerLineBelowThem) {
  std::string answer;
  for (int i = 0; answer.size() < 190; ++i) answer += "word" + std::to_string(i) + " ";
  answer.resize(200, 'x');
  dir.Put("HIST.DAT", "Q?\r\n" + answer + "\r\n" + answer + "\r\n" + answer + "\r\n" + answer + "\r\nD\r\n");
  EXPECT_FALSE(RunUntilStarved([&] { Run(1); }));
  EXPECT_EQ(RowBytes(10).substr(1, 4), " A: ");
  EXPECT_EQ(RowBytes(19).substr(1, 4), " D: ");
  EXPECT_EQ(RowBytes(22).substr(24, 33), "Please Enter the Correct Answer: ");
  EXPECT_EQ(CursorCol(), 40);
  EXPECT_EQ(CursorRow(), 23);
  hb->AddText("d\r");
  hb->AddKey('x');  // after the celebration: the end of the file
  EXPECT_TRUE(RunUntilStarved([&] { Run(1); }));
  EXPECT_EQ(SirenSweeps(), 0) << "typed on row 23, the answer was right";
}

// A typed answer wider than the frame's inside is shown whole on rows 22 and 23, its
// label moved up to row 21.
TEST_F(Quiz, WrongAnswerScreenShowsALongTypedAnswerWhole) {
  std::string typed;
  while (typed.size() < 120) typed += "NOT THE LETTER ";
  typed.resize(120);
  hb->AddText("X");  // the screen stays until Enter
  EXPECT_FALSE(RunUntilStarved([&] { shell::ShowWrongAnswerScreen(typed); }));
  EXPECT_EQ(RowBytes(21).substr(35, 10), "You Typed:");
  std::string shown = RowBytes(22).substr(1, 78) + RowBytes(23).substr(1, 78);
  std::erase(shown, ' ');
  std::string expected = typed;
  std::erase(expected, ' ');
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(RowBytes(24).substr(0, 2), "\xC8\xCD") << "the frame's foot stays";
}

// Questions and answers in any script: the question centred by its cells (a wide
// character in two), the typed answer upper-cased by Unicode's rule and compared with the
// letter line, from a code page 437 file as from a UTF-8 one.
struct ScriptCase {
  const char* name;
  std::string file;
  std::string question;  // as shown on row 5
  int column;            // its first column
  std::string typed;
  std::string upperCased;
  bool right;
};

class QuizScripts : public Quiz, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(QuizScripts, QuestionShownAndAnswerTaken) {
  const ScriptCase& c = GetParam();
  dir.Put("MATH.DAT", c.file);
  EXPECT_FALSE(RunUntilStarved([&] { Run(0); }));  // waits for the answer
  const console::Screen& shown = hb->Shown();
  const std::u32string cells = text::CellsOf(c.question);
  for (std::size_t i = 0; i < cells.size(); ++i)
    EXPECT_EQ(shown.At(c.column + static_cast<int>(i), 5).ch, cells[i]) << "column " << c.column + i;
  EXPECT_EQ(shown.At(c.column - 1, 5).ch, U' ');
  EXPECT_EQ(shown.At(c.column + static_cast<int>(cells.size()), 5).ch, U' ');

  hb->AddText(c.typed + "\r");
  EXPECT_FALSE(RunUntilStarved([&] { Run(0); }));
  EXPECT_EQ(shell::typedAnswer, c.upperCased);
  EXPECT_EQ(SirenSweeps() == 0, c.right);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuizScripts,
    ::testing::Values(
        ScriptCase{"CyrillicTypedAnswerUpperCased", Record("Столица России?", "Москва"), "Столица России?", 34,
                   "москва", "МОСКВА", true},
        ScriptCase{"JapaneseWide", Record("日本の首都は？", "東京"), "日本の首都は？", 34, "東京", "東京", true},
        ScriptCase{"AccentsTypedAgainstCodePage437", Record("Saison ?", "\x90T\x90"), "Saison ?", 37, "été", "ÉTÉ", true},
        ScriptCase{"AccentsTypedAgainstUtf8", Record("Saison chaude ?", "ÉTÉ"), "Saison chaude ?", 34, "été", "ÉTÉ", true},
        ScriptCase{"CyrillicWrongAnswer", Record("Столица России?", "Москва"), "Столица России?", 34, "киев", "КИЕВ",
                   false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Quiz, WrongAnswerScreenShowsATypedAnswerInAnyScript) {
  shell::studySettings.wrongWord = "НЕВЕРНО";
  hb->AddText("X");
  EXPECT_FALSE(RunUntilStarved([] { shell::ShowWrongAnswerScreen("東京 Ж"); }));
  // Both centred by their cells: 6 from column 38, the word's 7 from column 38.
  EXPECT_EQ(CellAt(38, 23).ch, text::GlyphOf(U'東'));
  EXPECT_EQ(CellAt(39, 23).ch, text::RightHalf(text::GlyphOf(U'東')));
  EXPECT_EQ(CellAt(40, 23).ch, text::GlyphOf(U'京'));
  EXPECT_EQ(CellAt(43, 23).ch, text::GlyphOf(U'Ж'));
  EXPECT_EQ(CellAt(38, 17).ch, text::GlyphOf(U'Н'));
  EXPECT_EQ(CellAt(44, 17).ch, text::GlyphOf(U'О'));
}

TEST(AnswerMatching, Cases) {
  struct Case {
    const char* typed;
    const char* line;
    bool match;
  } cases[] = {{"B", "B", true}, {"B", "b", true}, {"B ", "B", false}, {"B", "B ", false},
               {"", "", true},   {"", "B", false}, {"AB", "A", false},
               // A letter line in any script, its accents composed or apart.
               {"ÉTÉ", "été", true}, {"É", "e\u0301", true}, {"ФИЗИКА", "физика", true}};
  for (const auto& c : cases) EXPECT_EQ(files::AnswerMatches(c.typed, c.line), c.match) << c.typed << "|" << c.line;
}

}  // namespace
