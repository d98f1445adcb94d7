#include <gtest/gtest.h>

#include <filesystem>

#include "console/cp437.h"
#include "setup/topic_names.h"
#include "tests/setup/setup_fixture.h"

namespace {

using namespace setup_testing;

constexpr char kClear = '\f';
constexpr char kBell = '\a';

const std::vector<std::string> kDefaultLines = {
    "MATH", "BLANK2", "BLANK3", "BLANK4", "BLANK5", "BLANK6", "EDIT", "QUIT", "QUESTION", "ANSWERS",
    "Please Enter the Correct Answer: ", "WRONG", "You Typed: ", "Press <ENTER> to try again", "CORRECT",
    "Press <ESC> to exit or <ENTER> to continue"};

std::string CrLfFile(const std::vector<std::string>& lines) { return AsLines(lines); }

std::string Pad(std::string s, std::size_t w) {
  s.resize(std::max(w, s.size()), ' ');
  return s;
}

std::size_t Count(const std::string& hay, const std::string& needle) {
  std::size_t n = 0;
  for (auto p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
  return n;
}

class FirstTimeSetup : public SetupTest {
 protected:
  void AllDefaults() {
    Answer({"y", "math", "", "", "", "", ""});
    for (int i = 0; i < 10; ++i) Answer({"N"});
    Answer({""});
  }
};

// The whole dialogue as written: every text, bell and clear in order.
std::string ExpectedAllDefaultsTranscript() {
  std::string t;
  auto line = [&](const std::string& s) { t += s + "\r\n"; };
  auto rows = [&](const std::vector<std::string>& r) { t += AsLines(r); };

  t += kClear;
  for (const char* s : {"This is the configuration program for TORVA2.1 and", "any newer versions of TORVA.",
                        "It keeps any existing .DAT files from any previous",
                        "versions of TORVA: a topic whose question file is",
                        "there already keeps its questions.",
                        "If you have any problems with this configuration",
                        "just delete the \"TORVA.CFG\" file and start over."})
    line(Pad(s, 51));
  line("");
  for (const char* s : {"To make this program as Multi-Lingual as possible",
                        "please change the words to the word that means the", "same in YOUR language."})
    line(Pad(s, 50));
  line("");
  t += "Do you want to continue? [Y/N]";

  files::StudySettings settled;
  t += kClear;
  rows(ExpectedMenuBar(0, settled));
  line("");
  line("Please enter the name of the FIRST Topic of Study.");
  line("Maximum of 6 letters. DO NOT use any Spaces, Commas, Periods etc.");
  line("This Topic will be placed as indicated above on the MAIN MENU.");
  settled.topicNames[0] = "MATH";

  const char* ordinals[] = {"SECOND", "THIRD", "FOURTH", "FIFTH", "SIXTH"};
  for (int k = 2; k <= 6; ++k) {
    t += kClear;
    t += kBell;
    rows(ExpectedMenuBar(k - 1, settled));
    line("");
    line(std::string("Please enter the name of the ") + ordinals[k - 2] + " Topic of Study,");
    line("or Press <ENTER> to continue.");
    line("Maximum of 6 letters.");
    line("This Topic will be placed as indicated above on the MAIN MENU.");
    settled.topicNames[static_cast<std::size_t>(k - 1)] = "BLANK" + std::to_string(k);
  }
  for (int v : {6, 7}) {
    t += kClear;
    t += kBell;
    rows(ExpectedMenuBar(v, settled));
    line("");
    line(v == 6 ? "Default word is: \"EDIT\"" : "Default word is: \"QUIT\"");
    line("This will be placed as indicated above on the MAIN MENU.");
    t += "Do you want to change this? [Y/N] ";
    settled.editWord = "EDIT";
  }
  auto offer = [&](std::initializer_list<std::string> lines) {
    for (const auto& l : lines) line(l);
    t += "Do you want to change this? [Y/N] ";
  };
  auto question = [&] { t += std::string{kClear, kBell} + AsLines(ExpectedQuestionScreen()); };
  auto error = [&] { t += std::string{kClear, kBell} + AsLines(ExpectedErrorScreen()); };
  question();
  offer({"Default word is: \"QUESTION\""});
  question();
  offer({"Default word is: \"ANSWERS\""});
  question();
  offer({"Default command string is:", "\"Please Enter the Correct Answer: \""});
  error();
  offer({"Default word is: \"WRONG\""});
  error();
  offer({"Default string is: \"You Typed: \""});
  error();
  offer({"Default command string is: \"Press <ENTER> to try again\""});
  t += std::string{kClear, kBell};
  line("Following are some more prompts that appear in various parts");
  line("of the program.");
  line("");
  offer({"Default word is: \"CORRECT\""});
  t += std::string{kClear, kBell};
  offer({"Default command string is: ", "\"Press <ESC> to exit or <ENTER> to continue\""});

  t += kClear;
  line("");
  line("");
  t += kBell;
  line("Once you start TORVA, go to the EDITOR Section and");
  line("ADD IN YOUR QUESTIONS AND ANSWERS for each section");
  line("");
  t += "Press <ENTER> to leave tvset";
  return t;
}

TEST_F(FirstTimeSetup, AllDefaultsWritesTheFilesAndEveryTextBellAndClear) {
  AllDefaults();
  ASSERT_EQ(RunTvset(), 0);
  EXPECT_EQ(rb->PendingEvents(), 0u);

  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLfFile(kDefaultLines));  // CR LF after every line, no Ctrl-Z
  for (const char* f : {"MATH.DAT", "BLANK2.DAT", "BLANK3.DAT", "BLANK4.DAT", "BLANK5.DAT", "BLANK6.DAT"}) {
    EXPECT_TRUE(dir.Exists(f)) << f;
    EXPECT_EQ(dir.Get(f), "") << f;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 7);

  const std::string want = ExpectedAllDefaultsTranscript();
  EXPECT_EQ(rb->transcript, console::Cp437TextToUtf8(want));  // teletype text is UTF-8
  EXPECT_EQ(Bells(), static_cast<int>(Count(want, "\a")));

  // The closing screen stays as the program leaves it.
  EXPECT_EQ(ScreenRow(1), "");
  EXPECT_EQ(ScreenRow(3), "Once you start TORVA, go to the EDITOR Section and");
  EXPECT_EQ(ScreenRow(4), "ADD IN YOUR QUESTIONS AND ANSWERS for each section");
  EXPECT_EQ(ScreenRow(6), "Press <ENTER> to leave tvset");
}

// The prompt for settings line 11 sits under the question example: three rows, 22 to
// 24, for its two offer lines and the question.
TEST_F(FirstTimeSetup, AnswerPromptOfferUnderTheQuestionExample) {
  Answer({"y", "math", "", "", "", "", "", "N", "N", "N", "N"});
  ASSERT_EQ(RunTvset(), -1);
  const auto picture = ExpectedQuestionScreen();
  for (int r = 1; r <= 21; ++r) EXPECT_EQ(console::GetScreen().RowBytes(r), Pad(picture[r - 1], 80)) << r;
  EXPECT_EQ(ScreenRow(22), "Default command string is:");
  EXPECT_EQ(ScreenRow(23), "\"Please Enter the Correct Answer: \"");
  EXPECT_EQ(console::GetScreen().RowBytes(24), Pad("Do you want to change this? [Y/N] ", 80));
  EXPECT_EQ(console::CursorCol(), 35);
  EXPECT_EQ(console::CursorRow(), 24);
}

// Under the error example the offer lands on row 24 and the question on row 25.
TEST_F(FirstTimeSetup, WrongWordOfferUnderTheErrorExample) {
  Answer({"y", "math", "", "", "", "", "", "N", "N", "N", "N", "N"});
  ASSERT_EQ(RunTvset(), -1);
  const auto picture = ExpectedErrorScreen();
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(console::GetScreen().RowBytes(r), Pad(picture[r - 1], 80)) << r;
  EXPECT_EQ(ScreenRow(24), "Default word is: \"WRONG\"");
  EXPECT_EQ(ScreenRow(25), "Do you want to change this? [Y/N]");
  EXPECT_EQ(console::CursorRow(), 25);
}

TEST_F(FirstTimeSetup, EmptyFirstNameStartsOverUntilANameComes) {
  for (int i = 0; i < 3; ++i) Answer({"y", "", "whatever"});
  ASSERT_EQ(RunTvset(), -1);  // waits at the fourth intro
  EXPECT_FALSE(dir.Exists("TORVA.CFG"));
  EXPECT_EQ(ScreenRow(1), "This is the configuration program for TORVA2.1 and");
  EXPECT_EQ(Count(rb->transcript, "\fYou MUST enter a Subject here\r\nPress <ENTER> to try again\f"), 3u);

  // A fresh start with the same three empty names, then a name.
  rb->transcript.clear();
  for (int i = 0; i < 3; ++i) Answer({"y", "", "whatever"});
  Answer({"y", "geo", "", "", "", "", ""});
  for (int i = 0; i < 10; ++i) Answer({"N"});
  Answer({""});
  ASSERT_EQ(RunTvset(), 0);
  EXPECT_EQ(Count(rb->transcript, "This is the configuration program for TORVA2.1 and"), 4u);
  std::vector<std::string> lines = kDefaultLines;
  lines[0] = "GEO";
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLfFile(lines));
}

TEST_F(FirstTimeSetup, NoAtTheContinueQuestionLeavesNothing) {
  for (const char* no : {"N", "no thanks"}) {
    Answer({no});
    ASSERT_EQ(RunTvset(), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 0) << no;
  }
}

TEST_F(FirstTimeSetup, NewValuesUpperCasedWhereWordsAsTypedWherePrompts) {
  Answer({"y", "Math", "hist", "", "", "", "", "y", "ed", "Y", "ende"});
  const std::vector<std::string> typed = {"frage", "antworten", "antwort bitte: ", "falsch", "du hast: ",
                                          "<enter> nochmal", "richtig", "<esc> oder <enter>"};
  for (const auto& v : typed) Answer({"yes", v});
  Answer({""});
  ASSERT_EQ(RunTvset(), 0);
  EXPECT_EQ(dir.Get("TORVA.CFG"),
            CrLfFile({"MATH", "HIST", "BLANK3", "BLANK4", "BLANK5", "BLANK6", "ED", "ENDE", "FRAGE", "ANTWORTEN",
                      "antwort bitte: ", "FALSCH", "du hast: ", "<enter> nochmal", "RICHTIG", "<esc> oder <enter>"}));
  // The entry screen of the question word: no bell, the offer again and the entry line.
  EXPECT_NE(rb->transcript.find("\fDefault word is: \"QUESTION\"\r\n"
                                "Please enter your new word and presss <ENTER> when finished:\r\n"),
            std::string::npos);
  EXPECT_NE(rb->transcript.find("\fDefault word is: \"EDIT\"\r\nEnter your new word and press <ENTER> when "
                                "finished:\r\nMaximum of 6 letters.\r\n"),
            std::string::npos);
}

TEST_F(FirstTimeSetup, YesThenEmptyStoresEmptyAndSevenLettersAreCut) {
  Answer({"y", "physics", "", "", "", "", "", "y", "", "n"});
  Answer({"y", ""});
  for (int i = 0; i < 7; ++i) Answer({"n"});
  Answer({""});
  ASSERT_EQ(RunTvset(), 0);
  std::vector<std::string> lines = kDefaultLines;
  lines[0] = "PHYSIC";
  lines[6] = "";
  lines[8] = "";
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLfFile(lines));
  EXPECT_TRUE(dir.Exists("PHYSIC.DAT"));
}

TEST_F(FirstTimeSetup, SameNameTwiceGivesOneFileListedTwice) {
  Answer({"y", "math", "MATH", "", "", "", ""});
  for (int i = 0; i < 10; ++i) Answer({"N"});
  Answer({""});
  ASSERT_EQ(RunTvset(), 0);
  std::vector<std::string> lines = kDefaultLines;
  lines[1] = "MATH";
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLfFile(lines));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 6);
}

// A colleague's question file copied in before the setup keeps its questions, under
// the name it has, and the screen says so.
TEST_F(FirstTimeSetup, ExistingTopicFileKeepsItsQuestionsAndSaysSo) {
  dir.Put("math.dat", "Q\r\nA\r\nB\r\nC\r\nD\r\nA\r\n");
  AllDefaults();
  ASSERT_EQ(RunTvset(), 0);
  EXPECT_EQ(dir.Get("math.dat"), "Q\r\nA\r\nB\r\nC\r\nD\r\nA\r\n");
  EXPECT_FALSE(dir.Exists("MATH.DAT"));
  EXPECT_NE(rb->transcript.find("math.dat is there already: its questions are kept.\r\n"), std::string::npos);
  // And again on the closing screen, which stays until Enter.
  EXPECT_NE(rb->transcript.find("These question files were there already and keep their questions: math.dat\r\n"
                                "\r\nPress <ENTER> to leave tvset"),
            std::string::npos);
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLfFile(kDefaultLines));
}

// A name holding "/" would name a file in another directory: it is refused on the
// spot and asked again.
TEST_F(FirstTimeSetup, SlashInANameIsRefusedAndAskedAgain) {
  std::filesystem::create_directory(dir.Path() + "/sub");
  Answer({"y", "sub/x", "../up", "math", "", "a/b", "", "", "", ""});
  for (int i = 0; i < 10; ++i) Answer({"N"});
  Answer({""});
  ASSERT_EQ(RunTvset(), 0);
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLfFile(kDefaultLines));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() + "/sub"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/../UP.DAT"));
  const std::string note = "\aThe character \"/\" cannot be part of a name. Please enter the name again:\r\n";
  EXPECT_EQ(Count(rb->transcript, note), 3u);
  // The note and the new answer follow the refused one on the same screen.
  EXPECT_NE(rb->transcript.find("MAIN MENU.\r\n" + note + note + "\f"), std::string::npos);
}

// What a topic name may hold: letters and digits of any script, and "_". Anything
// else is refused with a note naming it, and the name is asked again; the name typed
// next ("geo") is the one that counts. The first six characters are what is looked at.
struct NameCase {
  const char* name;
  std::string typed;
  std::string stored;  // line 2 of TORVA.CFG
  std::string note;    // the refusal, or empty
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class TopicNames : public FirstTimeSetup, public ::testing::WithParamInterface<NameCase> {};

TEST_P(TopicNames, TakenOrAskedAgain) {
  const NameCase& c = GetParam();
  Answer({"y", "math", c.typed, "geo", "", "", ""});
  if (!c.note.empty()) Answer({""});  // "geo" was topic 2: one more for topic 6
  for (int i = 0; i < 10; ++i) Answer({"N"});
  Answer({""});
  ASSERT_EQ(RunTvset(), 0);
  const std::string settings = dir.Get("TORVA.CFG");
  EXPECT_EQ(settings.substr(0, settings.find("\r\n", 6) + 2), "MATH\r\n" + c.stored + "\r\n");
  const std::string refused = "\a" + c.note + " cannot be part of a name. Please enter the name again:\r\n";
  EXPECT_EQ(Count(rb->transcript, " cannot be part of a name."), c.note.empty() ? 0u : 1u);
  if (!c.note.empty()) {
    EXPECT_NE(rb->transcript.find(refused), std::string::npos) << rb->transcript;
    EXPECT_FALSE(dir.Exists(c.typed.substr(0, 6) + ".DAT"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    FirstTimeSetup, TopicNames,
    ::testing::Values(NameCase{"Letters", "hist", "HIST", ""},
                      NameCase{"DigitsAndUnderscore", "math_2", "MATH_2", ""},
                      // É has a byte in code page 437: the file stays code page 437.
                      NameCase{"NationalLetters", "\x82tude", "\x90TUDE", ""},
                      // Any script: the file becomes UTF-8. Six cells, a wide letter taking two,
                      // a letter's marks none; what does not fit is cut as for Latin letters.
                      NameCase{"Cyrillic", "физика", "ФИЗИКА", ""},
                      NameCase{"Greek", "λόγος", "ΛΌΓΟΣ", ""},
                      NameCase{"JapaneseSixCells", "日本史", "日本史", ""},
                      NameCase{"JapaneseEightCellsCut", "日本語史", "日本語", ""},
                      NameCase{"WideLetterPastTheSixthCell", "abcde数", "ABCDE", ""},
                      NameCase{"CombiningMarkCountsNone", "e\u0301tudes", "\x90TUDES", ""},
                      NameCase{"DevanagariVowelSigns", "हिंदी", "हिंदी", ""},
                      NameCase{"OtherScriptsDigits", "x٣", "X٣", ""},
                      NameCase{"IdeographicSpace", "日\u3000本", "GEO", "A space"},
                      NameCase{"Emoji", "a😀", "GEO", "The character \"😀\""},
                      NameCase{"WideSymbol", "数＋学", "GEO", "The character \"＋\""},
                      NameCase{"RestOfALongLineIsNotLookedAt", "abcdef.txt", "ABCDEF", ""},
                      NameCase{"Space", "AB CD", "GEO", "A space"},
                      NameCase{"OnlyBlanks", "   ", "GEO", "A space"},
                      NameCase{"Period", "a.b", "GEO", "The character \".\""},
                      NameCase{"TwoPeriods", "..", "GEO", "The character \".\""},
                      NameCase{"Star", "*", "GEO", "The character \"*\""},
                      NameCase{"QuestionMark", "why?", "GEO", "The character \"?\""},
                      NameCase{"Comma", "a,b", "GEO", "The character \",\""},
                      NameCase{"Backslash", "a\\b", "GEO", "The character \"\\\""},
                      NameCase{"SlashBeforeAnything", "../up", "GEO", "The character \"/\""},
                      // The keyboard gives no control code to a line: the Tab is not taken.
                      NameCase{"TabKey", "a\tb", "AB", ""}),
    [](const auto& p) { return std::string(p.param.name); });

// Piped answers can hold control codes the keyboard never gives.
TEST(TopicNameRefusal, ControlCharacters) {
  EXPECT_EQ(setup::NameRefusal("a\tb"), "A control character cannot be part of a name. Please enter the name again:");
  EXPECT_EQ(setup::NameRefusal("a\x7F"), "A control character cannot be part of a name. Please enter the name again:");
  // Invisible ones too, which a note could not show between quotes.
  EXPECT_EQ(setup::NameRefusal("a\u200Bb"), "A control character cannot be part of a name. Please enter the name again:");
  EXPECT_EQ(setup::NameRefusal("a\u00A0b"), "A space cannot be part of a name. Please enter the name again:");
  // A mark with no letter before it.
  EXPECT_EQ(setup::NameRefusal("\u0301a"), "The character \"\u0301\" cannot be part of a name. Please enter the name again:");
  EXPECT_EQ(setup::NameRefusal(""), std::nullopt);
}

// A setup broken off after the third topic leaves three lines; the next start
// finds the file and offers to change it.
TEST_F(FirstTimeSetup, BrokenOffSetupLeavesTheLinesSettledSoFar) {
  Answer({"y", "math", "hist", "geo"});
  ASSERT_EQ(RunTvset(), -1);
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLfFile({"MATH", "HIST", "GEO"}));
  EXPECT_TRUE(dir.Exists("GEO.DAT"));

  rb->transcript.clear();
  Answer({"n"});
  ASSERT_EQ(RunTvset(), 0);
  EXPECT_EQ(rb->transcript, "\f\aTORVA.CFG already exists. Do you \r\nwish to make changes to it? [Y/N] ");
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLfFile({"MATH", "HIST", "GEO"}));
}

}  // namespace
