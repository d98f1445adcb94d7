// TVSET with its answers piped in: the same files as the interactive dialogue, the
// screens as plain text on standard output, and a clean stop when the answers run out.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"

namespace {

using testing_support::ScratchDir;

std::string ReadWhole(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

struct PipeRun {
  int exitCode = -1;
  std::string out, err;
};

// Runs tvset in the current directory with answers as its standard input. The
// answer, output and error files live in a directory of their own, so the current
// directory holds only what tvset writes.
PipeRun RunPiped(const std::string& answers) {
  char tmpl[] = "/tmp/tvset-pipe-XXXXXX";
  const std::string io = ::mkdtemp(tmpl);
  std::ofstream(io + "/in", std::ios::binary) << answers;
  const std::string cmd = std::string("'") + TVSET_BIN + "' < " + io + "/in > " + io + "/out 2> " + io + "/err";
  const int status = std::system(cmd.c_str());
  PipeRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadWhole(io + "/out");
  r.err = ReadWhole(io + "/err");
  std::filesystem::remove_all(io);
  return r;
}

// y, math, Enter five times, N at every question, Enter at the end.
std::string AllDefaults() {
  std::string s = "y\nmath\n\n\n\n\n\n";
  for (int i = 0; i < 10; ++i) s += "N\n";
  return s + "\n";
}

const std::vector<std::string> kDefaultLines = {
    "MATH", "BLANK2", "BLANK3", "BLANK4", "BLANK5", "BLANK6", "EDIT", "QUIT", "QUESTION", "ANSWERS",
    "Please Enter the Correct Answer: ", "WRONG", "You Typed: ", "Press <ENTER> to try again", "CORRECT",
    "Press <ESC> to exit or <ENTER> to continue"};

TEST(TvsetPiped, AllDefaultsGiveTheSameFilesAsTyping) {
  ScratchDir dir;
  const PipeRun r = RunPiped(AllDefaults());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLf(kDefaultLines));
  for (const char* f : {"MATH.DAT", "BLANK2.DAT", "BLANK3.DAT", "BLANK4.DAT", "BLANK5.DAT", "BLANK6.DAT"}) {
    EXPECT_TRUE(dir.Exists(f)) << f;
    EXPECT_EQ(dir.Get(f), "") << f;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 7);

  // The screens as plain UTF-8 text: no terminal sequences, no bells, line ends as LF.
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find('\a'), std::string::npos);
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  EXPECT_NE(r.out.find("Please enter the name of the FIRST Topic of Study.\n"), std::string::npos);
  EXPECT_NE(r.out.find("║ │  MATH    TOPIC2   TOPIC3    TOPIC4"), std::string::npos);
  EXPECT_NE(r.out.find("Press <ENTER> to return to DOS"), std::string::npos);
}

// A script saved with CR LF line ends reads the same; this one ends early.
TEST(TvsetPipedEnd, InputEndingEarlyStopsCleanlyAndKeepsTheFilesSoFar) {
  ScratchDir dir;
  const PipeRun r = RunPiped("y\r\nmath\r\nhist\r\n");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.err, "The input ended before all answers were given.\n");
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLf({"MATH", "HIST"}));
  EXPECT_TRUE(dir.Exists("MATH.DAT"));
  EXPECT_TRUE(dir.Exists("HIST.DAT"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

TEST(TvsetPipedChange, RenamesATopic) {
  ScratchDir dir;
  dir.Put("TORVA.CFG", CrLf(kDefaultLines));
  dir.Put("MATH.DAT", "");
  dir.Put("BLANK2.DAT", "");
  std::string answers = "Y\nN\ny\nphysics\n";
  for (int i = 0; i < 14; ++i) answers += "N\n";
  const PipeRun r = RunPiped(answers);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(dir.Exists("BLANK2.DAT"));
  EXPECT_EQ(dir.Get("PHYSIC.DAT"), "");
  std::vector<std::string> lines = kDefaultLines;
  lines[1] = "PHYSIC";
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLf(lines));
}

}  // namespace
