// The demo folders that scripts/demo.sh starts torva in (the English class, and the
// class writing in five other languages), read with the programs' own readers: a
// first-time user must find six topics that each run a real quiz, and a first letter
// that leads to one menu item only; the English class's files are code page 437, the
// other's UTF-8.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "files/settings.h"
#include "files/topic_file.h"
#include "storage/files.h"
#include "text/case.h"
#include "text/codec.h"
#include "text/utf8.h"
#include "tests/support/headless_fixture.h"

namespace {

using testing_support::ScratchDir;

struct DemoClass {
  const char* name;
  const char* folder;  // under demo/
  text::Encoding encoding;
};
void PrintTo(const DemoClass& c, std::ostream* os) { *os << c.name; }

class DemoTopics : public testing::TestWithParam<DemoClass> {};

TEST_P(DemoTopics, SixTopicsOfRealQuestionsWithTheirOwnHotLetters) {
  ScratchDir dir;
  dir.PutDemo(GetParam().folder);

  files::StudySettings settings;
  files::ReadSettings(settings);

  std::set<std::string> firstLetters;
  for (const std::string& item : {settings.topicNames[0], settings.topicNames[1], settings.topicNames[2],
                                  settings.topicNames[3], settings.topicNames[4], settings.topicNames[5],
                                  settings.editWord, settings.quitWord}) {
    ASSERT_FALSE(item.empty());
    EXPECT_TRUE(firstLetters.insert(text::Upper(item.substr(0, text::DecodeUtf8(item).length))).second)
        << item << " shares its first letter with another menu item";
  }

  for (const std::string& topic : settings.topicNames) {
    SCOPED_TRACE(topic);
    EXPECT_EQ(topic.rfind("BLANK", 0), std::string::npos);
    ASSERT_TRUE(files::TopicHasQuestions(topic));
    // Walk the file as the quiz does: every record complete, its letter one the quiz accepts.
    storage::DosFile f;
    const text::Encoding encoding = files::OpenTopicFile(f, topic);
    EXPECT_EQ(encoding, GetParam().encoding);
    int records = 0;
    do {
      files::QuestionRecord r;
      files::ReadQuestionRecord(f, encoding, r);
      ++records;
      for (int line = 1; line <= 6; ++line) EXPECT_FALSE(r.Line(line).empty()) << "record " << records;
      EXPECT_TRUE(r.correctLetter.size() == 1 && r.correctLetter.find_first_of("ABCD") == 0)
          << "record " << records << ": " << r.correctLetter;
    } while (!files::AtTopicEnd(f));
    EXPECT_GE(records, 5);
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, DemoTopics,
                         testing::Values(DemoClass{"English", "", text::Encoding::Cp437},
                                         DemoClass{"Languages", "languages", text::Encoding::Utf8}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
