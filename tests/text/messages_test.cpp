// The catalogue's texts as the programs take them: placeholders filled in any order, a
// catalogue text as a program text, the letters that answer yes and no.
#include "text/messages.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/scoped_language.h"
#include "text/program_text.h"

namespace {

struct FillCase {
  const char* name;
  const char* pattern;
  std::vector<std::string> values;
  const char* expected;
};

class Fill : public ::testing::TestWithParam<FillCase> {};

TEST_P(Fill, PlaceholdersTakeTheirValues) {
  const FillCase& c = GetParam();
  std::string got;
  switch (c.values.size()) {
    case 0: got = text::Fill(c.pattern, {}); break;
    case 1: got = text::Fill(c.pattern, {c.values[0]}); break;
    default: got = text::Fill(c.pattern, {c.values[0], c.values[1]}); break;
  }
  EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, Fill,
    ::testing::Values(FillCase{"InOrder", "{1} is {2}", {"a", "b"}, "a is b"},
                      // A translation puts them where its language needs them.
                      FillCase{"OtherOrder", "{2} ist {1}", {"a", "b"}, "b ist a"},
                      FillCase{"Twice", "{1}: {1}", {"x"}, "x: x"},
                      FillCase{"WithoutValueStays", "{1} and {2}", {"x"}, "x and {2}"},
                      // A value is never looked at again: its own braces stay.
                      FillCase{"ValueWithPlaceholder", "{1} {2}", {"{2}", "y"}, "{2} y"},
                      FillCase{"NotAPlaceholder", "{0} {a} {12} {", {"x"}, "{0} {a} {12} {"},
                      FillCase{"Empty", "", {}, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Messages, FillNumber) { EXPECT_EQ(text::FillNumber("{1} files", 12), "12 files"); }

struct ProgramTextCase {
  const char* name;
  const char* catalogue;
  const char* expected;
};

class ProgramTextOr : public ::testing::TestWithParam<ProgramTextCase> {};

TEST_P(ProgramTextOr, ACatalogueTextIsTheProgramTextUnlessItIsNoUtf8) {
  EXPECT_EQ(text::ProgramTextOr(GetParam().catalogue, "English"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ProgramTextOr,
    ::testing::Values(ProgramTextCase{"Ascii", "Press <ENTER>\n", "Press <ENTER>\n"},
                      ProgramTextCase{"WesternLetters", "Drücken Sie Ç é ß", "Drücken Sie Ç é ß"},
                      ProgramTextCase{"PolishLetters", "Naciśnij łąkę", "Naciśnij łąkę"},
                      ProgramTextCase{"TypographicQuotes", "“Ja” – ‘so’", "“Ja” – ‘so’"},
                      ProgramTextCase{"Cyrillic", "Да", "Да"},
                      // Bytes that are no UTF-8 would show as nothing anybody can read.
                      ProgramTextCase{"BrokenByte", "a\xFF" "b", "English"},
                      ProgramTextCase{"CutCharacter", "Д\xD0", "English"}),
    [](const auto& p) { return std::string(p.param.name); });

struct AnswerCase {
  const char* name;
  const char* typed;
  bool yes, no;
};

class Answers : public ::testing::TestWithParam<AnswerCase> {};

// Without a catalogue: English, where the letters are Y and N themselves.
TEST_P(Answers, YesAndNoInEnglish) {
  EXPECT_EQ(text::IsYesAnswer(GetParam().typed), GetParam().yes);
  EXPECT_EQ(text::IsNoAnswer(GetParam().typed), GetParam().no);
}

INSTANTIATE_TEST_SUITE_P(Messages, Answers,
                         ::testing::Values(AnswerCase{"UpperY", "Y", true, false}, AnswerCase{"LowerY", "y", true, false},
                                           AnswerCase{"UpperN", "N", false, true}, AnswerCase{"LowerN", "n", false, true},
                                           AnswerCase{"OtherLetter", "j", false, false},
                                           AnswerCase{"EnterAlone", "\r", false, false},
                                           AnswerCase{"Nothing", "", false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Russian in Cyrillic and Polish with its accents, as the catalogues have them; the
// system's reasons too.
TEST(Messages, RussianAndPolishInTheirOwnLetters) {
  constexpr const char* kQuestion = "Did you want to save\nany new changes? [Y/N] ";
  {
    testing_support::ScopedLanguage language("ru", testing_support::kBuiltCatalogues);
    EXPECT_EQ(_(kQuestion), "Сохранить новые\nизменения? [Д/Н] ");
    constexpr const char* kOne = "line ends in LF alone, not CR LF ({1} such line end): the quiz and the editor "
                                 "do not see them and read the lines they separate as one";
    constexpr const char* kMany = "line ends in LF alone, not CR LF ({1} such line ends): the quiz and the editor "
                                  "do not see them and read the lines they separate as one";
    EXPECT_EQ(P_(kOne, kMany, 5), std::string(text::CataloguePlural(kOne, kMany, 5)));
    EXPECT_NE(P_(kOne, kMany, 5), kMany);
    EXPECT_EQ(text::ReasonOf(ENOENT).find('?'), std::string::npos) << text::ReasonOf(ENOENT);
  }
  testing_support::ScopedLanguage language("pl", testing_support::kBuiltCatalogues);
  EXPECT_EQ(_(kQuestion), "Czy zapisać\nnowe zmiany? [T/N] ");
}

// Russian answers with Д and Н in either case, and Y and N still answer; a typed "?" (a
// terminal's stand-in for a letter it lacks) never does.
TEST(AnswersInRussian, TheLanguagesLettersOrYAndNNeverAStandIn) {
  testing_support::ScopedLanguage language("ru", testing_support::kBuiltCatalogues);
  EXPECT_FALSE(text::IsYesAnswer("?"));
  EXPECT_FALSE(text::IsNoAnswer("?"));
  EXPECT_TRUE(text::IsYesAnswer("y"));
  EXPECT_TRUE(text::IsNoAnswer("N"));
  EXPECT_TRUE(text::IsYesAnswer("д"));
  EXPECT_TRUE(text::IsYesAnswer("Д"));
  EXPECT_TRUE(text::IsNoAnswer("Н"));
  EXPECT_FALSE(text::IsYesAnswer("Н"));
}

}  // namespace
