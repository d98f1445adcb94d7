// Aiken files as teachers write them and platforms export them: every shape that is
// taken, and every reason a question is skipped, with the line it is reported on.
#include <gtest/gtest.h>

#include "tests/check/import_cases.h"

namespace check::exchange {
namespace {

// Each case gives the file's text, the questions taken as "line: question | A | B | C | D |
// letter", and the report lines, each starting with the line it is reported on.
class AikenImport : public ::testing::TestWithParam<ImportCase> {};

// The format is named here; AikenEncoding below leaves PlanImport to find it.
TEST_P(AikenImport, QuestionsAndReport) { ExpectImport(GetParam(), Format::Aiken); }

// 300 columns is 45 more than the 255 the quiz reads, the number the skipped report gives.
const std::string kLong(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    Check, AikenImport,
    ::testing::Values(
        // ---- taken ----
        ImportCase{"BothLabelShapesCrLfAndBlankLines",
                   "What is 7 x 8?\r\nA) 54\r\nB) 56\r\nC) 58\r\nD) 64\r\nANSWER: B\r\n\r\n\r\n"
                   "Which planet is red?\r\nA. Venus\r\nB. Mars\r\nC. Pluto\r\nD. Earth\r\nANSWER: B\r\n",
                   {"1: What is 7 x 8? | 54 | 56 | 58 | 64 | B", "9: Which planet is red? | Venus | Mars | Pluto | Earth | B"},
                   {}},
        // Two files joined end to end: the second one's byte-order mark is no part of
        // its first question (nor of an answer).
        ImportCase{"ByteOrderMarksOfFilesJoinedEndToEnd",
                   "\xEF\xBB\xBFQ1\nA) a\nB) b\nANSWER: A\n\xEF\xBB\xBFWhich planet is red?\nA) Ve\xEF\xBB\xBFnus\n"
                   "B) \xEF\xBB\xBF Mars\nANSWER: B\n",
                   {"1: Q1 | a | b |  |  | A", "5: Which planet is red? | Venus | Mars |  |  | B"},
                   {}},
        ImportCase{"TwoAndThreeAnswersLeaveTheRestEmpty",
                   "The sun is a star.\nA) True\nB) False\nANSWER: A\n\nPick one\nA) x\nB) y\nC) z\nANSWER: C",
                   {"1: The sun is a star. | True | False |  |  | A", "6: Pick one | x | y | z |  | C"},
                   {}},
        ImportCase{"AnswerLineInAnyCaseAndLetterShape",
                   "Q1\nA) a\nB) b\nanswer:c\nC) c\n\nQ2\nA) a\nB) b\nAnswer:  b)\n",
                   {"7: Q2 | a | b |  |  | B"},
                   {"4: \"ANSWER: C\" names no option of this question: skipped",
                    "5: no options (\"A) ...\" lines) and no \"ANSWER:\" line: skipped"}},
        ImportCase{"AnswerLineWithoutAQuestion", "Q\nA) a\nB) b\nANSWER: A\nANSWER: B\n", {"1: Q | a | b |  |  | A"},
                   {"5: an \"ANSWER:\" line with no question before it: skipped"}},
        ImportCase{"QuestionOverTwoLinesAndOneThatLooksLikeAnOption",
                   "Which of these\nis a mammal?\nA) Trout\nB) Whale\nANSWER: B\n\n"
                   "A. Lincoln was born in which state?\nA) Ohio\nB) Kentucky\nANSWER: B\n",
                   {"1: Which of these is a mammal? | Trout | Whale |  |  | B",
                    "7: A. Lincoln was born in which state? | Ohio | Kentucky |  |  | B"},
                   {}},
        ImportCase{"BlankLinesInsideAQuestionAndAnEmptyOption",
                   "Q?\n\nA) one\nB)\n\nC) three\nANSWER: C\n",
                   {"1: Q? | one |  | three |  | C"},
                   {}},
        ImportCase{"BlanksAroundTextsDroppedInsideKept",
                   "  Two  spaces?  \t\nA)   a  b  \nB) c\nANSWER: A\n",
                   {"1: Two  spaces? | a  b | c |  |  | A"},
                   {}},
        ImportCase{"EveryCharacterKept",
                   "Quel mot s’écrit avec « œ » ?\nA) cœur\nB) coeur\nC) snow ☃\nANSWER: A\n",
                   {"1: Quel mot s’écrit avec « œ » ? | cœur | coeur | snow ☃ |  | A"},
                   {}},

        // ---- skipped ----
        ImportCase{"FiveAnswers", "Q?\nA) 1\nB) 2\nC) 3\nD) 4\nE) 5\nANSWER: A\n", {},
                   {"1: 5 answers, more than four: skipped"}},
        ImportCase{"OneAnswer", "Q?\nA) 1\nANSWER: A\n", {}, {"1: only 1 answer, not two or more: skipped"}},
        ImportCase{"SeveralRightAnswers", "Q?\nA) 1\nB) 2\nC) 3\nANSWER: A, C\n", {},
                   {"1: 2 right answers (A and C), not one: skipped"}},
        ImportCase{"AnswerLineNamesNoLetter", "Q?\nA) 1\nB) 2\nANSWER: yes\n", {},
                   {"4: \"ANSWER: yes\" names no option letter: skipped"}},
        ImportCase{"NoAnswerLineAtTheEnd", "Q?\nA) 1\nB) 2\n", {},
                   {"1: no \"ANSWER:\" line after the options: skipped"}},
        ImportCase{"NoAnswerLineBeforeTheNextQuestion", "Q1?\nA) 1\nB) 2\n\nQ2?\nA) 3\nB) 4\nANSWER: B\n",
                   {"5: Q2? | 3 | 4 |  |  | B"},
                   {"1: no \"ANSWER:\" line after the options: skipped"}},
        ImportCase{"OptionOutOfOrder", "Q?\nA) 1\nC) 2\nB) 3\nANSWER: A\n\nNext?\nA) x\nB) y\nANSWER: A\n",
                   {"7: Next? | x | y |  |  | A"},
                   {"3: option \"C)\" where \"B)\" was expected: skipped"}},
        ImportCase{"LineAmongTheOptions", "Q?\nA) 1\nmore of A\nB) 2\nANSWER: A\n", {},
                   {"3: line is neither an option (\"A) ...\") nor the \"ANSWER:\" line: skipped"}},
        ImportCase{"NoOptionsBeforeTheAnswerLine", "Q?\nANSWER: A\n", {},
                   {"2: no options (\"A) ...\" lines) before the \"ANSWER:\" line: skipped"}},
        ImportCase{"NeitherOptionsNorAnswerLine", "Just a line\n\nQ?\nA) 1\nB) 2\nANSWER: B\n",
                   {"3: Q? | 1 | 2 |  |  | B"},
                   {"1: no options (\"A) ...\" lines) and no \"ANSWER:\" line: skipped"}},
        ImportCase{"QuestionLongerThanTheQuizReads", kLong + "\nA) 1\nB) 2\nANSWER: A\n", {},
                   {"1: question takes 300 columns, more than the 255 the quiz reads: shorten it by 45 columns, or "
                    "split it into two questions: skipped"}},
        // A wide character takes two columns.
        ImportCase{"AnswerOfWideCharactersTooWide", "Q?\nA) 1\nB) " + [] {
                     // 128 copies of a two-column character make 256 columns, one over 255, hence
                     // "shorten it by 1 column".
                     std::string s;
                     for (int i = 0; i < 128; ++i) s += "日";
                     return s;
                   }() + "\nANSWER: A\n",
                   {},
                   {"1: answer B takes 256 columns, more than the 255 the quiz reads: shorten it by 1 column, or move "
                    "some of it into the question: skipped"}},
        ImportCase{"NoQuestionTextOnceConverted", "\u200b\nA) 1\nB) 2\nANSWER: A\n", {},
                   {"1: no question text: skipped"}}),
    [](const auto& p) { return std::string(p.param.name); });

// What is not UTF-8 is Windows-1252; UTF-16 with its mark (a spreadsheet's "Unicode
// text") and UTF-8 with one are read too. Each gives the same question.
struct EncodingCase {
  // The case's name, shown by PrintTo.
  const char* name;
  // The raw bytes of one and the same question, each case in a different encoding.
  std::string bytes;
};
// gtest prints a failing case by its name, not its bytes.
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }
// Every encoding must give the same question with no report.
class AikenEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(AikenEncoding, SameQuestion) {
  // std::nullopt leaves the format to PlanImport, which must find Aiken from the text alone.
  const ImportPlan plan = PlanImport(GetParam().bytes, std::nullopt);
  EXPECT_EQ(plan.format, Format::Aiken);
  // The expected question is the same UTF-8 text whatever encoding the input was in, with empty C
  // and D.
  EXPECT_EQ(QuestionsOf(plan), std::vector<std::string>{"1: Où? | Gen\xC3\xA8ve | Zürich |  |  | B"});
  // An encoding read right leaves nothing to report.
  EXPECT_EQ(ReportsOf(plan), std::vector<std::string>{});
}

// Prepends the little-endian mark and gives each byte a zero high byte, which is right only for
// characters below U+0100, so callers pass Latin-1 bytes.
std::string Utf16Le(const std::string& ascii8) {
  std::string s = "\xFF\xFE";
  // unsigned char keeps bytes above 0x7F as they are when they are widened.
  for (unsigned char c : ascii8) {
    s += static_cast<char>(c);
    s += '\0';
  }
  return s;
}

// UTF-8 with and without its mark, Windows-1252 with CR LF line ends, and UTF-16.
INSTANTIATE_TEST_SUITE_P(
    Check, AikenEncoding,
    ::testing::Values(EncodingCase{"Utf8", "Où?\nA) Genève\nB) Zürich\nANSWER: B\n"},
                      EncodingCase{"Utf8WithByteOrderMark", "\xEF\xBB\xBFOù?\nA) Genève\nB) Zürich\nANSWER: B\n"},
                      EncodingCase{"Windows1252", "O\xF9?\r\nA) Gen\xE8ve\r\nB) Z\xFCrich\r\nANSWER: B\r\n"},
                      // U+00F9 U+00E8 U+00FC are their Latin-1 bytes in UTF-16.
                      EncodingCase{"Utf16", Utf16Le("O\xF9?\nA) Gen\xE8ve\nB) Z\xFCrich\nANSWER: B\n")}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace check::exchange
