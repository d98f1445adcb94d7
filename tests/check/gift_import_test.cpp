// GIFT files as platforms export them and teachers write them: every shape that is
// taken, and every kind of question that is skipped, with the line it is reported on.
#include <gtest/gtest.h>

#include "check/exchange/gift_reader.h"
#include "check/exchange/question_import.h"
#include "tests/check/import_cases.h"

namespace check::exchange {
namespace {

// Each ImportCase is a name, a GIFT text, the question lines it must give and the report lines it
// must give; the last argument of the instantiation makes the name the test's name, so a failure
// points at its case.
class GiftImport : public ::testing::TestWithParam<ImportCase> {};

// The format is named as GIFT, so these cases never test how GIFT is told from other formats;
// ExpectImport also checks that the number skipped equals the report lines ending in ": skipped",
// so the Description case counts one skip though the question after it is kept, and the note in
// EqualsInsideAnAnswerNoted counts none.
TEST_P(GiftImport, QuestionsAndReport) { ExpectImport(GetParam(), Format::Gift); }

INSTANTIATE_TEST_SUITE_P(
    Check, GiftImport,
    ::testing::Values(
        // ---- taken ----
        ImportCase{"OnOneLine", "Who's buried in Grant's tomb?{~Grant ~Jefferson =no one}\n",
                   {"1: Who's buried in Grant's tomb? | Grant | Jefferson | no one |  | C"},
                   {}},
        ImportCase{"AsAPlatformExportsIt",
                   "// question: 12  name: Capitals\n$CATEGORY: $course$/top/Geography\n\n"
                   "// question: 13  name: France\n::France::[html]<p>What is the <b>capital</b> of France?</p>{\n"
                   "\t~<p>Rome</p>#No\\: that is Italy.\n\t=Paris#Yes\\!\n\t~Oslo\n\t~Bonn\n"
                   "\t####<p>Paris has been the capital since 987.</p>\n}\n",
                   {"5: What is the capital of France? | Rome | Paris | Oslo | Bonn | B"},
                   {}},
        ImportCase{"AnswersOnLinesOfTheirOwnAndMissingWord",
                   "The American holiday of Thanksgiving is celebrated on the {\n    ~second\n    ~third\n"
                   "    =fourth\n} Thursday of November.\n\nGrant is {~buried =entombed ~living} in Grant's tomb.\n\n"
                   "The answer is {=yes ~no}.\n",
                   {"1: The American holiday of Thanksgiving is celebrated on the _____ Thursday of November. | second "
                    "| third | fourth |  | C",
                    "7: Grant is _____ in Grant's tomb. | buried | entombed | living |  | B",
                    "9: The answer is _____. | yes | no |  |  | A"},
                   {}},
        ImportCase{"EscapesAndLineBreaks",
                   "::T\\:1::a \\{b\\} \\= c\\~ \\# d\\: e\\\\ f\\nnext line{=x \\= y ~z\\#1 ~w}\n",
                   {"1: a {b} = c~ # d: e\\ f next line | x = y | z#1 | w |  | A"},
                   {}},
        ImportCase{"WeightsAndFeedback",
                   "Q?{~%50%half #partly ~%-100%wrong =%100%right #yes ~%0%none}\n\nR?{~%100%right ~wrong}\n",
                   {"1: Q? | half | wrong | right | none | C", "3: R? | right | wrong |  |  | A"},
                   {}},
        ImportCase{"HtmlEntitiesAndOtherFormats",
                   "[html]3 &lt; 4 &amp;&nbsp;&#233;t&#xE9;?<br>Yes{=<i>a</i> &quot;b&quot; ~c}\n\n"
                   "[markdown]**bold** <b>{=x ~y}\n\n[plain]<b>bold</b> &amp;{=x ~y}\n",
                   // Markdown holds HTML as it is; [plain] is text whatever it holds.
                   {"1: 3 < 4 & été? Yes | a \"b\" | c |  |  | A", "3: **bold** | x | y |  |  | A",
                    "5: <b>bold</b> &amp; | x | y |  |  | A"},
                   {}},
        ImportCase{"TwoQuestionsWithoutABlankLine", "::A:: One? {=1 ~2}\n// a comment\n::B:: Two? {~1 =2}\n",
                   {"1: One? | 1 | 2 |  |  | A", "3: Two? | 1 | 2 |  |  | B"},
                   {}},

        // Right answers written "~=", as several teachers write them: one right answer.
        ImportCase{"TildeBeforeTheRightAnswer",
                   "::Q1::Which shell is the default on Debian? {\n~=bash\n~zsh\n~fish\n~csh\n}\n\n"
                   "Which command lists files? {~cd ~= ls ~pwd}\n",
                   {"1: Which shell is the default on Debian? | bash | zsh | fish | csh | A",
                    "8: Which command lists files? | cd | ls | pwd |  | B"},
                   {}},
        // Tags an editor left in text without "[html]": HTML's own elements and comments
        // go, as a platform shows them; other "<...>" stays text.
        ImportCase{"TagsWithoutTheHtmlMark",
                   "What does <i>Bounce</i> mean?<div id=\"gtx-trans\" style=\"position: absolute\"></div>{\n"
                   "=<!--StartFragment-->rebondir\n~sauter &amp; courir\n~tomber<br>\n}\n\n"
                   "Which is a type: List<T> or a < b? {=List<T> ~a < b}\n",
                   {"1: What does Bounce mean? | rebondir | sauter & courir | tomber |  | A",
                    "7: Which is a type: List<T> or a < b? | List<T> | a < b |  |  | A"},
                   {}},
        // An "=" inside an answer's text starts an answer of its own: where it leaves
        // the answers right all the same, a note says where it is.
        ImportCase{"EqualsInsideAnAnswerNoted", "Which one holds? {\n~2+2=4\n~2+2 is 5\n}\n",
                   {"1: Which one holds? | 2+2 | 4 | 2+2 is 5 |  | B"},
                   {"1: the \"=\" on line 2, column 5 (\"~2+2=4\") starts an answer of its own; write it as \"\\=\" if "
                    "it belongs to the text"}},

        // ---- skipped ----
        // An "=" inside an answer's text makes too many answers, or too many right
        // ones: the message says where it is and what to write.
        ImportCase{"EqualsInsideAnAnswerMakesFive",
                   "// from a teacher's bank\nSolve for x. {\n  ~x = 2\n  ~x=3\n  =x = 4\n}\n", {},
                   {"2: 6 answers, more than four (the \"=\" on line 3, column 6 (\"~x = 2\") starts an answer of its "
                    "own; write it as \"\\=\" if it belongs to the text): skipped"}},
        ImportCase{"EqualsInsideAnAnswerMakesTwoRight", "Q? {=a ~b ~c=d}\n", {},
                   {"1: 2 right answers (A and D), not one (the \"=\" on line 1, column 13 (\"Q? {=a ~b ~c=d}\") "
                    "starts an answer of its own; write it as \"\\=\" if it belongs to the text): skipped"}},
        ImportCase{"TrueFalse", "Grant is buried in Grant's tomb.{FALSE}\n\nThe sun rises in the east.{T#yes#no}\n", {},
                   {"1: a true/false question, not multiple choice: skipped",
                    "3: a true/false question, not multiple choice: skipped"}},
        ImportCase{"ShortAnswer", "Two plus two equals {=four =4}.\n", {},
                   {"1: a short-answer question, not multiple choice: skipped"}},
        ImportCase{"Matching", "Match them. {\n =Canada -> Ottawa\n =Italy -> Rome\n}\n", {},
                   {"1: a matching question, not multiple choice: skipped"}},
        ImportCase{"Numerical", "When was Grant born?{#1822:1}\n", {},
                   {"1: a numerical question, not multiple choice: skipped"}},
        ImportCase{"Essay", "Write about your summer.{}\n", {}, {"1: an essay question, not multiple choice: skipped"}},
        ImportCase{"Description", "Questions on the solar system follow.\n\nQ?{=a ~b}\n", {"3: Q? | a | b |  |  | A"},
                   {"1: text without answers in braces (a description), not a question: skipped"}},
        ImportCase{"BraceNeverClosed", "First line\nQ? {=a ~b\n", {}, {"2: its \"{\" is never closed: skipped"}},
        ImportCase{"TitleNeverClosed", "::Title Q? {=a ~b}\n", {}, {"1: its title's \"::\" is never closed: skipped"}},
        ImportCase{"TwoSetsOfBraces", "A {=a ~b} and B {=c ~d}\n", {},
                   {"1: more than one set of answers in braces: skipped"}},
        ImportCase{"TextBeforeTheFirstAnswer", "Q? {\nmaybe\n=a ~b}\n", {},
                   {"2: text before the first \"=\" or \"~\" in its braces: skipped"}},
        ImportCase{"OnlyPartOfTheMarks", "Pick two {~%50%a ~%50%b ~%-50%c}\n", {},
                   {"1: answers worth part of the marks and none worth all (several right answers): skipped"}},
        ImportCase{"SeveralRight", "Q? {=a =b ~c}\n", {}, {"1: 2 right answers (A and B), not one: skipped"}},
        ImportCase{"NoRight", "Q? {~a ~b}\n", {}, {"1: no right answer: skipped"}},
        ImportCase{"FiveAnswers", "Q? {=a ~b ~c ~d ~e}\n", {}, {"1: 5 answers, more than four: skipped"}}),
    [](const auto& p) { return std::string(p.param.name); });

// A question of a million answers is skipped without keeping them: the reader keeps
// the text of five, and counts the rest.
TEST(GiftReader, KeepsTheTextOfFiveAnswersAndCountsTheRest) {
  // A million " ~b" between "=a" and " =c" make 1,000,002 answers, with the right ones at
  // zero-based positions 0 and 1,000,001.
  std::string text = "Q? {=a";
  for (int i = 0; i < 1'000'000; ++i) text += " ~b";
  text += " =c}\n";
  // Even with a million answers the text is one question, read from its "{" to its one "}".
  const ReadResult read = ReadGift(text);
  ASSERT_EQ(read.questions.size(), 1u);
  const ReadQuestion& q = read.questions[0];
  // Only the first five answer texts are kept, enough for MakeRecord to see more than four, while
  // answerCount and rightCount count every answer read.
  EXPECT_EQ(q.answers, (std::vector<std::string>{"a", "b", "b", "b", "b"}));
  EXPECT_EQ(q.answerCount, 1'000'002);
  // right holds the index of each right answer however far into the list it lies, not a letter.
  EXPECT_EQ(q.right, (std::vector<int>{0, 1'000'001}));
  EXPECT_EQ(q.rightCount, 2);
  // With two right answers as well, only the count over four is named in the message.
  EXPECT_EQ(MakeRecord(q).skipped, "1000002 answers, more than four: skipped");
}

TEST(PlainFromHtml, TagsReferencesAndBlanks) {
  // A closing and an opening paragraph tag become one blank between their texts, and a numeric
  // reference becomes its character.
  EXPECT_EQ(PlainFromHtml("<p>a</p><p>b&#8217;s</p>"), "a b’s");
  // Anything that does not form a known reference or a closed tag, including reference zero and a
  // hex reference without hex digits, is kept as it was written.
  EXPECT_EQ(PlainFromHtml("x &unknown; &#0; &#xZZ; <unclosed"), "x &unknown; &#0; &#xZZ; <unclosed");
  // Runs of blanks, tabs and line breaks fold to one blank, and those at either end go.
  EXPECT_EQ(PlainFromHtml("  two   blanks\n\tand more  "), "two blanks and more");
}

}  // namespace
}  // namespace check::exchange
