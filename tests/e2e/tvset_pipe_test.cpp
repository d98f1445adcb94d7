// TVSET with its answers piped in: the same files as the interactive dialogue, the
// screens as plain text on standard output, and a clean stop when the answers run out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ProgramRun;
using testing_support::RunProgram;
using testing_support::RunProgramWithInput;
using testing_support::ScopedEnv;
using testing_support::CrLf;
using testing_support::ScratchDir;

// Runs tvset in the current directory with answers as its standard input.
ProgramRun RunPiped(const std::string& answers) { return RunProgramWithInput(TVSET_BIN, {}, answers); }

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
  const ProgramRun r = RunPiped(AllDefaults());
  ASSERT_EQ(r.status, 0) << r.err;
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
  EXPECT_NE(r.out.find("Press <ENTER> to leave tvset"), std::string::npos);
}

// A script saved with CR LF line ends reads the same; this one ends early.
TEST(TvsetPipedEnd, InputEndingEarlyStopsCleanlyAndKeepsTheFilesSoFar) {
  ScratchDir dir;
  const ProgramRun r = RunPiped("y\r\nmath\r\nhist\r\n");
  EXPECT_EQ(r.status, 1);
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
  const ProgramRun r = RunPiped(answers);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLf(kDefaultLines));
  EXPECT_NE(r.out.find("Press <ENTER> to leave tvset\n"), std::string::npos);
}

// A line of any length costs no more memory than a short one: line input keeps only
// its first characters. Peak memory of a run with a 32 MB line against a plain run.
TEST(TvsetPipedEnd, LongLineInBoundedMemory) {
  // The input is written in pieces, so that the test process holds no copy of it
  // when it forks (the child's peak counts what it shares before exec).
  const auto peakKb = [](std::size_t longLine) {
    ScratchDir dir;
    std::string in = "/tmp/tvset-long-line-XXXXXX";
    ::close(::mkstemp(in.data()));
    {
      std::ofstream f(in, std::ios::binary);
      f << "y\n";
      const std::string piece(1u << 16, 'm');
      for (std::size_t done = 0; done < longLine; done += piece.size()) f << piece;
      f << (longLine > 0 ? "\n" : "math\n") << AllDefaults().substr(7);
    }
    const ProgramRun r = RunProgram(TVSET_BIN, {}, in);
    std::filesystem::remove(in);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Get("TORVA.CFG").substr(0, 8), longLine > 0 ? "MMMMMM\r\n" : "MATH\r\nBL");
    return r.peakKb;
  };
  const long plain = peakKb(0);
  const long longLine = peakKb(32u << 20);
  EXPECT_LT(longLine, plain + 4 * 1024) << "plain " << plain << " kB, with a 32 MB line " << longLine << " kB";
}

// The overlong two-byte form of "M" is no letter: a topic typed as it stays without it.
TEST(TvsetPiped, AnOverlongFormIsNoLetter) {
  ScratchDir dir;
  const ScopedEnv utf8({{"LC_ALL", "C.UTF-8"}});  // the locale's characters: UTF-8, whatever the caller's
  const ProgramRun r = RunPiped("y\n\xC1\x8D" "ATH" + AllDefaults().substr(6));
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = kDefaultLines;
  lines[0] = "ATH";
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLf(lines));
  EXPECT_TRUE(dir.Exists("ATH.DAT"));
  EXPECT_FALSE(dir.Exists("MATH.DAT"));
}

// Answers in Cyrillic: every character kept, names cut at six letters and upper-cased,
// TORVA.CFG in UTF-8 (it holds characters code page 437 lacks).
TEST(TvsetPiped, CyrillicAnswersWriteTheSettingsInUtf8) {
  ScratchDir dir;
  const ScopedEnv utf8({{"LC_ALL", "C.UTF-8"}});
  std::string answers = "y\nфизика\nистория\n\n\n\n\ny\nправка\nN\ny\nвопрос\n";
  for (int i = 0; i < 6; ++i) answers += "N\n";
  answers += "y\nНажмите <ESC> для выхода\n\n";
  const ProgramRun r = RunPiped(answers);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = kDefaultLines;
  lines[0] = "ФИЗИКА";
  lines[1] = "ИСТОРИ";
  lines[6] = "ПРАВКА";
  lines[8] = "ВОПРОС";
  lines[15] = "Нажмите <ESC> для выхода";
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLf(lines));
  EXPECT_TRUE(dir.Exists("ФИЗИКА.DAT"));
  EXPECT_TRUE(dir.Exists("ИСТОРИ.DAT"));
  // The standard output shows the names as they are.
  EXPECT_NE(r.out.find("ФИЗИКА  ИСТОРИ"), std::string::npos) << r.out;
}

TEST(TvsetPipedChange, RenamesATopic) {
  ScratchDir dir;
  dir.Put("TORVA.CFG", CrLf(kDefaultLines));
  dir.Put("MATH.DAT", "");
  dir.Put("BLANK2.DAT", "");
  std::string answers = "Y\nN\ny\nphysics\n";
  for (int i = 0; i < 14; ++i) answers += "N\n";
  const ProgramRun r = RunPiped(answers);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(dir.Exists("BLANK2.DAT"));
  EXPECT_EQ(dir.Get("PHYSIC.DAT"), "");
  std::vector<std::string> lines = kDefaultLines;
  lines[1] = "PHYSIC";
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLf(lines));
}

}  // namespace
