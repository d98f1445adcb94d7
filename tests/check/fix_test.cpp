// torva --fix: what it turns each kind of file into, what it leaves alone, and a run
// over a folder (backups with the old bytes, a second run with nothing to do).
#include <gtest/gtest.h>

#include <ostream>
#include <filesystem>
#include <string>
#include <vector>

#include "check/fixer.h"
#include "tests/check/check_support.h"

namespace check_testing {
namespace {

using testing_support::ScratchDir;

struct PlanCase {
  const char* name;
  std::string before;
  bool topicFile;
  std::string after;
  std::string described;
};
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class Plans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Plans, TurnsTheFileInto) {
  const PlanCase& c = GetParam();
  const check::FixPlan plan = check::PlanFix(c.before, c.topicFile);
  EXPECT_EQ(plan.bytes, c.after);
  EXPECT_EQ(plan.Describe(), c.described);
  EXPECT_EQ(plan.Changes(), !c.described.empty());
  EXPECT_TRUE(plan.replaced.empty());
  // A second run finds nothing more to do.
  const check::FixPlan again = check::PlanFix(plan.bytes, c.topicFile);
  EXPECT_FALSE(again.Changes()) << again.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Fix, Plans,
    ::testing::Values(
        PlanCase{"AlreadyRight", "Q\r\nA\r\nB\r\nC\r\nD\r\nB\x1a", true, "Q\r\nA\r\nB\r\nC\r\nD\r\nB\x1a", ""},
        PlanCase{"LfLineEnds", "MATH\nHIST\n", false, "MATH\r\nHIST\r\n", "turned 2 line ends into CR LF"},
        PlanCase{"LoneCrsAndMixed", "a\rb\r\nc\nd\r", false, "a\r\nb\r\nc\r\nd\r\n", "turned 3 line ends into CR LF"},
        PlanCase{"CrBeforeCrLf", "a\r\r\nb", false, "a\r\n\r\nb", "turned 1 line end into CR LF"},
        PlanCase{"Utf8", "caf\xC3\xA9 \xC3\xBC\r\n", false, "caf\x82 \x81\r\n",
                 "turned 2 characters from UTF-8 into code page 437"},
        PlanCase{"FramesAndBlocks", "\xE2\x95\x94\xE2\x95\x90\xE2\x96\x93\r\n", false, "\xC9\xCD\xB2\r\n",
                 "turned 3 characters from UTF-8 into code page 437"},
        PlanCase{"ByteOrderMarkOnly", "\xEF\xBB\xBFMATH\r\n", false, "MATH\r\n", "dropped the UTF-8 byte-order mark"},
        PlanCase{"LowerCaseLetters", "Q\r\nA\r\nB\r\nC\r\nD\r\nb\r\nQ\r\nA\r\nB\r\nC\r\nD\r\nd", true,
                 "Q\r\nA\r\nB\r\nC\r\nD\r\nB\r\nQ\r\nA\r\nB\r\nC\r\nD\r\nD", "upper-cased 2 answer letters"},
        // Only a letter alone: "b " or "bc" could have meant anything.
        PlanCase{"LettersThatNeedAGuess", "Q\r\nA\r\nB\r\nC\r\nD\r\nb \r\nQ\r\nA\r\nB\r\nC\r\nD\r\nbc\r\n", true,
                 "Q\r\nA\r\nB\r\nC\r\nD\r\nb \r\nQ\r\nA\r\nB\r\nC\r\nD\r\nbc\r\n", ""},
        // The settings file has no answer letters; a question's answer "b" is no letter line.
        PlanCase{"NoLettersInSettings", "a\r\nb\r\nc\r\nd\r\ne\r\nb\r\n", false, "a\r\nb\r\nc\r\nd\r\ne\r\nb\r\n", ""},
        PlanCase{"AnswerBIsNotALetterLine", "Q\r\nb\r\nB\r\nC\r\nD\r\nB\r\n", true, "Q\r\nb\r\nB\r\nC\r\nD\r\nB\r\n", ""},
        // All three at once: the line ends first decide which line is a letter line.
        PlanCase{"AllAtOnce", "Caf\xC3\xA9?\nA\nB\nC\nD\nc\n", true, "Caf\x82?\r\nA\r\nB\r\nC\r\nD\r\nC\r\n",
                 "turned 1 character from UTF-8 into code page 437, turned 6 line ends into CR LF, upper-cased 1 "
                 "answer letter"},
        // What follows a Ctrl-Z is never read: it stays byte for byte.
        PlanCase{"AfterCtrlZUntouched", "a\nb\x1a\n\xC3\xA9\r", false, "a\r\nb\x1a\n\xC3\xA9\r",
                 "turned 1 line end into CR LF"},
        // Code page 437 text with national letters is no UTF-8: it stays.
        PlanCase{"Cp437Stays", "caf\x82 \x81\r\n\xC9\xCD\r\n", false, "caf\x82 \x81\r\n\xC9\xCD\r\n", ""}),
    [](const auto& p) { return std::string(p.param.name); });

// A text whose code page 437 form would read as UTF-8 again is left as it is, line
// ends too: a second run would take it for UTF-8 and convert it once more.
TEST(LeftAlone, TextThatWouldReadAsUtf8Again) {
  const std::string before = "\xCE\x93\xC3\xA9\xC2\xBC\n";
  const check::FixPlan plan = check::PlanFix(before, true);
  EXPECT_EQ(plan.bytes, before);
  EXPECT_FALSE(plan.Changes());
  EXPECT_TRUE(plan.readsAsUtf8);
  EXPECT_TRUE(plan.LeftAlone());
}

// A folder written by a Linux editor in UTF-8: --fix puts it right, keeps the old
// bytes in the backups, and a second run has nothing to do.
TEST(FixFolder, PutsRightKeepsBackupsAndSecondRunDoesNothing) {
  ScratchDir dir;
  const std::string oldSettings = "MATH\nHIST\nBLANK3\nBLANK4\nBLANK5\nBLANK6\nÉDITER\nQUITTER\n";
  const std::string oldMath = "Quel est l'élément 8 ?\nO\nN\nC\nH\na\n";
  MakeFolder(dir, {{"TORVA.CFG", oldSettings}, {"MATH.DAT", oldMath}, {"MATH.BAK", "older"}});

  const Outcome first = RunFixIn(".");
  EXPECT_EQ(first.out, (std::vector<std::string>{
                           "TORVA.CFG: turned 1 character from UTF-8 into code page 437, turned 8 line ends into CR "
                           "LF; the old version is kept as TORVA.BAK",
                           "MATH.DAT: turned 2 characters from UTF-8 into code page 437, turned 6 line ends into CR "
                           "LF, upper-cased 1 answer letter; the old version is kept as MATH.BAK",
                           "Changed 2 files. 2 findings need a hand edit: torva --check lists them."}));
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(dir.Get("TORVA.CFG"), "MATH\r\nHIST\r\nBLANK3\r\nBLANK4\r\nBLANK5\r\nBLANK6\r\n\x90" "DITER\r\nQUITTER\r\n");
  EXPECT_EQ(dir.Get("MATH.DAT"), "Quel est l'\x82l\x82ment 8 ?\r\nO\r\nN\r\nC\r\nH\r\nA\r\n");
  EXPECT_EQ(dir.Get("TORVA.BAK"), oldSettings);
  EXPECT_EQ(dir.Get("MATH.BAK"), oldMath);

  // What is left needs a person: the quit word is too long, and eight lines are missing.
  const Outcome check = RunCheckIn(".");
  EXPECT_EQ(check.out.size(), 3u);
  EXPECT_EQ(check.out[0], "TORVA.CFG:8: quit word is 7 characters long, the most is 6: torva uses \"QUITTE\"");

  const Outcome second = RunFixIn(".");
  EXPECT_EQ(second.out, (std::vector<std::string>{
                            "Nothing to fix. 2 findings need a hand edit: torva --check lists them."}));
  EXPECT_EQ(dir.Get("TORVA.BAK"), oldSettings);
}

TEST(FixFolder, CleanFolderHasNothingToFix) {
  ScratchDir dir;
  MakeFolder(dir, {});
  const Outcome r = RunFixIn(".");
  EXPECT_EQ(r.out, (std::vector<std::string>{"Nothing to fix."}));
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(dir.Exists("TORVA.BAK"));
}

// French typed in a UTF-8 editor: the characters code page 437 lacks are written as
// the C library writes them, each listed at its line, the rest as they are.
TEST(FixFolder, CharactersWithoutAFormAreReplacedAndListed) {
  ScratchDir dir;
  MakeFolder(dir, {{"HIST.DAT", "\xEF\xBB\xBFQuel mot prend l’accent ?\n« cœur »\nété\n5 € – 6 €\n✓\nB\n"}});
  const Outcome r = RunFixIn("./");
  EXPECT_EQ(r.out, (std::vector<std::string>{
                       "./HIST.DAT:1: \"’\" became \"'\"",
                       "./HIST.DAT:2: \"œ\" became \"oe\"",
                       "./HIST.DAT:4: \"€\" became \"EUR\", \"–\" became \"-\", \"€\" became \"EUR\"",
                       "./HIST.DAT:5: \"✓\" has no code page 437 form: became \"?\"",
                       "./HIST.DAT: turned 10 characters from UTF-8 into code page 437 (6 replaced by stand-ins), "
                       "dropped the UTF-8 byte-order mark, turned 6 line ends into CR LF; the old version is kept "
                       "as ./HIST.BAK",
                       "Changed 1 file."}));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.Get("HIST.DAT"),
            "Quel mot prend l'accent ?\r\n\xAE coeur \xAF\r\n\x82t\x82\r\n5 EUR - 6 EUR\r\n?\r\nB\r\n");
  EXPECT_TRUE(dir.Exists("HIST.BAK"));
}

// A read-only file is never replaced: it is said, and the run ends with status 1.
TEST(FixFolder, ReadOnlyFileIsLeftAndSaid) {
  ScratchDir dir;
  MakeFolder(dir, {{"HIST.DAT", "Q\nA\nB\nC\nD\nA\n"}});
  std::filesystem::permissions(dir.Path() + "/HIST.DAT", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read);
  const Outcome r = RunFixIn(".");
  EXPECT_EQ(r.out, (std::vector<std::string>{
                       "HIST.DAT: cannot be saved (access denied): the file is left as it is",
                       "1 file could not be changed. 2 findings need a hand edit: torva --check lists them."}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.Get("HIST.DAT"), "Q\nA\nB\nC\nD\nA\n");
  EXPECT_FALSE(dir.Exists("HIST.BAK"));
}

// TORVA.CFG and a topic named TORVA would both keep their old version as TORVA.BAK:
// the second is not changed in the same run, so no old version is lost.
TEST(FixFolder, OneBackupNameForTwoFilesLosesNeither) {
  ScratchDir dir;
  std::vector<std::string> lines = CleanSettingsLines();
  lines[1] = "TORVA";
  std::string settings;
  for (const auto& l : lines) settings += l + "\n";
  MakeFolder(dir, {{"TORVA.CFG", settings}, {"TORVA.DAT", "Q\nA\nB\nC\nD\nA\n"}});
  const Outcome r = RunFixIn(".");
  ASSERT_EQ(r.out.size(), 3u);
  EXPECT_EQ(r.out[1], "TORVA.DAT: not changed now: TORVA.BAK already keeps the old version of another file; move it "
                      "away and run --fix again");
  EXPECT_EQ(dir.Get("TORVA.BAK"), settings);
  EXPECT_EQ(dir.Get("TORVA.DAT"), "Q\nA\nB\nC\nD\nA\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
}  // namespace check_testing
