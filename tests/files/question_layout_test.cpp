// Where the question screen puts a question and its answers: the rows a question is
// broken into, the row it starts on, and the screen of answers too long for their row.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "files/question_layout.h"

namespace {

std::string Words(int count, int length) {
  std::string s;
  for (int i = 0; i < count; ++i) s += (i ? " " : "") + std::string(static_cast<std::size_t>(length), 'a' + i % 26);
  return s;
}

struct LayoutCase {
  const char* name;
  std::string question;
  int firstRow;
  std::vector<std::size_t> rowLengths;
  bool brokenInWords;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class QuestionLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(QuestionLayout, RowsAndFirstRow) {
  const LayoutCase& c = GetParam();
  const files::QuestionLayout layout = files::LayOutQuestion(c.question);
  EXPECT_EQ(layout.firstRow, c.firstRow);
  std::vector<std::size_t> lengths;
  std::string joined;
  for (const std::string& row : layout.rows) {
    lengths.push_back(row.size());
    EXPECT_LE(row.size(), files::kFrameInside);
    joined += row;
  }
  EXPECT_EQ(lengths, c.rowLengths);
  EXPECT_EQ(layout.brokenInWords, c.brokenInWords);
  // Nothing is lost but the blanks where a row was broken.
  std::string printable;
  for (char ch : c.question) {
    if (ch != ' ') printable += ch;
  }
  std::string shown;
  for (char ch : joined) {
    if (ch != ' ') shown += ch;
  }
  EXPECT_EQ(shown, printable);
}

INSTANTIATE_TEST_SUITE_P(
    Files, QuestionLayout,
    ::testing::Values(
        LayoutCase{"Empty", "", 5, {0}, false},
        LayoutCase{"Short", "What is 7 x 8?", 5, {14}, false},
        // One row as long as the frame's inside, blanks at its ends kept.
        LayoutCase{"FillsTheRow", " " + std::string(76, 'x') + " ", 5, {78}, false},
        LayoutCase{"OneMoreBreaksAtABlank", Words(13, 5) + " a", 5, {77, 1}, false},
        LayoutCase{"BlankRightAfterAFullRow", std::string(78, 'x') + " yes", 5, {78, 3}, false},
        LayoutCase{"ThreeRows", Words(30, 6), 5, {76, 76, 55}, false},
        LayoutCase{"FourRowsStartUnderTheHeading", Words(36, 6), 4, {76, 76, 76, 20}, false},
        LayoutCase{"AWordLongerThanARow", std::string(90, 'x') + " end", 5, {78, 16}, true},
        // 255 characters in words of 40: broken between words they need six rows, so
        // they fill four rows whatever they cut.
        LayoutCase{"WordsTooLongForFourRows", Words(6, 40) + " " + std::string(9, 'z'), 4, {78, 78, 78, 21},
                   true}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- the whole question screen ----

files::QuestionRecord RecordOf(std::string question, std::array<std::string, 4> answers) {
  files::QuestionRecord r;
  r.question = std::move(question);
  r.answers = std::move(answers);
  r.correctLetter = "B";
  return r;
}

std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (char ch : s) {
    if (ch != ' ') out += ch;
  }
  return out;
}

struct ScreenCase {
  const char* name;
  files::QuestionRecord record;
  bool wrapped;
  int questionHeadingRow, questionFirstRow, answersHeadingRow;
  std::array<int, 4> answerRows;  // the row each answer starts on
  int promptRow;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class QuestionScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(QuestionScreen, EverythingWholeInsideTheFrame) {
  const ScreenCase& c = GetParam();
  const files::QuestionScreen screen = files::LayOutQuestionScreen(c.record);
  EXPECT_EQ(screen.wrapped, c.wrapped);
  EXPECT_EQ(screen.questionHeadingRow, c.questionHeadingRow);
  EXPECT_EQ(screen.question.firstRow, c.questionFirstRow);
  EXPECT_EQ(screen.answersHeadingRow, c.answersHeadingRow);
  EXPECT_EQ(screen.promptRow, c.promptRow);
  EXPECT_EQ(screen.inputRow, c.promptRow + 1);
  EXPECT_EQ(screen.inputColumn, 40);
  EXPECT_LE(screen.inputRow, files::kLastRowInside);

  // Each row holds one part of the screen, and every answer is there whole.
  std::vector<int> used(26, 0);
  const auto take = [&](int row) {
    ASSERT_GE(row, 2);
    ASSERT_LE(row, files::kLastRowInside);
    ++used[static_cast<std::size_t>(row)];
  };
  if (screen.questionHeadingRow) take(screen.questionHeadingRow);
  for (std::size_t i = 0; i < screen.question.rows.size(); ++i) take(screen.question.firstRow + static_cast<int>(i));
  if (screen.answersHeadingRow) take(screen.answersHeadingRow);
  for (std::size_t i = 0; i < 4; ++i) {
    const files::AnswerLayout& a = screen.answers[i];
    EXPECT_EQ(a.label.text, std::string(1, static_cast<char>('A' + i)) + ":");
    EXPECT_EQ(a.label.row, c.answerRows[i]);
    ASSERT_FALSE(a.rows.empty());
    EXPECT_EQ(a.rows.front().row, a.label.row);
    EXPECT_LE(a.rows.size(), static_cast<std::size_t>(files::kAnswerMostRows));
    std::string joined;
    for (const files::PlacedText& row : a.rows) {
      take(row.row);
      EXPECT_EQ(row.column, a.label.column + 3);
      EXPECT_LE(static_cast<std::size_t>(row.column) + files::TextColumns(row.text), 80u) << "past the frame";
      joined += row.text;
    }
    EXPECT_EQ(WithoutBlanks(joined), WithoutBlanks(c.record.answers[i])) << "answer " << i;
  }
  take(screen.promptRow);
  take(screen.inputRow);
  for (int row = 2; row <= files::kLastRowInside; ++row) EXPECT_LE(used[static_cast<std::size_t>(row)], 1) << row;
}

const std::string kLong200 =
    Words(33, 5) + " " + std::string(1, 'e');  // 33 words of 5 and one letter: 199 characters

INSTANTIATE_TEST_SUITE_P(
    Files, QuestionScreen,
    ::testing::Values(
        // Every answer in its 46 columns: the usual screen.
        ScreenCase{"AllFit", RecordOf("Q?", {"a", std::string(46, 'b'), "", "d"}), false, 3, 5, 8, {10, 11, 12, 13},
                   15},
        ScreenCase{"AllFitUnderAFourRowQuestion", RecordOf(Words(36, 6), {"a", "b", "c", "d"}), false, 3, 4, 8,
                   {10, 11, 12, 13}, 15},
        // One longer: every answer from column 6, one under the other.
        ScreenCase{"OneLongerThanItsRoom", RecordOf("Q?", {"a", std::string(47, 'b'), "c", "d"}), true, 3, 5, 8,
                   {10, 11, 12, 13}, 15},
        ScreenCase{"TwoRowsEach", RecordOf("Q?", {Words(15, 6), Words(15, 6), Words(15, 6), Words(15, 6)}), true, 3,
                   5, 8, {10, 12, 14, 16}, 19},
        // Four answers of 200 characters: three rows each, the blank before the prompt goes.
        ScreenCase{"FourOf200", RecordOf("Q?", {kLong200, kLong200, kLong200, kLong200}), true, 3, 5, 8,
                   {10, 13, 16, 19}, 22},
        ScreenCase{"FourOf200UnderAFourRowQuestion",
                   RecordOf(Words(36, 6), {kLong200, kLong200, kLong200, kLong200}), true, 3, 4, 8,
                   {10, 13, 16, 19}, 22},
        // Four answers of 255 characters need four rows each: the headings move up...
        ScreenCase{"FourOf255", RecordOf("Q?", {std::string(255, 'a'), Words(42, 5), Words(42, 5), Words(42, 5)}),
                   true, 2, 3, 4, {5, 9, 13, 17}, 21},
        // ... and under a question of four rows they go.
        ScreenCase{"FourOf255UnderAFourRowQuestion",
                   RecordOf(Words(42, 5), {Words(42, 5), Words(42, 5), Words(42, 5), Words(42, 5)}), true, 0, 2, 0,
                   {6, 10, 14, 18}, 22},
        ScreenCase{"FourOf255UnderAThreeRowQuestion",
                   RecordOf(Words(30, 6), {Words(42, 5), Words(42, 5), Words(42, 5), Words(42, 5)}), true, 2, 3, 0,
                   {6, 10, 14, 18}, 22}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(QuestionScreen, WordsTooLongForFourRowsAreBrokenInside) {
  // Words of 40 in rows of 74: one a row, six rows between words.
  const std::string answer = Words(7, 40);
  const files::QuestionScreen screen = files::LayOutQuestionScreen(RecordOf("Q?", {answer.substr(0, 255), "b", "c", "d"}));
  EXPECT_TRUE(screen.answers[0].brokenInWords);
  EXPECT_EQ(screen.answers[0].rows.size(), 4u);
  EXPECT_FALSE(screen.answers[1].brokenInWords);
}

TEST(TypedAnswer, CentredOnRow23UnlessWiderThanTheFrame) {
  const files::TypedAnswerLayout shortOne = files::LayOutTypedAnswer("B ");
  EXPECT_EQ(shortOne.labelRow, 22);
  EXPECT_EQ(shortOne.firstRow, 23);
  EXPECT_EQ(shortOne.rows, std::vector<std::string>{"B "});
  const std::string typed = Words(21, 5);  // 125 characters
  const files::TypedAnswerLayout longOne = files::LayOutTypedAnswer(typed);
  EXPECT_EQ(longOne.labelRow, 21);
  EXPECT_EQ(longOne.firstRow, 22);
  ASSERT_EQ(longOne.rows.size(), 2u);
  EXPECT_EQ(WithoutBlanks(longOne.rows[0] + longOne.rows[1]), WithoutBlanks(typed));
}

}  // namespace
