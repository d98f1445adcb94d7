// Files in another quiz format told from topic files, and topic files that only look
// a little like them left alone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "check/quiz_formats.h"

namespace {

struct FormatCase {
  const char* name;
  std::string text;
  std::string format;  // empty: taken for a topic file
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class QuizFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(QuizFormats, Told) {
  const auto found = check::LookForQuizFormat(GetParam().text);
  EXPECT_EQ(found ? found->name : "", GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(
    Check, QuizFormats,
    ::testing::Values(
        FormatCase{"CsvWithCommas", "Q1,a,b,c,d,A\nQ2,a,b,c,d,B\n", "CSV"},
        FormatCase{"CsvWithSemicolonsAndQuotedCommas", "\"Paris, or Rome?\";a;b;c;d;A\r\n\"x, y\";a;b;c;d;B\r\n",
                   "CSV"},
        FormatCase{"CsvOfOneRow", "What is 7 x 8?\t54\t56\t58\t64\tB\n", "CSV"},
        FormatCase{"Aiken", "Q?\nA) one\nB) two\nANSWER: A\n", "Aiken"},
        FormatCase{"GiftInBraces", "What is 7 x 8? {=56 ~54 ~58}\n", "GIFT"},
        FormatCase{"GiftTitle", "::Q1:: True? {T}\n", "GIFT"},
        FormatCase{"GiftRightAnswersWrittenTildeEquals", "What is 7 x 8? {~=56 ~54 ~58}\n", "GIFT"},
        // Topic files.
        FormatCase{"SixLinesWithCommasInTheQuestion", "Paris, Rome, Berlin: which is in Italy?\nParis\nRome\nBerlin\n"
                                                     "Oslo\nB\n", ""},
        FormatCase{"AnswersThatStartLikeOptions", "Q?\nA. one\nB. two\nC. three\nD. four\nA\n", ""},
        FormatCase{"BracesInAQuestion", "Solve {x = 2, y = 3}: x + y?\n4\n5\n6\n7\nB\n", ""},
        FormatCase{"Empty", "", ""}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
