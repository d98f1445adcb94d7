// torva's boxes with texts longer than their English (the tests' catalogue "xx"): each
// box grows or wraps inside the screen's frame, every word of the text is on the screen,
// no frame is drawn over; the letters of yes follow the language.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "shell/edit_help.h"
#include "shell/exit_screen.h"
#include "shell/quiz.h"
#include "shell/screen_frame.h"
#include "shell/startup.h"
#include "tests/shell/topic_editing_fixture.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/scoped_language.h"
#include "text/messages.h"

namespace {

using testing_support::HeadlessTest;
using testing_support::ScopedLanguage;
using testing_support::ScratchDir;

// The words of a text, one blank between each.
std::string Words(const std::string& text) {
  std::istringstream in(text);
  std::string word, words;
  while (in >> word) words += (words.empty() ? "" : " ") + word;
  return words;
}

std::string Translated(const char* english) { return text::Catalogue(english); }

// A box drawn with the given corners: where it is, and its text inside, row by row.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  std::vector<std::string> inside;
};

Box FindBox(char topLeft, char topRight, char bottomLeft, char bottomRight, char side) {
  Box b;
  const console::Screen& s = console::GetScreen();
  for (int row = 2; row <= 23 && b.top == 0; ++row) {
    for (int col = 2; col <= 79; ++col) {
      if (s.At(col, row).ch == static_cast<std::uint8_t>(topLeft)) {
        b.left = col;
        b.top = row;
        break;
      }
    }
  }
  if (b.top == 0) return b;
  const std::string top = s.RowBytes(b.top);
  b.right = static_cast<int>(top.find(topRight, static_cast<std::size_t>(b.left))) + 1;
  for (int row = b.top + 1; row <= 25; ++row) {
    const std::string bytes = s.RowBytes(row);
    if (bytes[static_cast<std::size_t>(b.left - 1)] == bottomLeft) {
      b.bottom = row;
      EXPECT_EQ(bytes[static_cast<std::size_t>(b.right - 1)], bottomRight) << "row " << row;
      break;
    }
    EXPECT_EQ(bytes[static_cast<std::size_t>(b.left - 1)], side) << "row " << row;
    EXPECT_EQ(bytes[static_cast<std::size_t>(b.right - 1)], side) << "row " << row;
    b.inside.push_back(bytes.substr(static_cast<std::size_t>(b.left), static_cast<std::size_t>(b.right - b.left - 1)));
  }
  return b;
}

// The screen's own frame is whole: its corners and both sides.
void ExpectScreenFrameWhole() {
  const console::Screen& s = console::GetScreen();
  EXPECT_EQ(s.At(1, 1).ch, 0xC9);
  EXPECT_EQ(s.At(80, 1).ch, 0xBB);
  EXPECT_EQ(s.At(1, 24).ch, 0xC8);
  EXPECT_EQ(s.At(80, 24).ch, 0xBC);
  for (int row = 2; row <= 23; ++row) {
    EXPECT_EQ(s.At(1, row).ch, 0xBA) << "row " << row;
    EXPECT_EQ(s.At(80, row).ch, 0xBA) << "row " << row;
  }
}

std::string Joined(const std::vector<std::string>& rows) {
  std::string all;
  for (const std::string& r : rows) all += r + " ";
  return Words(all);
}

class TranslatedScreens : public HeadlessTest {
 protected:
  ScopedLanguage language{"xx"};
  ScratchDir dir;
};

TEST_F(TranslatedScreens, FarewellBoxGrowsAndWrapsALongerText) {
  EXPECT_FALSE(RunUntilStarved([] { shell::ShowExitScreen(); }));
  const Box box = FindBox('\xC9', '\xBB', '\xC8', '\xBC', '\xBA');
  ASSERT_GT(box.top, 0);
  EXPECT_GE(box.left, 2);
  EXPECT_LE(box.right, 79);
  EXPECT_LE(box.bottom, 23);
  // Four rows: the longest line was wrapped, the other two are its own.
  EXPECT_EQ(box.inside.size(), 4u);
  EXPECT_EQ(Joined(box.inside),
            Words(Translated("Program is ended, Thank You for using\nthis program from Quennelbright.")));
  ExpectScreenFrameWhole();
  EXPECT_EQ(Words(RowBytes(25)), Words(Translated("Press <ENTER> to Exit")));
}

TEST_F(TranslatedScreens, EmptyTopicNoteMakesItsBoxTaller) {
  shell::studySettings.editWord = "EDIT";
  shell::ShowEmptyTopicScreen();
  const Box box = FindBox('\xC9', '\xBB', '\xC8', '\xBC', '\xBA');
  // The box keeps its place and width; it grows downwards.
  EXPECT_EQ(box.left, 21);
  EXPECT_EQ(box.top, 10);
  EXPECT_EQ(box.right, 57);
  EXPECT_GT(box.bottom, 17);
  EXPECT_LE(box.bottom, 23);
  const std::string body = text::Fill(Translated("Please go to the {1} Section\nto add your questions and answers."),
                                      {"EDIT"});
  EXPECT_EQ(Joined(box.inside), Words(Translated("THIS FILE MUST BE EDITED FIRST") + " " + body));
  // Nothing of the box's text outside it.
  for (int row = 10; row <= box.bottom; ++row) EXPECT_EQ(CharAt(58, row), ' ') << "row " << row;
  ExpectScreenFrameWhole();
}

TEST_F(TranslatedScreens, MissingSettingsLinesAreWholeOnOneBlock) {
  EXPECT_THROW(shell::RunTorva(), console::ProgramExit);
  std::vector<std::string> shown;
  int first = 0, last = 0;
  for (int row = 1; row <= 25; ++row) {
    if (RowBytes(row).find_first_not_of(' ') == std::string::npos) continue;
    if (first == 0) first = row;
    last = row;
    shown.push_back(RowBytes(row));
  }
  ASSERT_GT(first, 0);
  EXPECT_EQ(Joined(shown), Words(Translated("Program Can't Locate the TORVA.CFG File.\nYou MUST run the configuration "
                                            "program before\nstarting this program. Please run tvset.")));
  // One block: every row of it red from the same column to the same column.
  const auto redColumns = [this](int r) {
    int from = 0, to = 0;
    for (int col = 1; col <= 80; ++col) {
      if (AttrAt(col, r) != 0x4F) continue;
      if (from == 0) from = col;
      to = col;
    }
    return std::pair(from, to);
  };
  const auto block = redColumns(first);
  EXPECT_GT(block.first, 0);
  for (int r = first; r <= last; ++r) EXPECT_EQ(redColumns(r), block) << "row " << r;
}

TEST_F(TranslatedScreens, HelpBlockMovesLeftForALongerLine) {
  shell::ShowEditHelp();
  const std::string six = Translated("Line  6 - Enter the CORRECT LETTER here A B C or D.");
  const std::size_t at = RowBytes(19).find(six);
  ASSERT_NE(at, std::string::npos) << RowBytes(19);
  // The six lines start in one column.
  for (int row = 14; row <= 18; ++row) EXPECT_EQ(RowBytes(row).find_first_not_of(' '), at) << "row " << row;
}

class TranslatedSaveQuestion : public shell_testing::TopicEditingTest {
 protected:
  TranslatedSaveQuestion() : TopicEditingTest({"MATH", "HIST", "GEO", "BIO", "CHEM", "ART"}) {}
  ScopedLanguage language{"xx"};
};

struct AnswerCase {
  const char* name;
  console::KeyWord key;
  bool saves;
};

class SaveAnswers : public TranslatedSaveQuestion, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SaveAnswers, TheWindowHoldsTheQuestionAndTheLanguagesLetterSaves) {
  hb->AddKey(console::key::kEsc);
  Box box;
  AtWaits({[&] {
    box = FindBox('\xD5', '\xB8', '\xD4', '\xBE', '\xB3');
    hb->AddKey(GetParam().key);
  }});
  EXPECT_TRUE(EditTopic(2));
  ASSERT_GT(box.top, 0);
  EXPECT_GE(box.left, 1);
  EXPECT_LE(box.right, 80);
  EXPECT_EQ(Joined(box.inside), Words(Translated("Did you want to save\nany new changes? [Y/N] ")));
  EXPECT_EQ(dir.Exists("GEO.DAT"), GetParam().saves);
}

INSTANTIATE_TEST_SUITE_P(Shell, SaveAnswers,
                         ::testing::Values(AnswerCase{"LettersYes", 'j', true}, AnswerCase{"LettersYesCapital", 'J', true},
                                           // A script's Y means yes in every language.
                                           AnswerCase{"EnglishYes", 'y', true},
                                           AnswerCase{"LettersNo", 'e', false}, AnswerCase{"EnglishNo", 'n', false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
