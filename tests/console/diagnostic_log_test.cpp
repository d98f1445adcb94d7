// The diagnostic log: the lines of a start over the headless console, and the names it
// refuses to write through.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console/start_log.h"
#include "system/diagnostic_log.h"
#include "tests/support/headless_fixture.h"

namespace testing_support {
namespace {

class DiagnosticLogTest : public HeadlessTest {
 protected:
  void TearDown() override {
    sys::CloseLog();
    HeadlessTest::TearDown();
  }
  ScratchDir dir;
};

TEST_F(DiagnosticLogTest, HeadlessStartSaysWhatTheProgramRunsOn) {
  const std::string path = dir.Path() + "/torva.log";
  ASSERT_EQ(sys::OpenLog(path, "torva"), "");
  console::LogConsoleFacts("headless");
  sys::Log("terminal answer", "\x1b[2Jgone\nrow");  // what a terminal says stays one line
  sys::CloseLog();
  sys::Log("after", "closed");  // nothing: the log is closed

  const std::vector<std::string> lines = LinesOfFile(path);
  ASSERT_EQ(lines.size(), 8u) << ::testing::PrintToString(lines);
  EXPECT_TRUE(lines[0].starts_with("torva: start: process " + std::to_string(::getpid()) + ", ")) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(" UTC")) << lines[0];
  const std::vector<std::string> facts(lines.begin() + 1, lines.end());
  EXPECT_EQ(facts, (std::vector<std::string>{
                       "torva: console: headless",
                       "torva: size: 80 x 25 cells",
                       "torva: colour: yes",
                       "torva: mouse: no",
                       "torva: charset: UTF-8 (from LANG=C.UTF-8)",
                       "torva: unicode library: libutf8proc.so.2: " + facts[5].substr(facts[5].rfind(": ") + 2),
                       "torva: terminal answer: \\x1b[2Jgone\\x0arow",
                   }));
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(DiagnosticLogTest, AnOwnFileIsAppendedTo) {
  const std::string path = dir.Path() + "/torva.log";
  dir.Put("torva.log", "earlier\n");
  ::chmod(path.c_str(), 0644);
  ASSERT_EQ(sys::OpenLog(path, "tvset"), "");
  sys::CloseLog();
  const std::vector<std::string> lines = LinesOfFile(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "earlier");
  EXPECT_TRUE(lines[1].starts_with("tvset: start: ")) << lines[1];
}

struct RefusedCase {
  const char* name;
  std::function<void(const ScratchDir&)> plant;  // puts something at "torva.log"
  const char* why;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class DiagnosticLogRefuses : public DiagnosticLogTest, public ::testing::WithParamInterface<RefusedCase> {};

// Nothing is written through what stands at the name, the program is told why in one
// line, and nothing is logged afterwards.
TEST_P(DiagnosticLogRefuses, WhatIsNotItsOwnPlainFile) {
  const RefusedCase& c = GetParam();
  dir.Put("target", "untouched\n");
  c.plant(dir);
  const std::string path = dir.Path() + "/torva.log";
  const std::string why = sys::OpenLog(path, "torva");
  EXPECT_EQ(why, "torva: no diagnostic log: " + path + ": " + c.why + "\n");
  EXPECT_FALSE(sys::LogOpen());
  sys::Log("console", "headless");
  EXPECT_EQ(dir.Get("target"), "untouched\n");
  EXPECT_FALSE(dir.Exists("made"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DiagnosticLogRefuses,
    ::testing::Values(
        RefusedCase{"LinkToAFile",
                    [](const ScratchDir& d) {
                      ASSERT_EQ(::symlink((d.Path() + "/target").c_str(), (d.Path() + "/torva.log").c_str()), 0);
                    },
                    "it is a symbolic link"},
        RefusedCase{"DanglingLink",
                    [](const ScratchDir& d) {
                      ASSERT_EQ(::symlink((d.Path() + "/made").c_str(), (d.Path() + "/torva.log").c_str()), 0);
                    },
                    "it is a symbolic link"},
        RefusedCase{"Fifo",
                    [](const ScratchDir& d) { ASSERT_EQ(::mkfifo((d.Path() + "/torva.log").c_str(), 0600), 0); },
                    "it is not a plain file"},
        RefusedCase{"Folder",
                    [](const ScratchDir& d) { ASSERT_EQ(::mkdir((d.Path() + "/torva.log").c_str(), 0700), 0); },
                    "Is a directory"}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace testing_support
