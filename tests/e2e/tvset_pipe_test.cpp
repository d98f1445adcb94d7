// TVSET with its answers piped in: the same files as the interactive dialogue, the
// screens as plain text on standard output, and a clean stop when the answers run out.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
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
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err,
            "The input ended before all answers were given.\nCreated empty: MATH.DAT, HIST.DAT\n"
            "Written: TORVA.CFG (2 of its 16 lines)\n");
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLf({"MATH", "HIST"}));
  EXPECT_TRUE(dir.Exists("MATH.DAT"));
  EXPECT_TRUE(dir.Exists("HIST.DAT"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

// The last Enter only closes the final screen: without it the settings are complete,
// and the run is a normal one.
TEST(TvsetPipedEnd, OnlyTheLastEnterMissingEndsNormally) {
  ScratchDir dir;
  std::string answers = AllDefaults();
  answers.pop_back();
  answers.pop_back();  // the last N without its line end, too
  const PipeRun r = RunPiped(answers);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLf(kDefaultLines));
  EXPECT_NE(r.out.find("Press <ENTER> to return to DOS\n"), std::string::npos);
}

// A line of any length costs no more memory than a short one: line input keeps only
// its first characters. Peak memory of a run with a 32 MB line against a plain run.
TEST(TvsetPipedEnd, LongLineInBoundedMemory) {
  // The input is written in pieces, so that the test process holds no copy of it
  // when it forks (the child's peak counts what it shares before exec).
  const auto peakKb = [](std::size_t longLine) {
    ScratchDir dir;
    const std::string in = dir.Path() + "/../tvset-long-line-input";
    {
      std::ofstream f(in, std::ios::binary);
      f << "y\n";
      const std::string piece(1u << 16, 'm');
      for (std::size_t done = 0; done < longLine; done += piece.size()) f << piece;
      f << (longLine > 0 ? "\n" : "math\n") << AllDefaults().substr(7);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(in.c_str(), O_RDONLY);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(fd, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execl(TVSET_BIN, TVSET_BIN, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    std::filesystem::remove(in);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(dir.Get("TORVA.CFG").substr(0, 8), longLine > 0 ? "MMMMMM\r\n" : "MATH\r\nBL");
    return usage.ru_maxrss;
  };
  const long plain = peakKb(0);
  const long longLine = peakKb(32u << 20);
  EXPECT_LT(longLine, plain + 4 * 1024) << "plain " << plain << " kB, with a 32 MB line " << longLine << " kB";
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
