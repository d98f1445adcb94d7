// Spreadsheets saved as CSV: header rows in English and in the folder's own words, a
// quiz game's template, separators, quoting, and the ways a right answer is written;
// every reason a row is skipped, with its line.
#include <gtest/gtest.h>

#include "check/exchange/csv_reader.h"
#include "check/exchange/csv_table.h"
#include "tests/check/import_cases.h"

namespace check::exchange {
namespace {

// Each value is an ImportCase from import_cases.h. It holds a name, the file's text, the questions
// expected as "line: question | A | B | C | D | letter", and the report lines expected, each
// starting with the line it concerns. A few cases add more fields, such as the folder's own
// headings in TheFoldersOwnHeadings. The test lists each question by the line its row starts on,
// so an expected line number pins both the reading and the numbering.
class CsvImport : public ::testing::TestWithParam<ImportCase> {};

// ExpectImport does all the comparing; this test only hands it the case and names the format as
// CSV.
TEST_P(CsvImport, QuestionsAndReport) { ExpectImport(GetParam(), Format::Csv); }

const std::string kHeader = "Question,A,B,C,D,Correct\n";

INSTANTIATE_TEST_SUITE_P(
    Check, CsvImport,
    ::testing::Values(
        // ---- taken ----
        ImportCase{"EnglishHeaderAndLetters", "Question,Answer A,Answer B,Answer C,Answer D,Correct\nWhat is 7 x 8?,54,56,58,64,B\n",
                   {"2: What is 7 x 8? | 54 | 56 | 58 | 64 | B"},
                   {}},
        ImportCase{"SpreadsheetWithMarkSemicolonsAndQuotedCommas",
                   "\xEF\xBB\xBFQuestion;A;B;C;D;Answer\r\n\"Paris, Rome or Oslo: which is in Italy?\";Paris;Rome;Oslo;"
                   "\"Bonn, Germany\";B\r\n",
                   {"2: Paris, Rome or Oslo: which is in Italy? | Paris | Rome | Oslo | Bonn, Germany | B"},
                   {}},
        ImportCase{"NoHeaderTabsLettersAndNumbers", "What is 7 x 8?\t54\t56\t58\t64\tB\nWhich is prime?\t21\t27\t29\t33\t3\n",
                   {"1: What is 7 x 8? | 54 | 56 | 58 | 64 | B", "2: Which is prime? | 21 | 27 | 29 | 33 | C"},
                   {}},
        ImportCase{"RightAsTextAsLowerCaseLetterAndWithABracket",
                   "Question,Option 1,Option 2,Option 3,Option 4,Right answer\nCapital of Italy?,Paris,Rome,Oslo,Bonn,rome\n"
                   "2 + 2?,3,4,5,6,b\n3 + 3?,5,6,7,8,B)\n",
                   {"2: Capital of Italy? | Paris | Rome | Oslo | Bonn | B", "3: 2 + 2? | 3 | 4 | 5 | 6 | B",
                    "4: 3 + 3? | 5 | 6 | 7 | 8 | B"},
                   {}},
        ImportCase{"LineEndsAndQuotesInsideCells",
                   "\"Which \"\"word\"\"\nis here?\",a,\"b\r\n  c\",x,y,A\n",
                   {"1: Which \"word\" is here? | a | b c | x | y | A"},
                   {}},
        ImportCase{"TwoAnswersEmptyColumnsAndEmptyRows", kHeader + ",,,,,\nThe sun is a star.,True,False,,,A\n\n",
                   {"3: The sun is a star. | True | False |  |  | A"},
                   {}},
        ImportCase{"QuizGameTemplate",
                   "Quiz template,,,,,,\nAdd your questions below,,,,,,\n,,,,,,\n"
                   "Question - max 120 characters,Answer 1 - max 75 characters,Answer 2 - max 75 characters,"
                   "Answer 3 - max 75 characters,Answer 4 - max 75 characters,Time limit (sec),"
                   "Correct answer(s) - choose at least one\nWhat is 7 x 8?,54,56,58,64,20,2\n",
                   {"5: What is 7 x 8? | 54 | 56 | 58 | 64 | B"},
                   {"1: lines 1 to 2, above the header row on line 4, are not read"}},
        // The templates of quiz games and forms, by their headers.
        ImportCase{"QuizGameSheet",
                   ",Question,Answer1,Answer2,Answer3,Answer4,Time,Correct\n1,What is 7 x 8?,54,56,58,64,20,2\n"
                   "2,Which are even?,1,2,3,4,20,\"2,4\"\n",
                   {"2: What is 7 x 8? | 54 | 56 | 58 | 64 | B"},
                   {"3: 2 right answers (B and D), not one: skipped"}},
        ImportCase{"QuizGameImportTemplate",
                   "\"Quiz Game\nImport Template\",,,,,,,\nQuestion #,Question Text,Answer 1,Answer 2,\"Answer 3\n(Optional)\","
                   "\"Answer 4\n(Optional)\",\"Time Limit (sec)\n(Max: 300 seconds)\",\"Correct Answer(s)\n(Only include "
                   "Answer #)\"\n1,What is 7 x 8?,54,56,58,64,20,2\n2,Is the sun a star?,Yes,No,,,20,1\n",
                   {"8: What is 7 x 8? | 54 | 56 | 58 | 64 | B", "9: Is the sun a star? | Yes | No |  |  | A"},
                   {"1: line 1, above the header row on line 3, is not read"}},
        ImportCase{"QuizSheetWithTypesAndExplanations",
                   "Question Text,Question Type,Option 1,Option 2,Option 3,Option 4,Option 5,Correct Answer,"
                   "Time in seconds,Image Link,Answer explanation\n"
                   "Capital of Peru?,Multiple Choice,Quito,Lima,Cusco,,,2,30,,Lima is on the coast\n"
                   "Your favourite colour?,Poll,Red,Blue,,,,,30,,\n",
                   {"2: Capital of Peru? | Quito | Lima | Cusco |  | B"},
                   {"3: a \"Poll\" question, not multiple choice: skipped"}},
        ImportCase{"FormsQuizExport",
                   "Question,Question Type,Option 1,Option 2,Option 3,Option 4,Correct Answer,Points\n"
                   "Capital of Peru?,MULTIPLE_CHOICE,Lima,Quito,Cusco,Bogota,Lima,1\n"
                   "Largest ocean?,Dropdown,Atlantic,Pacific,Indian,,Pacific,1\n"
                   "Pick two primes,CHECKBOX,2,3,4,6,\"2,3\",2\nName a planet,SHORT_ANSWER,,,,,Mars,1\n",
                   {"2: Capital of Peru? | Lima | Quito | Cusco | Bogota | A",
                    "3: Largest ocean? | Atlantic | Pacific | Indian |  | B"},
                   {"4: a \"CHECKBOX\" question, not multiple choice: skipped",
                    "5: a \"SHORT_ANSWER\" question, not multiple choice: skipped"}},
        ImportCase{"AnswersNumberedAndTheRightOnesText",
                   "Question,Answer1,Answer2,Answer3,Answer4,Correct Answer\nCapital of Peru?,Quito,Lima,Cusco,Bogota,Lima\n",
                   {"2: Capital of Peru? | Quito | Lima | Cusco | Bogota | B"},
                   {}},
        ImportCase{"OptionsAndTheRightOnesNumber",
                   "Question,Option 1,Option 2,Option 3,Option 4,Correct Option\nQ?,a,b,c,d,3\n"
                   "R?,e,f,g,h,Option 4\n",
                   {"2: Q? | a | b | c | d | C"},
                   {"3: right answer \"Option 4\" in column F is no letter A to D, no number 1 to 4 and no answer's "
                    "text: skipped"}},
        // A header of names torva does not know, over rows it can read in order.
        ImportCase{"HeaderOfOtherNames", "Frage;Antwort A;Antwort B;Antwort C;Antwort D;Richtig\nWie viel ist 7 x 8?;54;56;58;64;B\n",
                   {"2: Wie viel ist 7 x 8? | 54 | 56 | 58 | 64 | B"},
                   {"1: not read as a question: the row \"Frage\", \"Antwort A\", \"Antwort B\", \"Antwort C\", "
                    "\"Antwort D\", \"Richtig\" looks like a header, but not one torva knows; the columns are read in "
                    "order as the question, its answers and the right answer"}},
        // A sheet not understood: one message with the header seen, not one a row.
        ImportCase{"SheetNotUnderstood",
                   "Nr,Frage,Antwort1,Antwort2,Antwort3,Antwort4,Zeit,Richtig\n1,Q?,a,b,c,d,20,2\n2,R?,e,f,g,h,20,3\n"
                   "3,S?,i,j,k,l,20,1\n",
                   {},
                   {"1: no header row torva knows (the first row: \"Nr\", \"Frage\", \"Antwort1\", \"Antwort2\", "
                    "\"Antwort3\", \"Antwort4\", \"Zeit\", \"Richtig\"); name the columns Question, A, B, C, D and "
                    "Correct (or Answer 1 to Answer 4, Option 1 to Option 4, Correct Answer), the right answer as a "
                    "letter, a number or the answer's text, and import the file again",
                    "2: lines 2 to 4 (3 rows) are not read without such a header; the first: 6 answers, more than four: "
                    "skipped"},
                   {},
                   3},
        ImportCase{"TheFoldersOwnHeadings", "Frage;Antwort A;Antwort B;Antwort C;Antwort D;Richtig\nWie viel ist 7 x 8?;54;56;58;64;B\n",
                   {"2: Wie viel ist 7 x 8? | 54 | 56 | 58 | 64 | B"},
                   {},
                   {{"FRAGE"}, {"ANTWORTEN"}, {"RICHTIG"}}},
        ImportCase{"HeadingOfTheQuestionUnknown", "Item,A,B,C,D,Answer\nQ?,1,2,3,4,D\n", {"2: Q? | 1 | 2 | 3 | 4 | D"}, {}},
        ImportCase{"QuestionTypes",
                   "Question Text,Question Type,Option 1,Option 2,Option 3,Option 4,Option 5,Correct Answer,Time in seconds\n"
                   "Q1?,Multiple Choice,a,b,c,d,,2,30\nQ2?,Checkbox,a,b,c,d,,\"1,3\",30\nQ3?,Multiple Choice,a,b,c,d,e,1,30\n",
                   {"2: Q1? | a | b | c | d | B"},
                   {"3: a \"Checkbox\" question, not multiple choice: skipped", "4: 5 answers, more than four: skipped"}},
        ImportCase{"FormulaGuardsAndSeparatorLine", "sep=;\nQuestion;A;B;C;D;Correct\n'=1+1?;'+2;'-2;''=x;'y;A\n",
                   {"3: =1+1? | +2 | -2 | '=x | 'y | A"},
                   {}},
        ImportCase{"TextsThatAreNumbersDecideForTheOthers",
                   kHeader + "2 x 6?,10,12,14,16,12\n1 + 1?,1,2,3,4,2\n3 - 1?,2,4,6,8,2\n",
                   {"2: 2 x 6? | 10 | 12 | 14 | 16 | B", "3: 1 + 1? | 1 | 2 | 3 | 4 | B", "4: 3 - 1? | 2 | 4 | 6 | 8 | A"},
                   {}},

        // ---- skipped ----
        ImportCase{"NoRightAnswer", kHeader + "Q?,a,b,c,d,\n", {}, {"2: no right answer (column F is empty): skipped"}},
        ImportCase{"RightNamesNoAnswer", kHeader + "Q?,a,b,c,d,E\n", {},
                   {"2: right answer \"E\" in column F names no answer (the row has 4): skipped"}},
        ImportCase{"RightIsNothingKnown", kHeader + "Q?,a,b,c,d,maybe\n", {},
                   {"2: right answer \"maybe\" in column F is no letter A to D, no number 1 to 4 and no answer's text: skipped"}},
        ImportCase{"SeveralRight", kHeader + "Q?,a,b,c,d,\"A, C\"\n", {},
                   {"2: 2 right answers (A and C), not one: skipped"}},
        ImportCase{"NumberOrText", kHeader + "Q1,10,12,14,16,12\nQ2,w,x,y,z,B\nQ3,2,4,6,8,2\n",
                   {"2: Q1 | 10 | 12 | 14 | 16 | B", "3: Q2 | w | x | y | z | B"},
                   {"4: right answer \"2\" in column F is both the number of answer B and the text of answer A: skipped"}},
        ImportCase{"TextOfTwoAnswers", kHeader + "Q?,Paris,Rome,Paris,Oslo,Paris\n", {},
                   {"2: right answer \"Paris\" in column F is the text of answers A and C: skipped"}},
        ImportCase{"QuoteNeverClosed", kHeader + "Q?,a,\"b,c,d,A\nQ2?,a,b,c,d,B\n", {},
                   {"2: a quote (\") on line 2 is never closed, so the rest of the file is one cell: skipped"}},
        // Rows that cannot be read without a header get one message, not one a row.
        ImportCase{"OnlyTwoColumns", "Q?,A\nR?,B\n", {},
                   {"1: no header row torva knows (the first row: \"Q?\", \"A\"); name the columns Question, A, B, C, "
                    "D and Correct (or Answer 1 to Answer 4, Option 1 to Option 4, Correct Answer), the right answer "
                    "as a letter, a number or the answer's text, and import the file again",
                    "1: lines 1 to 2 (2 rows) are not read without such a header; the first: only 2 columns (the "
                    "question, its answers and the right one were expected): skipped"},
                   {},
                   2},
        ImportCase{"NoRightColumn", "Question,A,B,C,D\nQ?,a,b,c,d\n", {},
                   {"2: no column for the right answer in the header row: skipped"}},
        ImportCase{"NoQuestionText", kHeader + ",a,b,c,d,A\n", {}, {"2: no question text: skipped"}}),
    [](const auto& p) { return std::string(p.param.name); });

// The separator is the one that cuts the rows alike; a first line "sep=X" names it.
TEST(CsvLayout, SeparatorTold) {
  // Both ',' and ';' cut each of these rows alike: ',' into three fields and ';' into two. The
  // comma, giving more fields, is the one expected.
  EXPECT_EQ(GuessCsvLayout("a,b;c,d\n1,2;3,4\n").separator, ',');
  // The mirror of the line above: ';' now gives three fields a row against the comma's two, so ';'
  // is expected.
  EXPECT_EQ(GuessCsvLayout("a;b,c;d\n1;2,3;4\n").separator, ';');
  // The comma occurs in the first row only, so it cuts the rows unalike; tabs cut both rows into
  // three fields.
  EXPECT_EQ(GuessCsvLayout("a\tb\tc, d\n1\t2\t3\n").separator, '\t');
  // A first line "sep=|" names the separator outright, even one that is no comma, semicolon or
  // tab.
  const CsvLayout named = GuessCsvLayout("sep=|\r\na|b|c\n");
  EXPECT_EQ(named.separator, '|');
  // skip counts the bytes of the named line with its line end: "sep=|\r\n" is 7 bytes, so the rows
  // start at byte 7.
  EXPECT_EQ(named.skip, 7u);
  EXPECT_EQ(SplitCsv("a|b|c\n", '|', named.firstLine).rows.at(0).line, 2);
}

}  // namespace
}  // namespace check::exchange
