// torva --check over small fixture folders, one kind of finding each, with the exact
// lines it prints and its exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/check/finding_cases.h"

namespace check_testing {
namespace {

using testing_support::ScratchDir;

// One test per entry of FindingCases(); PrintTo prints only the case name, so a failure reports
// which fixture folder broke.
class Findings : public ::testing::TestWithParam<FindingCase> {};

// Builds the case's folder in a fresh scratch directory and runs --check on "."; the lines must
// equal PrintedLines(case), which adds the note only when emptyTopics is not "", and standard
// error must stay empty.
TEST_P(Findings, ExactLines) {
  ScratchDir dir;
  MakeFolder(dir, GetParam().files);
  const Outcome r = RunCheckIn(".");
  EXPECT_EQ(r.out, PrintedLines(GetParam()));
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_EQ(r.err, "");
}

// Each case's name becomes its test name, so names in FindingCases() must be unique and valid test
// names.
INSTANTIATE_TEST_SUITE_P(Check, Findings, ::testing::ValuesIn(FindingCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// Nothing to go by: status 2 and one line on standard error.
struct UnreadableCase {
  const char* name;
  Files files;
  // The path handed to both --check and --fix, relative to the scratch directory.
  const char* folder;
  // The whole standard error text, trailing newline included.
  std::string err;
};
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class Unreadable : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(Unreadable, StatusTwoAndWhy) {
  ScratchDir dir;
  MakeFolder(dir, GetParam().files);
  const Outcome r = RunCheckIn(GetParam().folder);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.out.empty());
  EXPECT_EQ(r.err, GetParam().err);
  // --fix must give up on the same folder with status 2 as well.
  EXPECT_EQ(RunFixIn(GetParam().folder).status, 2);
}

// The last case shows a folder given with its slash is used as typed, giving "sub/TORVA.CFG" and
// not a doubled slash.
INSTANTIATE_TEST_SUITE_P(
    Check, Unreadable,
    ::testing::Values(
        UnreadableCase{"NoSettingsFile", {{"TORVA.CFG", std::nullopt}}, ".",
                       "torva: TORVA.CFG: No such file (tvset writes it)\n"},
        UnreadableCase{"SettingsFileIsAFolder", {{"TORVA.CFG", std::nullopt}, {"TORVA.CFG/", ""}}, ".",
                       "torva: TORVA.CFG: is a folder, not a file\n"},
        UnreadableCase{"NoSuchFolder", {}, "no-such-folder", "torva: no-such-folder: No such file or directory\n"},
        UnreadableCase{"FolderGivenWithItsSlash", {{"sub/", ""}}, "sub/",
                       "torva: sub/TORVA.CFG: No such file (tvset writes it)\n"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CheckFolder, NamesFilesAsSeenFromWhereItStarted) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.Path() + "/class");
  dir.Put("class/TORVA.CFG", CrLf(CleanSettingsLines()));
  dir.Put("class/MATH.DAT", kQuestion + "b\r\n");
  // These five empty files are the ones kBlankTopics names, so the note line is printed.
  for (const char* f : {"HIST.DAT", "BLANK3.DAT", "BLANK4.DAT", "BLANK5.DAT", "BLANK6.DAT"}) {
    dir.Put(std::string("class/") + f, "");
  }
  const Outcome r = RunCheckIn("class");
  ASSERT_EQ(r.out.size(), 3u);
  EXPECT_EQ(r.out[0].substr(0, 17), "class/MATH.DAT:6:");
  // The 45 characters reach into the second file name, showing that each file in the note carries
  // the "class/" prefix too.
  EXPECT_EQ(r.out[1].substr(0, 45), "Note: no questions yet in class/HIST.DAT, cla");
  // The check leaves the current folder as it was.
  EXPECT_EQ(std::filesystem::current_path().string(), dir.Path());
}

}  // namespace
}  // namespace check_testing
