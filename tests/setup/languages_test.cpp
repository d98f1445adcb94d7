// tvset in the learner's language: a first run answered with Enter and N throughout
// writes the defaults of that language, the pictures show them, and the settings file
// reads the same whatever the language of the program that reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/settings.h"
#include "setup/defaults.h"
#include "setup/examples.h"
#include "tests/setup/setup_fixture.h"
#include "tests/support/scoped_language.h"
#include "text/codec.h"

namespace {

using namespace setup_testing;
using testing_support::kBuiltCatalogues;
using testing_support::ScopedLanguage;

// The sixteen lines a first run answered "math", then Enter and N throughout, writes.
std::vector<std::string> DefaultLines() {
  std::vector<std::string> lines = {"MATH"};
  for (int k = 2; k <= 6; ++k) lines.push_back(setup::DefaultTopicName(k));
  for (int line = 7; line <= 16; ++line) lines.push_back(setup::DefaultSettingsText(line));
  return lines;
}

class Languages : public SetupTest {};

TEST_F(Languages, AGermanFirstRunWritesGermanDefaultsThatReadTheSameInFrench) {
  const std::vector<std::string> english = DefaultLines();
  std::vector<std::string> german;
  {
    ScopedLanguage language("de", kBuiltCatalogues);
    german = DefaultLines();
    // "j" is the German yes; "n" its no.
    Answer({"j", "math", "", "", "", "", ""});
    for (int i = 0; i < 10; ++i) Answer({"n"});
    Answer({""});
    ASSERT_EQ(RunTvset(), 0);
    // In code page 437, which holds every German letter.
    EXPECT_EQ(dir.Get("TORVA.CFG"), text::Encode(AsLines(german), text::Encoding::Cp437).bytes);
    // The pictures show the texts on offer where torva will show them.
    EXPECT_NE(rb->transcript.find(setup::DefaultSettingsText(12)), std::string::npos);
    EXPECT_NE(rb->transcript.find(setup::SampleTopicName(3)), std::string::npos);
  }
  // Every menu word, heading and prompt, and the names of the unnamed topics.
  for (std::size_t i = 1; i < english.size(); ++i) EXPECT_NE(german[i], english[i]) << "line " << i + 1;
  for (std::size_t k = 1; k < 6; ++k) EXPECT_TRUE(dir.Exists(german[k] + ".DAT")) << german[k];

  ScopedLanguage other("fr", kBuiltCatalogues);
  files::StudySettings read;
  files::ReadSettings(read);
  for (int line = 1; line <= files::kSettingsLines; ++line) {
    EXPECT_EQ(read.Line(line), german[static_cast<std::size_t>(line - 1)]) << "line " << line;
  }
}

// An answer piped in by a script means the same in every language: Y is yes.
TEST_F(Languages, EnglishYesStillAnswersInAnotherLanguage) {
  ScopedLanguage language("de", kBuiltCatalogues);
  Answer({"y", "math", "", "", "", "", ""});
  Answer({"y", "ED"});
  for (int i = 0; i < 9; ++i) Answer({"n"});
  Answer({""});
  ASSERT_EQ(RunTvset(), 0);
  files::StudySettings read;
  files::ReadSettings(read);
  EXPECT_EQ(read.editWord, "ED");
  EXPECT_EQ(read.quitWord, setup::DefaultSettingsText(8));
}

}  // namespace
