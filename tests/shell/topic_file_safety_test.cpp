// Topic files that fight back: a save that fails at Esc + Y keeps the user in the
// editor with the text; Enter in a nearly full buffer never corrupts a line; the quiz
// stops on a topic file that is no regular file, naming it and the reason, instead of
// blocking or reading for ever.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <ostream>
#include <string>

#include "console/console.h"
#include "shell/quiz.h"
#include "shell/startup.h"
#include "tests/shell/topic_editing_fixture.h"
#include "tests/support/other_user.h"

namespace {

using console::key::kEnter;
using console::key::kEsc;
using console::key::kRight;

class TopicFileSafety : public shell_testing::TopicEditingTest {
 protected:
  TopicFileSafety() : TopicEditingTest({"MATH", "SPACE", "A/B", "", "", ""}) {}
};

// Writing past a small file size limit fails (with the signal it raises ignored, as the
// programs do): a disk that is full for this save.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { Lift(); }
  void Lift() {
    if (lifted_) return;
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
    lifted_ = true;
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = SIG_DFL;
  bool lifted_ = false;
};

TEST_F(TopicFileSafety, FailedSaveAtEscYKeepsTheEditorWithTheText) {
  dir.Put("MATH.DAT", "old\x1a");
  FileSizeLimit full(4);
  hb->AddText("new ");
  hb->AddKeys({kEsc, 'y'});
  std::string message, status, line;
  AtWaits({
      [&] {  // the message, waiting for its key
        message = RowBytes(1);
        hb->AddKey('k');
      },
      [&] {  // back in the editor: the text and "SAVE" still there
        status = RowBytes(2);
        line = RowBytes(4);
        full.Lift();  // the user freed some room
        hb->AddKeys({kEsc, 'y'});
      },
  });
  EXPECT_TRUE(EditTopic(0));
  EXPECT_EQ(message.substr(0, 40), "Error writing to file. Press any key... ");
  EXPECT_EQ(status.substr(75, 4), "SAVE");
  EXPECT_EQ(line.substr(1, 8), "new old ");
  EXPECT_EQ(dir.Get("MATH.DAT"), "new old\x1a");
  EXPECT_EQ(dir.Get("MATH.BAK"), "old\x1a");
  EXPECT_EQ(CharAt(1, 1), 201);  // left the editor: the frame is back
}

TEST_F(TopicFileSafety, EscNAfterAFailedSaveLeavesWithoutSaving) {
  dir.Put("MATH.DAT", "old\x1a");
  FileSizeLimit full(4);
  hb->AddText("new ");
  hb->AddKeys({kEsc, 'y'});
  AtWaits({[&] { hb->AddKey('k'); }, [&] { hb->AddKeys({kEsc, 'n'}); }});
  EXPECT_TRUE(EditTopic(0));
  EXPECT_EQ(dir.Get("MATH.DAT"), "old\x1a");
  EXPECT_FALSE(dir.Exists("MATH.BAK"));
}

// The editor corrupted an indented line when Enter found room for the indentation
// but not for the line break as well.
TEST_F(TopicFileSafety, EnterInAnIndentedLineOfANearlyFullFile) {
  const std::string first = "    What is the capital of France?";
  std::string rest;
  while (first.size() + rest.size() < 14993) rest += "\r\n" + std::string(70, 'x');
  rest.resize(14993 - first.size());
  dir.Put("MATH.DAT", first + rest);
  for (int i = 0; i < 10; ++i) hb->AddKey(kRight);
  hb->AddKey(kEnter);
  std::string message;
  AtWaits({[&] {
    message = RowBytes(1);
    hb->AddKeys({'k', kEsc, 'y'});
  }});
  EXPECT_TRUE(EditTopic(0));
  EXPECT_EQ(message.substr(0, 38), "Edit buffer is full. Press any key... ");
  // The line is broken where Enter was pressed; only the indentation found no room.
  EXPECT_EQ(dir.Get("MATH.DAT"), "    What i\r\ns the capital of France?" + rest + "\x1a");
}

// A topic file the user may read but not write (another user's, copied in by them): the
// editor's message names the file and the reason.
TEST_F(TopicFileSafety, EditorNamesAFileItCannotOpenAndWhy) {
  if (!testing_support::CanBecomeNobody()) GTEST_SKIP() << "needs the superuser to give the file to another user";
  dir.Put("MATH.DAT", "Q\r\nA\r\nB\r\nC\r\nD\r\nA");
  ::chmod(dir.Path().c_str(), 0755);
  testing_support::ExpectAsNobody([this] {
    std::string message;
    AtWaits({[&] {
      message = RowBytes(1);
      hb->AddKey('k');
    }});
    EditTopic(0);
    return message == "Unable to open file. Press any key...  MATH.DAT: Permission denied" + std::string(14, ' ');
  });
}

// ---- the quiz on topic files that are not regular files ----------------------------------

struct QuizFileCase {
  const char* name;
  int slot;
  std::function<void()> make;
  int code;
  std::string line;  // after "PROGRAM: "
};

void PrintTo(const QuizFileCase& c, std::ostream* os) { *os << c.name; }

class QuizOnFile : public TopicFileSafety, public ::testing::WithParamInterface<QuizFileCase> {};

TEST_P(QuizOnFile, StopsWithTheRunTimeErrorNamingTheFile) {
  const QuizFileCase& c = GetParam();
  c.make();
  console::ProgramExit end;
  try {
    shell::topicFlags[static_cast<std::size_t>(c.slot)] = true;
    shell::RunQuiz();
  } catch (const console::ProgramExit& e) {
    end = e;
  }
  EXPECT_EQ(end.code, c.code);
  EXPECT_TRUE(end.toStderr);
  const std::size_t lineEnd = end.message.find('\n');
  ASSERT_NE(lineEnd, std::string::npos);
  EXPECT_EQ(end.message.substr(0, 14), "Runtime error ");
  EXPECT_EQ(end.message.substr(lineEnd + 1), std::string(program_invocation_short_name) + ": " + c.line + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Shell, QuizOnFile,
    ::testing::Values(QuizFileCase{"Directory", 0, [] { ::mkdir("MATH.DAT", 0755); }, 5, "MATH.DAT: Is a directory"},
                      QuizFileCase{"NamedPipe", 0, [] { ::mkfifo("MATH.DAT", 0644); }, 5,
                                   "MATH.DAT: Not a regular file"},
                      QuizFileCase{"LinkToDevZero", 0, [] { ::symlink("/dev/zero", "MATH.DAT"); }, 5,
                                   "MATH.DAT: Not a regular file"},
                      QuizFileCase{"NameWithSlash", 2, [] {}, 3, "A/B.DAT: Name contains \"/\""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TopicFileSafety, UnreadableTopicFileInTheQuiz) {
  if (!testing_support::CanBecomeNobody()) GTEST_SKIP() << "needs the superuser to make a file nobody can read";
  dir.Put("SPACE.DAT", "Q\r\nA\r\nB\r\nC\r\nD\r\nA");
  ::chmod("SPACE.DAT", 0);
  ::chmod(dir.Path().c_str(), 0755);
  testing_support::ExpectAsNobody([] {
    try {
      shell::topicFlags[1] = true;
      shell::RunQuiz();
    } catch (const console::ProgramExit& e) {
      return e.code == 5 && e.toStderr &&
             e.message == "Runtime error 005 at 0004:0001.\n" + std::string(program_invocation_short_name) +
                              ": SPACE.DAT: Permission denied\n";
    }
    return false;
  });
}

}  // namespace
