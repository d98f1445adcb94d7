// Where the question screen puts a question and an answer: the rows a question is
// broken into, the row it starts on, and where an answer is cut.
#include <gtest/gtest.h>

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

TEST(ShownAnswer, WholeUpToTheFrameElseCutWithTheMark) {
  EXPECT_EQ(files::ShownAnswer(""), "");
  EXPECT_EQ(files::ShownAnswer(std::string(46, 'a')), std::string(46, 'a'));
  EXPECT_EQ(files::ShownAnswer(std::string(47, 'a')), std::string(45, 'a') + "\xAF");
  EXPECT_EQ(files::ShownAnswer(std::string(255, 'a')), std::string(45, 'a') + "\xAF");
}

}  // namespace
