// Question editing on the headless console in a scratch directory: the help text,
// F2, the save question, and what reaches the topic file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "shell/startup.h"
#include "tests/shell/topic_editing_fixture.h"
#include "text/glyph.h"
#include "ui/key_map.h"

namespace {

using console::key::kEsc;
using console::key::kF2;

class EditingTest : public shell_testing::TopicEditingTest {
 protected:
  EditingTest() : TopicEditingTest({"MATH", "HIST", "GEO", "BIO", "CHEM", "ART"}) {}
  // Calls check once, at the first moment the program waits for a key the script
  // does not give, then goes on with more keys.
  void AtFirstWait(std::function<void()> check, std::initializer_list<console::KeyWord> keys) {
    AtWaits({[this, check = std::move(check), more = std::vector<console::KeyWord>(keys)] {
      check();
      for (console::KeyWord k : more) hb->AddKey(k);
    }});
  }
};

TEST_F(EditingTest, HelpTextUnderTheEditor) {
  // Looked at while the editor waits for its first key.
  std::vector<std::string> rows(26);
  std::vector<std::uint8_t> attrs(26);
  std::uint8_t topLeft = 0, bottomRight = 0, left = 0;
  int cursorCol = 0, cursorRow = 0;
  AtFirstWait(
      [&] {
        for (int row = 1; row <= 25; ++row) rows[static_cast<std::size_t>(row)] = RowBytes(row);
        for (int row = 12; row <= 23; ++row) attrs[static_cast<std::size_t>(row)] = AttrAt(40, row);
        topLeft = CharAt(1, 3);
        bottomRight = CharAt(80, 10);
        left = CharAt(1, 5);
        cursorCol = console::CursorCol();
        cursorRow = console::CursorRow();
      },
      {kEsc, 'n'});
  EXPECT_TRUE(EditTopic(1));
  const struct {
    int row;
    int col;
    const char* text;
  } lines[] = {
      {12, 36, "HOW TO EDIT"},
      {13, 18, "Press <PgDn> Key until end of file is reached."},
      {14, 17, "Line  1 - Enter a question here."},
      {15, 17, "Line  2 - Enter a possible answer here. This is A"},
      {16, 17, "Line  3 - Enter a possible answer here. This is B"},
      {17, 17, "Line  4 - Enter a possible answer here. This is C"},
      {18, 17, "Line  5 - Enter a possible answer here. This is D"},
      {19, 17, "Line  6 - Enter the CORRECT LETTER here A B C or D."},
      {20, 19, "DO NOT LEAVE ANY BLANK LINES BETWEEN PROBLEMS"},
      {21, 32, "Press <ESC> To Exit"},
      {22, 36, "Active Keys"},
      {23, 18, "<PgUp> <PgDn> <Ins> <Del> <Arrows> <End> <Home>"},
  };
  for (const auto& l : lines) {
    std::string expected = std::string(static_cast<std::size_t>(l.col - 1), ' ') + l.text;
    expected.resize(80, ' ');
    EXPECT_EQ(rows[static_cast<std::size_t>(l.row)], expected) << "row " << l.row;
    EXPECT_EQ(attrs[static_cast<std::size_t>(l.row)], l.row == 21 ? 0x4F : 0x0F) << "row " << l.row;
  }
  for (int row : {11, 24, 25}) EXPECT_EQ(rows[static_cast<std::size_t>(row)], std::string(80, ' ')) << "row " << row;
  // The editor's frame on rows 3 and 10, columns 1 and 80; its status line on row 2.
  EXPECT_EQ(topLeft, 213);
  EXPECT_EQ(bottomRight, 190);
  EXPECT_EQ(left, 179);
  EXPECT_EQ(rows[2].substr(0, 14), " Line: 1      ");
  EXPECT_EQ(rows[1], std::string(80, ' '));
  EXPECT_EQ(cursorCol, 2);
  EXPECT_EQ(cursorRow, 4);
  EXPECT_FALSE(shell::topicFlags[1]) << "the flag is cleared at once";
}

TEST_F(EditingTest, SixLinesAndF2WriteTheFileThenEscNLeavesIt) {
  dir.Put("HIST.DAT", "");
  hb->AddText("Which year?\rA 1066\rB 1492\rC 1789\rD 1815\rA");
  hb->AddKey(kF2);
  hb->AddText("more");
  hb->AddKeys({kEsc, 'n'});
  EXPECT_TRUE(EditTopic(1));
  EXPECT_EQ(dir.Get("HIST.DAT"), "Which year?\r\nA 1066\r\nB 1492\r\nC 1789\r\nD 1815\r\nA\x1a");
  EXPECT_EQ(dir.Get("HIST.BAK"), "");
  // Back to the frame: the editor and its help text are gone.
  EXPECT_EQ(CharAt(1, 1), 201);
  EXPECT_EQ(RowBytes(12).find("HOW TO EDIT"), std::string::npos);
}

TEST_F(EditingTest, EscNWritesNothing) {
  hb->AddText("typed");
  hb->AddKeys({kEsc, 'N'});
  EXPECT_TRUE(EditTopic(0));
  EXPECT_FALSE(dir.Exists("MATH.DAT"));
  EXPECT_FALSE(dir.Exists("MATH.BAK"));
}

TEST_F(EditingTest, EscYSavesEvenAnUnchangedText) {
  dir.Put("GEO.DAT", "Q\r\n\x1a");
  hb->AddKeys({kEsc, 'y'});
  EXPECT_TRUE(EditTopic(2));
  EXPECT_EQ(dir.Get("GEO.DAT"), "Q\r\n\x1a");
  EXPECT_EQ(dir.Get("GEO.BAK"), "Q\r\n\x1a");
}

// An Esc that reached the program together with the keys after it (a multiplexer held it
// back): the question it raises waits for a key typed after it, whatever came along.
TEST_F(EditingTest, KeysThatCameWithTheEscDoNotAnswerTheSaveQuestion) {
  dir.Put("ART.DAT", "old\x1a");
  for (const console::KeyWord second : {kEsc, console::KeyWord{'n'}, console::key::kRight}) {
    hb->AddText("new ");
    hb->AddKeysInOneRead({kEsc, second});
    AtFirstWait([] {}, {'y'});
    EXPECT_TRUE(EditTopic(5)) << second;
    EXPECT_EQ(dir.Get("ART.DAT"), "new old\x1a") << second;
    dir.Put("ART.DAT", "old\x1a");
  }
}

// A second Esc hard on the heels of the first (GNU screen passes it on a third of a second
// later) does not answer the question; one half a second later or more does.
TEST_F(EditingTest, AnEscRightAfterTheOneThatAskedDoesNotAnswer) {
  struct Case {
    std::int64_t after;
    const char* file;
  };
  for (const Case& c : {Case{300'000, "new old\x1a"}, Case{700'000, "old\x1a"}}) {
    dir.Put("ART.DAT", "old\x1a");
    const std::int64_t escAt = hb->NowMicros() + 10'000'000;
    hb->AddText("new ");
    hb->AddKey(kEsc, escAt);
    hb->AddKey(kEsc, escAt + c.after);
    hb->AddKey('y', escAt + 1'500'000);
    EXPECT_TRUE(EditTopic(5)) << c.after;
    EXPECT_EQ(dir.Get("ART.DAT"), c.file) << c.after;
  }
}

// On a Cyrillic layout the Y and N keys type "Н" and "Т": the question waits for a letter
// it knows instead of taking them for No.
TEST_F(EditingTest, LettersOfAnotherLayoutDoNotAnswerTheSaveQuestion) {
  dir.Put("ART.DAT", "old\x1a");
  hb->AddText("new ");
  hb->AddKey(kEsc);
  AtFirstWait([] {}, {console::GlyphKey(text::GlyphOf(U'Н')), console::GlyphKey(text::GlyphOf(U'Т')), 'y'});
  EXPECT_TRUE(EditTopic(5));
  EXPECT_EQ(dir.Get("ART.DAT"), "new old\x1a");
}

TEST_F(EditingTest, F2TwiceThenEscYSavesThreeTimes) {
  dir.Put("BIO.DAT", "0\x1a");
  hb->AddText("1");
  hb->AddKey(kF2);
  hb->AddText("2");
  hb->AddKey(kF2);
  hb->AddText("3");
  hb->AddKeys({kEsc, 'Y'});
  EXPECT_TRUE(EditTopic(3));
  EXPECT_EQ(dir.Get("BIO.DAT"), "1230\x1a");
  EXPECT_EQ(dir.Get("BIO.BAK"), "120\x1a");
}

TEST_F(EditingTest, TheSaveQuestionWindow) {
  hb->AddKey(kEsc);
  std::string row4, row5, row6, row7, row8;
  AtFirstWait(
      [&] {
        row4 = RowBytes(4).substr(28, 24);
        row5 = RowBytes(5).substr(28, 24);
        row6 = RowBytes(6).substr(28, 24);
        row7 = RowBytes(7).substr(28, 24);
        row8 = RowBytes(8).substr(28, 24);
      },
      {'n'});
  EXPECT_TRUE(EditTopic(4));
  const std::string bar(22, '\xCD');
  EXPECT_EQ(row4, "\xD5" + bar + "\xB8");
  EXPECT_EQ(row5, "\xB3" "Did you want to save  " "\xB3");
  EXPECT_EQ(row6, "\xB3" "any new changes? [Y/N]" "\xB3");
  EXPECT_EQ(row7, "\xB3" "                      " "\xB3");
  EXPECT_EQ(row8, "\xD4" + bar + "\xBE");
  EXPECT_FALSE(dir.Exists("CHEM.DAT"));
}

TEST_F(EditingTest, TooLargeFileShowsTheMessageAndReturnsWithoutTheQuestion) {
  dir.Put("ART.DAT", std::string(14998, 'x'));
  std::string row1;
  AtFirstWait([&] { row1 = RowBytes(1); }, {'k'});
  EXPECT_TRUE(EditTopic(5));
  EXPECT_EQ(row1.substr(0, 40), "File too large to edit. Press any key...");
  EXPECT_EQ(hb->PendingEvents(), 0u);
  EXPECT_EQ(dir.Get("ART.DAT"), std::string(14998, 'x'));
  EXPECT_EQ(CharAt(1, 1), 201);  // the frame is back
}

TEST_F(EditingTest, F2IsBoundOnceInTheEditorMap) {
  hb->AddKeys({kEsc, 'n'});
  EXPECT_TRUE(EditTopic(0));
  hb->AddKeys({kEsc, 'n'});
  EXPECT_TRUE(EditTopic(0));
  int f2Entries = 0;
  for (std::size_t i = 0; ui::MemoKeyTable[i] != 0; i += ui::MemoKeyTable[i] + 1u) {
    if (ui::MemoKeyTable[i] == 3 && ui::MemoKeyTable[i + 1] == 0 && ui::MemoKeyTable[i + 2] == 60) {
      ++f2Entries;
      EXPECT_EQ(ui::MemoKeyTable[i + 3], 113);
    }
  }
  EXPECT_EQ(f2Entries, 1);
}

}  // namespace
