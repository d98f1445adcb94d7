// Both programs in the learner's language in a real 80 x 25 terminal, chosen as users
// choose it (LANGUAGE, or LANG naming a locale this machine need not have): tvset's first
// three questions, the note on a topic without questions, the editor's save question,
// the farewell box and the notice of a terminal too small, each whole on its screen and
// inside its frame; a language without a catalogue gets English.
//
// What each screen should say comes from the build's catalogues, looked up in this
// process the programs' way; Polish and Russian also say in their own letters what the
// first question and the save question's answers look like.
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/scoped_language.h"
#include "text/messages.h"
#include "text/program_text.h"

namespace testing_support {
namespace {

struct LanguageCase {
  const char* name;
  const char* language;          // the catalogue the programs should take
  std::vector<std::string> env;  // how the user asks for it
  // Written out here for the languages past Latin letters without marks: tvset's first
  // question as the screen must show it, and the letters that answer yes and no.
  const char* continueQuestion = nullptr;
  const char* yes = nullptr;
  const char* no = nullptr;
};

// A program text as the terminal (UTF-8) shows it.
std::string AsShown(const std::string& programText) { return programText; }
// A text of the programs, as they take it from the catalogue, on the terminal.
std::string Shown(const char* english) { return AsShown(_(english)); }
// The letter that answers yes (or no) as the learner types it.
std::string Yes() { return AsShown(C_("the letter for yes", "Y")); }
std::string No() { return AsShown(C_("the letter for no", "N")); }

std::vector<std::string> LinesOf(const std::string& s) {
  std::vector<std::string> lines;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

std::string Words(const std::string& s) {
  std::istringstream in(s);
  std::string w, words;
  while (in >> w) words += (words.empty() ? "" : " ") + w;
  return words;
}

// The words inside a box from (left, top) to (right, bottom), its frame excluded.
std::string WordsInside(const PtyTerminal& t, int left, int top, int right, int bottom) {
  std::string all;
  for (int row = top + 1; row < bottom; ++row) all += t.Text(left + 1, row, right - left - 1) + " ";
  return Words(all);
}

class LearnersLanguage : public testing::TestWithParam<LanguageCase> {
 protected:
  void SetUp() override {
    language.emplace(GetParam().language, kBuiltCatalogues);
  }
  PtyTerminal Start(const char* program, const ScratchDir& dir) {
    return PtyTerminal({.program = program, .cwd = dir.Path(), .env = GetParam().env});
  }
  // Every line of a text on the screen, whole.
  testing::AssertionResult LinesOnScreen(PtyTerminal& t, const char* english) {
    for (const std::string& line : LinesOf(Shown(english))) {
      if (auto r = t.WaitForText(line); !r) return r << "\n" << t.Dump();
    }
    return testing::AssertionSuccess();
  }

  std::optional<ScopedLanguage> language;
};

TEST_P(LearnersLanguage, TvsetsFirstThreeQuestions) {
  ScratchDir dir;
  PtyTerminal t = Start(TVSET_BIN, dir);
  // 1: whether to go on, under the introduction.
  EXPECT_TRUE(LinesOnScreen(t, "This is the configuration program for TORVA2.1 and\nany newer versions of TORVA.\nIt "
                               "keeps any existing .DAT files from any previous\nversions of TORVA: a topic whose "
                               "question file is\nthere already keeps its questions.\nIf you have any problems with "
                               "this configuration\njust delete the \"TORVA.CFG\" file and start over."));
  ASSERT_TRUE(LinesOnScreen(t, "Do you want to continue? [Y/N]"));
  if (const LanguageCase& c = GetParam(); c.continueQuestion != nullptr) {
    EXPECT_TRUE(t.WaitForText(c.continueQuestion)) << t.Dump();
    EXPECT_EQ(Yes(), c.yes);
    EXPECT_EQ(No(), c.no);
  }
  // Answered with the language's own letter for yes.
  t.Send(Yes() + "\r");
  // 2: the first topic's name, under the menu bar's picture with the places to come.
  ASSERT_TRUE(LinesOnScreen(t, "Please enter the name of the FIRST Topic of Study."));
  EXPECT_TRUE(LinesOnScreen(t, "Maximum of 6 letters. DO NOT use any Spaces, Commas, Periods etc."));
  EXPECT_TRUE(LinesOnScreen(t, "This Topic will be placed as indicated above on the MAIN MENU."));
  EXPECT_TRUE(t.WaitForText(Shown("TOPIC") + "2")) << t.Dump();
  EXPECT_TRUE(t.WaitForText(Shown("QUIT"))) << t.Dump();
  t.Send("math\r");
  // 3: the second topic's name.
  ASSERT_TRUE(LinesOnScreen(t, "Please enter the name of the SECOND Topic of Study,"));
  EXPECT_TRUE(LinesOnScreen(t, "or Press <ENTER> to continue."));
  EXPECT_TRUE(t.WaitForText("MATH"));
  t.Send("\r");
  ASSERT_TRUE(LinesOnScreen(t, "Please enter the name of the THIRD Topic of Study,"));
  // Enter alone named the second topic in the language.
  EXPECT_TRUE(t.WaitForText(Shown("BLANK") + "2")) << t.Dump();
  t.SendKeys("<C-c>");
  EXPECT_NE(t.WaitExit(), PtyTerminal::kTimedOut);
  EXPECT_TRUE(dir.Exists("MATH.DAT"));
}

TEST_P(LearnersLanguage, TorvasNoteQuestionFarewellAndSizeNotice) {
  ScratchDir dir;
  dir.PutDemo();
  dir.Put("HIST.DAT", "");  // the fifth topic without questions
  PtyTerminal t = Start(TORVA_BIN, dir);
  const auto atMenu = [&] { return t.Text(35, 2, 11) == " TORVA 2.2 "; };
  ASSERT_TRUE(t.WaitFor(atMenu)) << t.Dump();

  // The note on a topic without questions: in its box, which keeps its sides.
  t.SendKeys("<Home><Right><Right><Right><Right><Enter>");
  ASSERT_TRUE(LinesOnScreen(t, "THIS FILE MUST BE EDITED FIRST"));
  // The box is whole once its last corner is drawn.
  ASSERT_TRUE(t.WaitFor([&] {
    for (int row = 11; row <= 23; ++row)
      if (t.Text(21, row, 1) == "╚") return t.Text(57, row, 1) == "╝";
    return false;
  })) << t.Dump();
  EXPECT_EQ(t.Text(21, 10, 1), "╔");
  EXPECT_EQ(t.Text(57, 10, 1), "╗");
  int bottom = 0;
  for (int row = 11; row <= 23 && bottom == 0; ++row) {
    if (t.Text(21, row, 1) == "╚") {
      bottom = row;
    } else {
      EXPECT_EQ(t.Text(21, row, 1), "║") << "row " << row << "\n" << t.Dump();
      EXPECT_EQ(t.Text(57, row, 1), "║") << "row " << row << "\n" << t.Dump();
    }
  }
  ASSERT_GT(bottom, 0) << t.Dump();
  EXPECT_EQ(t.Text(57, bottom, 1), "╝");
  // The demo's word for editing is EDIT.
  EXPECT_EQ(WordsInside(t, 21, 10, 57, bottom),
            Words(Shown("THIS FILE MUST BE EDITED FIRST") + " " +
                  AsShown(text::Fill(_("Please go to the {1} Section\nto add your questions and answers."), {"EDIT"}))));

  // The editor's save question, in a window that holds it.
  t.SendKeys("<Home><Right><Right><Right><Right><Right><Right><Enter>");
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(63, 9, 6) == "HIST  "; })) << t.Dump();
  t.SendKeys("<Down><Down><Down><Down><Enter>");
  ASSERT_TRUE(LinesOnScreen(t, "HOW TO EDIT"));
  t.SendKeys("x<Esc>");
  ASSERT_TRUE(LinesOnScreen(t, "Did you want to save\nany new changes? [Y/N] "));
  // Each line starts right inside the window's side.
  for (const std::string& line : LinesOf(Shown("Did you want to save\nany new changes? [Y/N] "))) {
    EXPECT_TRUE(t.WaitForText("│" + line)) << line << "\n" << t.Dump();
  }
  t.Send(No());
  ASSERT_TRUE(t.WaitFor(atMenu)) << t.Dump();
  EXPECT_EQ(dir.Get("HIST.DAT"), "");
  // The edit pull-down stays open between runs: closed again.
  t.SendKeys("<Esc>");
  ASSERT_TRUE(t.WaitFor([&] { return t.ScreenText().find("NATURE │") == std::string::npos; })) << t.Dump();

  // A terminal too small: the notice, wrapped to its width.
  t.Resize(70, 20);
  const std::string notice = Words(AsShown(text::Fill(
      _("This program needs a terminal of at least {1} characters. This one is {2}: please make it "
                      "larger, or press Ctrl-C to leave the program."),
      {"80 x 25", "70 x 20"})));
  ASSERT_TRUE(t.WaitFor([&] { return Words(t.ScreenText()) == notice; })) << notice << "\n" << t.Dump();
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitFor(atMenu)) << t.Dump();

  // The farewell box: every line inside its frame, the prompt below it.
  t.SendKeys("<End><Enter>");
  ASSERT_TRUE(LinesOnScreen(t, "Program is ended, Thank You for using\nthis program from Quennelbright."));
  ASSERT_TRUE(LinesOnScreen(t, "Press <ENTER> to Exit"));
  int top = 0;
  ASSERT_TRUE(t.WaitFor([&] {
    for (int r = 2; r <= 23; ++r)
      if (t.Row(r).find("╔") != std::string::npos && t.Text(1, r, 1) == "║") return (top = r) > 0;
    return false;
  })) << t.Dump();
  ASSERT_GT(top, 0) << t.Dump();
  for (const std::string& line : LinesOf(Shown("Program is ended, Thank You for using\nthis program from Quennelbright."))) {
    bool inside = false;
    for (int r = top + 1; r <= 23; ++r) {
      const std::string shown = t.Row(r);
      if (shown.find(line) == std::string::npos) continue;
      inside = shown.find("║", shown.find("║") + 1) < shown.find(line);  // after the box's left side
      break;
    }
    EXPECT_TRUE(inside) << line << "\n" << t.Dump();
  }
  EXPECT_EQ(t.Text(1, top, 1), "║");  // the screen's frame stays
  EXPECT_EQ(t.Text(80, top, 1), "║");
  t.SendKeys("<Enter>");
  EXPECT_EQ(t.WaitExit(), 0) << t.Dump();
}

INSTANTIATE_TEST_SUITE_P(
    E2e, LearnersLanguage,
    testing::Values(LanguageCase{"GermanByLanguage", "de", {"LANGUAGE=de"}},
                    // A locale this machine need not have: its language all the same.
                    LanguageCase{"GermanByLang", "de", {"LANG=de_DE.UTF-8"}},
                    LanguageCase{"FrenchByLanguage", "fr", {"LANGUAGE=fr"}},
                    LanguageCase{"FrenchByLcMessages", "fr", {"LC_MESSAGES=fr_FR.UTF-8"}},
                    LanguageCase{"SpanishByLanguage", "es", {"LANGUAGE=es"}},
                    LanguageCase{"PolishByLanguage", "pl", {"LANGUAGE=pl"}, "Czy chcesz kontynuować? [T/N]", "T", "N"},
                    LanguageCase{"RussianByLang", "ru", {"LANG=ru_RU.UTF-8"}, "Хотите продолжить? [Д/Н]", "Д", "Н"},
                    // No catalogue: English.
                    LanguageCase{"UnknownLanguage", "tlh", {"LANGUAGE=tlh"}}),
    [](const auto& p) { return std::string(p.param.name); });

// English stays English when no language is asked for, and with LC_ALL=C even when
// LANGUAGE names one (the C library's rule for the C locale).
TEST(LearnersLanguage, LcAllCMeansEnglish) {
  ScratchDir dir;
  PtyTerminal t({.program = TVSET_BIN, .cwd = dir.Path(), .env = {"LC_ALL=C", "LANGUAGE=de"}, .utf8 = false});
  ASSERT_TRUE(t.WaitForText("Do you want to continue? [Y/N]")) << t.Dump();
  t.SendKeys("<C-c>");
  EXPECT_NE(t.WaitExit(), PtyTerminal::kTimedOut);
}

}  // namespace
}  // namespace testing_support
