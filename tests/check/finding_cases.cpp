/*
 * Builds the expected findings of the check over a quiz folder. Each FindingCase pairs changes to
 * the clean folder with the lines the check must print, its status, and the question files it
 * names as still empty. Settings and RussianQuestions make file texts for the table. PrintedLines
 * adds the note on empty topics just before the closing count, the last line of every case here,
 * giving the full printout a case expects. FindingCases builds the table once and returns the same
 * vector on each call.
 */
#include "tests/check/finding_cases.h"

namespace check_testing {

// Settings text built from CleanSettingsLines, sixteen lines (SettingsCrAlone counts 16 line
// ends), with chosen lines replaced. Line numbers count from 1 as the findings do, so {{2,
// "MATH"}} names MATH as topic 2 as well as topic 1.
std::string Settings(const std::vector<std::pair<int, std::string>>& replaced, const char* end) {
  // A copy, so the clean lines themselves stay as they are for the next case.
  std::vector<std::string> lines = CleanSettingsLines();
  // Each line number must lie in 1 to 16, so the text can be changed here but not lengthened.
  // Cases that need more lines append to the result, as SettingsExtraLines does.
  for (const auto& [line, text] : replaced) lines[static_cast<std::size_t>(line - 1)] = text;
  std::string s;
  // Every line, the last one too, is followed by end. SettingsCrAlone, passing "\r", thus gets 16
  // CR line ends and no LF at all.
  for (const auto& l : lines) s += l + end;
  return s;
}

const std::string kQuestion = "What is 7 x 8?\r\n54\r\n56\r\n58\r\n64\r\n";

// Returns the case's lines with the note on empty topics placed before the count of findings,
// which stays last. The note is left out when emptyTopics is "" or no lines are expected.
// emptyTopics must not be null, as it is read before being tested.
std::vector<std::string> PrintedLines(const FindingCase& c) {
  std::vector<std::string> lines = c.lines;
  if (*c.emptyTopics != '\0' && !lines.empty()) {
    // lines.end() - 1 is the last line, so the note goes just in front of it. For
    // EditorSavedLowerCaseNamesAndATopicNamedTwice the printout becomes the note on BLANK3.DAT to
    // BLANK6.DAT, then "No findings in 6 files.".
    lines.insert(lines.end() - 1, std::string("Note: no questions yet in ") + c.emptyTopics +
                                      ": choosing these topics in the menu shows \"THIS FILE MUST BE EDITED FIRST\" "
                                      "(not a fault; write questions with EDIT, or add them with torva --import FILE "
                                      "TOPIC)");
  }
  // A copy is returned; the case keeps its own lines unchanged.
  return lines;
}

// Questions in Russian: 63 bytes and 39 characters each (line ends included).
std::string RussianQuestions(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "Что такое?\r\nаааа\r\nбббб\r\nвввв\r\nгггг\r\nA\r\n";
  return s;
}

// Built once, on the first call, as a function-local static. Each FindingCase gives a name, the
// changes to the clean folder, the printed lines, the status, and, when given, the empty topics'
// file names, "" for none.
const std::vector<FindingCase>& FindingCases() {
  // The status is 0 when only notes are printed and 1 when any finding is. In SettingsLfLineEnds,
  // "MATH\nHIST\n" is one line of 10 characters, cut to 6, "MATH◙H". LongAnswerBrokenInsideWords
  // has 100 + 1 + 100 + 1 + 40 = 242 characters. A 255-character prompt from column -86 hides
  // columns -86 to 0 (87 characters), shows the next 80 and leaves 88. "old notes\r\n" after a
  // Ctrl-Z is 11 bytes.
  static const std::vector<FindingCase> cases = {
        FindingCase{"CleanFolder", {}, {"No findings in 7 files."}, 0},
        // A file the editor saved, a lower-case name on the disk, a topic named twice:
        // nothing to say.
        FindingCase{"EditorSavedLowerCaseNamesAndATopicNamedTwice",
                    {{"TORVA.CFG", std::nullopt},
                     {"torva.cfg", Settings({{2, "MATH"}})},
                     {"MATH.DAT", std::nullopt},
                     {"math.dat", kQuestion + "B\x1a"}},
                    {"No findings in 6 files."},
                    0, "BLANK3.DAT, BLANK4.DAT, BLANK5.DAT and BLANK6.DAT"},

        // ---- the settings file ----
        FindingCase{"SettingsLfLineEnds",
                    {{"TORVA.CFG", "MATH\nHIST\n"}},
                    {"TORVA.CFG:1: line ends in LF alone, not CR LF (2 such line ends): torva does not see them and "
                     "reads the lines they separate as one",
                     "TORVA.CFG:1: topic name 1 is 10 characters long, the most is 6: torva uses \"MATH◙H\" and its "
                     "question file MATH◙H.DAT",
                     "TORVA.CFG:1: the text ends after line 1 of 16: topic names 2 to 6, the edit word, the quit "
                     "word, the question heading, the answers heading, the answer prompt, the wrong-answer word, the "
                     "\"you typed\" label, the try-again prompt, the correct-answer word and the continue prompt "
                     "will be empty",
                     "TORVA.CFG:1: topic 1 (\"MATH◙H\"): its question file MATH◙H.DAT is missing: choosing it in the "
                     "menu shows \"THIS FILE MUST BE EDITED FIRST\", and the editor starts it empty",
                     "TORVA.CFG:2: topic 2 has no name: its menu entry is blank, and choosing it in the menu shows "
                     "\"THIS FILE MUST BE EDITED FIRST\" (there is no question file .DAT)",
                     "5 findings in 1 of 1 file."},
                    1, ""},
        FindingCase{"SettingsCrAlone",
                    {{"TORVA.CFG", Settings({}, "\r")}},
                    {"TORVA.CFG:1: line ends in CR alone, not CR LF (16 such line ends): torva reads them as line "
                     "ends, but most text editors do not",
                     "1 finding in 1 of 7 files."},
                    1},
        // A UTF-8 file is read as UTF-8: nothing to say about its encoding.
        // With a few characters past ASCII only, the reading is noted (not a fault).
        FindingCase{"SettingsUtf8",
                    {{"TORVA.CFG", Settings({{13, "Vous avez tapé : "}})}},
                    {"TORVA.CFG:13: Note: read as UTF-8 on the evidence of 1 character (\"é\"), which in code page "
                     "437 would be \"├⌐\"; if the file was written in code page 437, torva --fix --encoding cp437 "
                     "TORVA.CFG keeps that reading",
                     "No findings in 7 files."},
                    0},
        FindingCase{"SettingsNameTooLong",
                    {{"TORVA.CFG", Settings({{2, "Biology"}})}, {"HIST.DAT", std::nullopt}, {"BIOLOG.DAT", ""}},
                    {"TORVA.CFG:2: topic name 2 is 7 characters long, the most is 6: torva uses \"Biolog\" and its "
                     "question file Biolog.DAT",
                     "1 finding in 1 of 7 files."},
                    1, "BIOLOG.DAT, BLANK3.DAT, BLANK4.DAT, BLANK5.DAT and BLANK6.DAT"},
        FindingCase{"SettingsWordTooLong",
                    {{"TORVA.CFG", Settings({{7, "EDITION"}})}},
                    {"TORVA.CFG:7: edit word is 7 characters long, the most is 6: torva uses \"EDITIO\"",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"SettingsPromptTooLong",
                    {{"TORVA.CFG", Settings({{11, std::string(300, 'x')}})}},
                    {"TORVA.CFG:11: answer prompt is 300 characters long, the most is 255: torva drops the last 45",
                     "TORVA.CFG:11: answer prompt is 255 characters long, wider than the screen's 80 columns: the "
                     "quiz centres it from column -86, so its first 87 characters are not shown, and its last 88 run "
                     "on into rows 16 to 17",
                     "2 findings in 1 of 7 files."},
                    1},
        FindingCase{"SettingsShort",
                    {{"TORVA.CFG", CrLf({"MATH", "HIST", "BLANK3", "BLANK4", "BLANK5", "BLANK6", "EDIT", "QUIT",
                                         "QUESTION", "ANSWERS", "Please Enter the Correct Answer: ", "WRONG",
                                         "You Typed: ", "Press <ENTER> to try again"})}},
                    {"TORVA.CFG:14: the text ends after line 14 of 16: the correct-answer word and the continue "
                     "prompt will be empty",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"SettingsEmpty",
                    {{"TORVA.CFG", ""}},
                    {"TORVA.CFG:1: the file has no text: every topic name, menu word and quiz text will be empty",
                     "TORVA.CFG:1: topic 1 has no name: its menu entry is blank, and choosing it in the menu shows "
                     "\"THIS FILE MUST BE EDITED FIRST\" (there is no question file .DAT)",
                     "2 findings in 1 of 1 file."},
                    1, ""},
        FindingCase{"SettingsExtraLines",
                    {{"TORVA.CFG", Settings({}) + "PHYSICS\r\n\r\n"}},
                    {"TORVA.CFG:17: 2 more lines after line 16: torva ignores them", "1 finding in 1 of 7 files."},
                    1},
        // Blank lines after the sixteenth change nothing worth saying.
        FindingCase{"SettingsTrailingBlankLine", {{"TORVA.CFG", Settings({}) + "\r\n"}}, {"No findings in 7 files."}, 0},
        FindingCase{"SettingsTextAfterCtrlZ",
                    {{"TORVA.CFG", Settings({}) + "\x1aold notes\r\n"}},
                    {"TORVA.CFG:17: 11 bytes after the Ctrl-Z (end-of-text mark): torva never reads them",
                     "1 finding in 1 of 7 files."},
                    1},

        // ---- the topic files as the settings name them ----
        FindingCase{"TopicFileMissing",
                    {{"HIST.DAT", std::nullopt}},
                    {"TORVA.CFG:2: topic 2 (\"HIST\"): its question file HIST.DAT is missing: choosing it in the "
                     "menu shows \"THIS FILE MUST BE EDITED FIRST\", and the editor starts it empty",
                     "1 finding in 1 of 6 files."},
                    1, "BLANK3.DAT, BLANK4.DAT, BLANK5.DAT and BLANK6.DAT"},
        FindingCase{"TopicFileIsAFolder",
                    {{"HIST.DAT", std::nullopt}, {"HIST.DAT/", ""}},
                    {"TORVA.CFG:2: topic 2 (\"HIST\"): its question file HIST.DAT is a folder, not a file: choosing "
                     "it in the menu stops torva with run-time error 005",
                     "1 finding in 1 of 6 files."},
                    1, "BLANK3.DAT, BLANK4.DAT, BLANK5.DAT and BLANK6.DAT"},
        FindingCase{"TopicNameWithSlash",
                    {{"TORVA.CFG", Settings({{2, "A/B"}})}},
                    {"TORVA.CFG:2: topic 2 (\"A/B\") holds a \"/\": torva cannot open a question file by that name, "
                     "so choosing it in the menu stops torva with run-time error 003",
                     "1 finding in 1 of 6 files."},
                    1, "BLANK3.DAT, BLANK4.DAT, BLANK5.DAT and BLANK6.DAT"},
        FindingCase{"TopicNameWithANulByte",
                    {{"TORVA.CFG", Settings({{2, std::string("A\0B", 3)}})}},
                    {"TORVA.CFG:2: topic 2 (\"A B\") holds a NUL byte: torva cannot open a question file by that "
                     "name, so choosing it in the menu stops torva with run-time error 003",
                     "1 finding in 1 of 6 files."},
                    1, "BLANK3.DAT, BLANK4.DAT, BLANK5.DAT and BLANK6.DAT"},

        // ---- what the screen cannot show whole ----
        // A long answer is shown whole; one whose words are too long for its rows is
        // broken inside them.
        FindingCase{"LongAnswerShownWhole",
                    {{"MATH.DAT", "What is 7 x 8?\r\n54\r\n" + std::string(20, 'x') + " fifty-six, which is seven " +
                                      "times eight\r\n58\r\n64\r\nB\r\n"}},
                    {"No findings in 7 files."},
                    0},
        FindingCase{"LongAnswerBrokenInsideWords",
                    {{"MATH.DAT", "What is 7 x 8?\r\n54\r\n" + std::string(100, 'x') + " " + std::string(100, 'y') +
                                      " " + std::string(40, 'z') + "\r\n58\r\n64\r\nB\r\n"}},
                    {"MATH.DAT:3: answer B is 242 characters long, with words too long to break between: the quiz "
                     "shows it whole on 4 rows, but broken inside words",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"HeadingWiderThanTheScreen",
                    {{"TORVA.CFG", Settings({{9, std::string(45, 'Q') + std::string(45, 'R')}})}},
                    {"TORVA.CFG:9: question heading is 90 characters long, wider than the screen's 80 columns: the "
                     "quiz centres it from column -4, so its first 5 characters are not shown, and its last 5 run on "
                     "into row 4",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"PromptAtTheFootWiderThanTheScreen",
                    {{"TORVA.CFG", Settings({{14, "Press <ENTER> " + std::string(86, '-')}})}},
                    {"TORVA.CFG:14: try-again prompt is 100 characters long, wider than the screen's 80 columns: the "
                     "quiz centres it from column -9, so its first 10 characters are not shown, nor its last 10, past "
                     "the end of the screen",
                     "1 finding in 1 of 7 files."},
                    1},

        // ---- other quiz formats ----
        FindingCase{"Csv",
                    {{"MATH.DAT", "What is 7 x 8?,54,56,58,64,B\nWhat is 2 + 2?,3,4,5,6,B\n"}},
                    {"MATH.DAT:1: looks like a CSV file (fields separated by \",\"), not questions of six lines each: "
                     "the quiz would take its lines one by one for questions, answers and letters; retype it six lines "
                     "a question, or give it another name (such as math.csv) and add its questions to the topic with "
                     "torva --import math.csv MATH",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"Aiken",
                    {{"MATH.DAT", "What is 7 x 8?\nA. 54\nB. 56\nC. 58\nD. 64\nANSWER: B\n"}},
                    {"MATH.DAT:1: looks like an Aiken file (options as \"A.\" and an \"ANSWER:\" line), not questions "
                     "of six lines each: the quiz would take its lines one by one for questions, answers and letters; "
                     "retype it six lines a question, or give it another name (such as math.txt) and add its questions "
                     "to the topic with torva --import math.txt MATH",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"Gift",
                    {{"MATH.DAT", "::Product:: What is 7 x 8? {~54 =56 ~58 ~64}\n"}},
                    {"MATH.DAT:1: looks like a GIFT file (questions titled with \"::\"), not questions of six lines "
                     "each: the quiz would take its lines one by one for questions, answers and letters; retype it "
                     "six lines a question, or give it another name (such as math.txt) and add its questions to the "
                     "topic with torva --import math.txt MATH",
                     "1 finding in 1 of 7 files."},
                    1},

        // ---- French written in a UTF-8 editor ----
        FindingCase{"FrenchUtf8WithByteOrderMark",
                    {{"MATH.DAT", "\xEF\xBB\xBFQuel mot s’écrit avec « œ » ?\r\ncœur\r\ncoeur\r\ncour\r\n"
                                  "chœur – chœurs\r\nA\r\n"}},
                    {"No findings in 7 files."},
                    0},

        // ---- inside a topic file ----
        FindingCase{"TopicLfLineEnds",
                    {{"MATH.DAT", "What is 7 x 8?\n54\n56\n58\n64\nB\n"}},
                    {"MATH.DAT:1: line ends in LF alone, not CR LF (6 such line ends): the quiz and the editor do not "
                     "see them and read the lines they separate as one",
                     "MATH.DAT:1: the last question has only 1 of its 6 lines: the quiz shows the rest empty, and "
                     "only Enter alone (an empty answer) counts as right",
                     "2 findings in 1 of 7 files."},
                    1},
        FindingCase{"TopicCrAlone",
                    {{"MATH.DAT", "What is 7 x 8?\r54\r\n56\r\n58\r\n64\r\nB\r\n"}},
                    {"MATH.DAT:1: line ends in CR alone, not CR LF (1 such line end): the quiz reads two lines there, "
                     "but the editor shows one line with the CR in it",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"TopicUtf8",
                    {{"MATH.DAT", "Quel est l'élément 8 ?\r\nO\r\nN\r\nC\r\nH\r\na\r\n"}},
                    {"MATH.DAT:6: answer letter \"a\" is lower case: the quiz takes A and a as right all the same (it "
                     "compares answers upper-cased); --fix makes it \"A\"",
                     "MATH.DAT:1: Note: read as UTF-8 on the evidence of 2 characters (the first \"é\"), which in "
                     "code page 437 would be \"├⌐\"; if the file was written in code page 437, torva --fix --encoding "
                     "cp437 MATH.DAT keeps that reading",
                     "1 finding in 1 of 7 files."},
                    1},
        // UTF-8 pasted into a code page 437 file: shown as code page 437 reads its bytes.
        FindingCase{"Utf8PastedIntoCp437",
                    {{"MATH.DAT", "Caf\x82 or tea?\r\nCaf\x82\r\nTea\r\nL\xE2\x80\x99" "eau\r\nMilk\r\nA\r\n"}},
                    {"MATH.DAT:4: holds 1 UTF-8 character (\"’\") in a file otherwise in code page 437: torva reads it "
                     "as code page 437 and shows \"ΓÇÖ\"; --fix writes the whole file in UTF-8, keeping every "
                     "character",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"TopicUtf8WithoutCodePage437Form",
                    {{"MATH.DAT", "Was kostet es?\r\n5 €\r\n6 €\r\n7 £\r\n8 £\r\nЖ\r\n"}},
                    {"MATH.DAT:6: answer letter \"Ж\" is not one of A, B, C, D: only typing \"Ж\" counts as right",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"TopicByteOrderMark",
                    {{"MATH.DAT", "\xEF\xBB\xBF" + kQuestion + "B\r\n"}},
                    {"No findings in 7 files."},
                    0},
        FindingCase{"RecordCutShort",
                    {{"MATH.DAT", kQuestion + "B\r\nWhat is 2 + 2?\r\n3\r\n4\r\n"}},
                    {"MATH.DAT:7: the last question has only 3 of its 6 lines: the quiz shows the rest empty, and "
                     "only Enter alone (an empty answer) counts as right",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"BlankLineAfterTheLastQuestion",
                    {{"MATH.DAT", kQuestion + "B\r\n\r\n"}},
                    {"MATH.DAT:7: a blank line after the last question: the quiz asks one more question with every "
                     "text empty, and only Enter alone answers it",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"LetterLowerCase",
                    {{"MATH.DAT", kQuestion + "b\r\n"}},
                    {"MATH.DAT:6: answer letter \"b\" is lower case: the quiz takes B and b as right all the same (it "
                     "compares answers upper-cased); --fix makes it \"B\"",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"LetterNotAToD",
                    {{"MATH.DAT", kQuestion + "E\r\n"}},
                    {"MATH.DAT:6: answer letter \"E\" is not one of A, B, C, D: only typing \"E\" counts as right (in "
                     "upper or lower case)",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"LetterInMixedCase",
                    {{"MATH.DAT", kQuestion + "Bb\r\n"}},
                    {"MATH.DAT:6: answer letter \"Bb\" is not one of A, B, C, D: only typing \"BB\" counts as right "
                     "(in upper or lower case)",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"LetterNothingCanMatch",
                    {{"MATH.DAT", kQuestion + "B\t\r\n"}},
                    {"MATH.DAT:6: answer letter \"B○\" is not one of A, B, C, D: no typed answer can match it (a "
                     "typed line holds no control codes and at most 126 characters): only Esc leaves the question",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"LetterEmpty",
                    {{"MATH.DAT", kQuestion + "\r\n"}},
                    {"MATH.DAT:6: answer letter line is empty: only Enter alone (an empty answer) counts as right",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"EmptyQuestionAndAnswer",
                    {{"MATH.DAT", kQuestion + "B\r\n\r\n\r\nyes\r\nno\r\nmaybe\r\nC\r\n"}},
                    {"MATH.DAT:7: question is empty: the quiz shows no question",
                     "MATH.DAT:8: answer A is empty: the quiz shows nothing after \"A:\"", "2 findings in 1 of 7 files."},
                    1},
        FindingCase{"FirstLineEmpty",
                    {{"MATH.DAT", "\r\n" + kQuestion + "B\r\n"}},
                    {"MATH.DAT:1: the first line is empty: the quiz takes this topic for one without questions, "
                     "although line 2 holds text",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"TopicTextAfterCtrlZ",
                    {{"MATH.DAT", kQuestion + "B\x1a" + "Q2\r\n"}},
                    {"MATH.DAT:6: 4 bytes after the Ctrl-Z (end-of-text mark): the quiz and the editor never read "
                     "them, and the editor's next save drops them",
                     "1 finding in 1 of 7 files."},
                    1},
        FindingCase{"TopicLineTooLong",
                    {{"MATH.DAT", std::string(300, 'q') + "\r\n54\r\n56\r\n58\r\n64\r\nB\r\n"}},
                    {"MATH.DAT:1: line is 300 characters long, the most is 255: the quiz drops the last 45",
                     "MATH.DAT:1: question is 255 characters long, with words too long to break between: the quiz "
                     "shows it whole on 4 rows, but broken inside words",
                     "2 findings in 1 of 7 files."},
                    1},
        FindingCase{"TopicTooLargeForTheEditor",
                    {{"MATH.DAT", [] {
                        // Whole questions of 35 bytes are added until 15000 is reached. 428 make
                        // 14980, so a 429th gives 15015, the size the finding reports, 18 over the
                        // editor's 14997.
                        std::string s;
                        while (s.size() < 15000) s += kQuestion + "B\r\n";
                        // The lambda is called at once, so the case holds the finished text, not a
                        // function.
                        return s;
                      }()}},
                    {"MATH.DAT:1: is 15015 bytes long, more than the 14997 the editor can load: the editor refuses "
                     "it (\"File too large to edit\"); the quiz still reads it",
                     "1 finding in 1 of 7 files."},
                    1},
        // A UTF-8 file is measured as the editor measures it: in characters (a wide one
        // two), not bytes.
        FindingCase{"Utf8TopicOfMoreBytesThanTheEditorsRoom",
                    {{"MATH.DAT", RussianQuestions(300)}},
                    {"No findings in 7 files."},
                    0},
        FindingCase{"Utf8TopicTooLargeForTheEditor",
                    {{"MATH.DAT", RussianQuestions(400)}},
                    {"MATH.DAT:1: holds 15600 characters (a wide one counts as two), more than the 14997 the editor "
                     "can load: the editor refuses it (\"File too large to edit\"); the quiz still reads it",
                     "1 finding in 1 of 7 files."},
                    1},
  };
  // A reference to the static, which lives to the program's end, so callers may keep it.
  return cases;
}

}  // namespace check_testing
