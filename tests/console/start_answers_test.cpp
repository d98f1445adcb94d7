// Reading what a terminal answers at the start: who answers (GNU screen, tmux, a
// terminal), the cursor's shape, the end of the answers; nothing taken from replies
// that only look like them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/terminal/start_answers.h"

namespace {

using console::terminal::StartAnswers;
using console::terminal::StartQuestion;

struct AnswerCase {
  const char* name;
  std::string replies;
  bool complete;
  std::optional<int> type, cursor;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class StartReplies : public testing::TestWithParam<AnswerCase> {};

TEST_P(StartReplies, SayWhoAnswersAndTheCursorsShape) {
  const AnswerCase& c = GetParam();
  StartAnswers whole;
  whole.Read(c.replies);
  EXPECT_EQ(whole.Complete(), c.complete);
  EXPECT_EQ(whole.TerminalType(), c.type);
  EXPECT_EQ(whole.CursorStyle(), c.cursor);
  EXPECT_EQ(whole.IsGnuScreen(), c.type == StartAnswers::kGnuScreen);
  // The replies one at a time (as the input parser hands them over), the same.
  StartAnswers apart;
  // Split the replies at each ESC, except an ESC followed by a backslash, which ends a control
  // string and stays with its reply; "\x1bP1$r2 q\x1b\\" is therefore handed over as one piece.
  for (std::size_t at = 0; at < c.replies.size();) {
    // The search starts one past the current piece's own ESC, so that ESC is not found again and
    // the loop always advances.
    std::size_t next = c.replies.find('\x1b', at + 1);
    while (next != std::string::npos && next + 1 < c.replies.size() && c.replies[next + 1] == '\\')
      next = c.replies.find('\x1b', next + 1);
    // The last reply runs to the end of the string.
    if (next == std::string::npos) next = c.replies.size();
    apart.Read(std::string_view(c.replies).substr(at, next - at));
    at = next;
  }
  EXPECT_EQ(apart.TerminalType(), c.type);
  EXPECT_EQ(apart.CursorStyle(), c.cursor);
  EXPECT_EQ(apart.Complete(), c.complete);
}

// The primary attributes reply ("\x1b[?...c") ends the answers, so a reply after it changes
// nothing. A cursor style comes only from an accepted "1$r" answer whose setting ends in " q". A
// number cut by a stray letter yields no type.
INSTANTIATE_TEST_SUITE_P(
    Replies, StartReplies,
    testing::Values(AnswerCase{"GnuScreen", "\x1b[>83;40800;0c\x1b[?1;2c", true, 83, std::nullopt},
                    AnswerCase{"Tmux", "\x1b[>84;0;0c\x1b[?1;2c", true, 84, std::nullopt},
                    AnswerCase{"XtermWithItsCursor", "\x1b[>41;380;0c\x1bP1$r2 q\x1b\\\x1b[?64;1;2;22c", true, 41, 2},
                    AnswerCase{"CursorStyleRefused", "\x1bP0$r\x1b\\\x1b[?62c", true, std::nullopt, std::nullopt},
                    AnswerCase{"NoStyleBeyondSix", "\x1bP1$r7 q\x1b\\\x1b[?62c", true, std::nullopt, std::nullopt},
                    AnswerCase{"AnotherSettingIsNoCursor", "\x1bP1$r0m\x1b\\\x1b[?62c", true, std::nullopt, std::nullopt},
                    AnswerCase{"NothingAfterTheEnd", "\x1b[?62c\x1b[>83;1;0c", true, std::nullopt, std::nullopt},
                    AnswerCase{"NotYetComplete", "\x1b[>83;1;0c", false, 83, std::nullopt},
                    AnswerCase{"ANumberWithoutItsEnd", "\x1b[>83x;1c\x1b[?62c", true, std::nullopt, std::nullopt},
                    AnswerCase{"OtherRepliesBetween", "\x1b[4;400;674t\x1b]11;rgb:0/0/0\a\x1b[>0;276;0c\x1b[?62;4c",
                               true, 0, std::nullopt}),
    [](const auto& tc) { return std::string(tc.param.name); });

// In each case shown, the first argument adds the "\x1b[>c" who-answers question and the second
// adds the cursor-style request. "\x1b[c" comes last, because its reply marks the end of the
// answers.
TEST(StartQuestion, AsksWhoAnswersOnlyForTheFullScreenAndTheCursorOnlyOutsideMultiplexers) {
  EXPECT_EQ(StartQuestion(true, true), "\x1b[>c\x1bP$q q\x1b\\\x1b[c");
  EXPECT_EQ(StartQuestion(true, false), "\x1b[>c\x1b[c");
  EXPECT_EQ(StartQuestion(false, true), "\x1bP$q q\x1b\\\x1b[c");
}

}  // namespace
