// The demo folder that scripts/demo.sh starts torva in, read with the programs' own
// readers: a first-time user must find six topics that each run a real quiz, and a
// first letter that leads to one menu item only.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "files/settings.h"
#include "files/topic_file.h"
#include "storage/files.h"
#include "tests/support/headless_fixture.h"

namespace {

using testing_support::ScratchDir;

TEST(DemoTopics, SixTopicsOfRealQuestionsWithTheirOwnHotLetters) {
  ScratchDir dir;
  dir.PutDemo();

  files::StudySettings settings;
  files::ReadSettings(settings);

  std::set<char> firstLetters;
  for (const std::string& item : {settings.topicNames[0], settings.topicNames[1], settings.topicNames[2],
                                  settings.topicNames[3], settings.topicNames[4], settings.topicNames[5],
                                  settings.editWord, settings.quitWord}) {
    ASSERT_FALSE(item.empty());
    EXPECT_TRUE(firstLetters.insert(static_cast<char>(std::toupper(item[0]))).second)
        << item << " shares its first letter with another menu item";
  }

  for (const std::string& topic : settings.topicNames) {
    SCOPED_TRACE(topic);
    EXPECT_EQ(topic.rfind("BLANK", 0), std::string::npos);
    ASSERT_TRUE(files::TopicHasQuestions(topic));
    // Walk the file as the quiz does: every record complete, its letter one the quiz accepts.
    storage::DosFile f;
    const text::Encoding encoding = files::OpenTopicFile(f, topic);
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

}  // namespace
