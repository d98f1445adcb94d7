// Imported questions go after a topic file's own, in its style and encoding; a file
// the quiz would read them wrongly from is left alone, with the reason.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "check/exchange/topic_append.h"

namespace check::exchange {
namespace {

const files::QuestionRecord kNew{"New?", {"1", "2", "", ""}, "A"};
const std::string kNewLines = "New?\r\n1\r\n2\r\n\r\n\r\nA";
const std::string kOld = "Old?\r\na\r\nb\r\nc\r\nd\r\nB";

struct AppendCase {
  const char* name;
  std::string existing;
  std::string bytes;     // the new file, when it is taken
  std::string refused;   // else the start of the reason
  int questions = 0;
  int blankLinesDropped = 0;
};
void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }

class TopicAppendCases : public ::testing::TestWithParam<AppendCase> {};

TEST_P(TopicAppendCases, NewFileOrReason) {
  const AppendCase& c = GetParam();
  const TopicAppend a = AppendToTopic(c.existing, {kNew, kNew});
  if (!c.refused.empty()) {
    EXPECT_TRUE(a.refused.starts_with(c.refused)) << a.refused;
    return;
  }
  EXPECT_EQ(a.refused, "");
  EXPECT_EQ(a.bytes, c.bytes);
  EXPECT_EQ(a.questions, c.questions);
  EXPECT_EQ(a.blankLinesDropped, c.blankLinesDropped);
}

INSTANTIATE_TEST_SUITE_P(
    Check, TopicAppendCases,
    ::testing::Values(
        AppendCase{"EmptyAsTvsetMadeIt", "", kNewLines + "\r\n" + kNewLines + "\r\n"},
        AppendCase{"SavedByTheEditor", kOld + "\x1A", kOld + "\r\n" + kNewLines + "\r\n" + kNewLines + "\x1A", "", 1},
        AppendCase{"EndingInALineEnd", kOld + "\r\n", kOld + "\r\n" + kNewLines + "\r\n" + kNewLines + "\r\n", "", 1},
        AppendCase{"EndingInALoneCr", kOld + "\r", kOld + "\r\n" + kNewLines + "\r\n" + kNewLines + "\r\n", "", 1},
        AppendCase{"BlankLinesAfterTheLastQuestion", kOld + "\r\n\r\n\r\n",
                   kOld + "\r\n" + kNewLines + "\r\n" + kNewLines + "\r\n", "", 1, 2},
        AppendCase{"WhatFollowsTheCtrlZKept", kOld + "\x1Aold notes\r\n",
                   kOld + "\r\n" + kNewLines + "\r\n" + kNewLines + "\x1Aold notes\r\n", "", 1},
        AppendCase{"OnlyBlankLinesAndACtrlZ", "\r\n\r\n\x1A", kNewLines + "\r\n" + kNewLines + "\r\n\x1A", "", 0, 2},
        AppendCase{"FirstLineEmpty", "\r\n" + kOld, "", "its first line is empty"},
        AppendCase{"LastQuestionCutShort", kOld + "\r\nHalf?\r\nx\r\n", "", "its last question has only 2 of its 6 lines"},
        AppendCase{"LineEndsOfLfAlone", "Old?\na\nb\nc\nd\nB\n", "",
                   "its last question has only 1 of its 6 lines as the quiz reads them, so every new question would be "
                   "shifted (its lines end in LF alone"},
        AppendCase{"AnotherQuizFormat", "Q1,a,b,c,d,A\r\nQ2,a,b,c,d,B\r\nQ3,a,b,c,d,C\r\nQ4,a,b,c,d,D\r\n"
                                        "Q5,a,b,c,d,A\r\nQ6,a,b,c,d,B\r\n",
                   "", "it looks like a CSV file itself"}),
    [](const auto& p) { return std::string(p.param.name); });

// The new questions in the file's encoding: a code page 437 file stays so byte for byte
// while they fit it, and becomes UTF-8 as a whole (its own text decoded) when they do not.
struct EncodingCase {
  const char* name;
  std::string existing;
  std::vector<files::QuestionRecord> records;
  std::string bytes;
  text::Encoding encoding;
  bool nowUtf8 = false;
};
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class TopicAppendEncodings : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(TopicAppendEncodings, WrittenInTheFilesEncoding) {
  const EncodingCase& c = GetParam();
  const TopicAppend a = AppendToTopic(c.existing, c.records);
  EXPECT_EQ(a.refused, "");
  EXPECT_EQ(a.bytes, c.bytes);
  EXPECT_EQ(a.encoding, c.encoding);
  EXPECT_EQ(a.nowUtf8, c.nowUtf8);
}

const files::QuestionRecord kFrench{"Été?", {"oui", "non", "", ""}, "A"};
const files::QuestionRecord kRussian{"Лето?", {"да", "нет", "", ""}, "B"};
const std::string kOldCp437 = "Caf\x82?\r\n\xC9\xCD\r\nb\r\nc\r\nd\r\nB";
const std::string kOldUtf8 = "Café?\r\n╔═\r\nb\r\nc\r\nd\r\nB";

INSTANTIATE_TEST_SUITE_P(
    Check, TopicAppendEncodings,
    ::testing::Values(
        EncodingCase{"Cp437StaysByteForByte", kOldCp437 + "\x1A", {kFrench},
                     kOldCp437 + "\r\n\x90t\x82?\r\noui\r\nnon\r\n\r\n\r\nA\x1A", text::Encoding::Cp437},
        // What follows the Ctrl-Z is no text: it stays as it was.
        EncodingCase{"Cp437BecomesUtf8", kOldCp437 + "\x1A\x82", {kRussian},
                     kOldUtf8 + "\r\nЛето?\r\nда\r\nнет\r\n\r\n\r\nB\x1A\x82", text::Encoding::Utf8, true},
        // A question added before the one that needs UTF-8 is written in UTF-8 too.
        EncodingCase{"BecomesUtf8AtTheSecondQuestion", kOldCp437, {kFrench, kRussian},
                     kOldUtf8 + "\r\nÉté?\r\noui\r\nnon\r\n\r\n\r\nA\r\nЛето?\r\nда\r\nнет\r\n\r\n\r\nB",
                     text::Encoding::Utf8, true},
        EncodingCase{"Utf8WithItsMarkStaysSo", "\xEF\xBB\xBF" + kOldUtf8 + "\r\n", {kFrench},
                     "\xEF\xBB\xBF" + kOldUtf8 + "\r\nÉté?\r\noui\r\nnon\r\n\r\n\r\nA\r\n", text::Encoding::Utf8WithBom},
        EncodingCase{"NewFileInCp437WhenItCan", "", {kFrench}, "\x90t\x82?\r\noui\r\nnon\r\n\r\n\r\nA\r\n",
                     text::Encoding::Cp437},
        // A file without text of its own is not said to have changed its encoding.
        EncodingCase{"NewFileInUtf8WhenItMust", "", {kRussian}, "Лето?\r\nда\r\nнет\r\n\r\n\r\nB\r\n",
                     text::Encoding::Utf8}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace check::exchange
