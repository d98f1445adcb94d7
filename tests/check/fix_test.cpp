// torva --fix: what it turns each kind of file into, what it leaves alone, and a run
// over a folder (backups with the old bytes, a second run with nothing to do).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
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
  check::FixEncoding encoding = {};  // --encoding NAME, --to-cp437
};
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class Plans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Plans, TurnsTheFileInto) {
  const PlanCase& c = GetParam();
  const check::FixPlan plan = check::PlanFix(c.before, c.topicFile, c.encoding);
  EXPECT_EQ(plan.bytes, c.after);
  EXPECT_EQ(plan.Describe(), c.described);
  EXPECT_EQ(plan.Changes(), !c.described.empty());
  EXPECT_TRUE(plan.replaced.empty());
  // A second run finds nothing more to do (the file is in the encoding it was written in now).
  const check::FixPlan again = check::PlanFix(plan.bytes, c.topicFile, {"", c.encoding.toCp437});
  EXPECT_FALSE(again.Changes()) << again.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Fix, Plans,
    ::testing::Values(
        PlanCase{"AlreadyRight", "Q\r\nA\r\nB\r\nC\r\nD\r\nB\x1a", true, "Q\r\nA\r\nB\r\nC\r\nD\r\nB\x1a", ""},
        PlanCase{"LfLineEnds", "MATH\nHIST\n", false, "MATH\r\nHIST\r\n", "turned 2 line ends into CR LF"},
        PlanCase{"LoneCrs", "a\rb\rc", false, "a\r\nb\r\nc", "turned 2 line ends into CR LF"},
        // Line ends of more than one kind: which were meant cannot be told, so none changes.
        PlanCase{"LoneCrsAndMixed", "a\rb\r\nc\nd\r", false, "a\rb\r\nc\nd\r", ""},
        PlanCase{"CrBeforeCrLf", "a\r\r\nb", false, "a\r\r\nb", ""},
        // A UTF-8 file stays UTF-8, its byte-order mark kept.
        PlanCase{"Utf8", "caf\xC3\xA9 \xC3\xBC\n", false, "caf\xC3\xA9 \xC3\xBC\r\n", "turned 1 line end into CR LF"},
        PlanCase{"ByteOrderMarkKept", "\xEF\xBB\xBFMATH\r\n", false, "\xEF\xBB\xBFMATH\r\n", ""},
        // UTF-8 pasted into a code page 437 file: all of it UTF-8, every character kept.
        PlanCase{"Mixed", "caf\x82 l\xE2\x80\x99\xC3\xA9t\xC3\xA9 \xC9\xCD\r\n", false,
                 "café l’été ╔═\r\n",
                 "wrote it all in UTF-8 (it held UTF-8 text among code page 437 text), decoding 3 code page 437 "
                 "characters"},
        // A DOS file that happens to be valid UTF-8, named as what it is.
        PlanCase{"Cp437Named", "\xCE\x93\xC3\xA9\xC2\xBC\n", false, "╬ô├⌐┬╝\r\n",
                 "read it as cp437 and wrote it in UTF-8, turned 1 line end into CR LF", {"cp437", false}},
        PlanCase{"Iso8859_2Named", "\xBFuraw\r\n", false, "żuraw\r\n", "read it as iso-8859-2 and wrote it in UTF-8",
                 {"iso-8859-2", false}},
        // Asked for: code page 437, what it has as its bytes.
        PlanCase{"FramesAndBlocksToCp437", "\xE2\x95\x94\xE2\x95\x90\xE2\x96\x93\r\n", false, "\xC9\xCD\xB2\r\n",
                 "turned 3 characters from UTF-8 into code page 437", {"", true}},
        PlanCase{"ByteOrderMarkDroppedForCp437", "\xEF\xBB\xBFMATH\r\n", false, "MATH\r\n",
                 "dropped the UTF-8 byte-order mark", {"", true}},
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
                 "answer letter",
                 {"", true}},
        // What follows a Ctrl-Z is never read: it stays byte for byte.
        PlanCase{"AfterCtrlZUntouched", "a\nb\x1a\n\xC3\xA9\r", false, "a\r\nb\x1a\n\xC3\xA9\r",
                 "turned 1 line end into CR LF"},
        // Code page 437 text with national letters is no UTF-8: it stays.
        PlanCase{"Cp437Stays", "caf\x82 \x81\r\n\xC9\xCD\r\n", false, "caf\x82 \x81\r\n\xC9\xCD\r\n", ""}),
    [](const auto& p) { return std::string(p.param.name); });

// Asked for code page 437, a text whose code page 437 form would read as UTF-8 again
// is left as it is, line ends too: the programs would take it for UTF-8.
TEST(LeftAlone, TextThatWouldReadAsUtf8Again) {
  const std::string before = "\xCE\x93\xC3\xA9\xC2\xBC\n";
  const check::FixPlan plan = check::PlanFix(before, true, {"", true});
  EXPECT_EQ(plan.bytes, before);
  EXPECT_FALSE(plan.Changes());
  EXPECT_TRUE(plan.readsAsUtf8);
  EXPECT_TRUE(plan.LeftAlone());
}

// A folder written by a Linux editor in UTF-8: --fix puts it right, in UTF-8 still,
// keeps the old bytes in the backups, and a second run has nothing to do.
TEST(FixFolder, PutsRightKeepsBackupsAndSecondRunDoesNothing) {
  ScratchDir dir;
  const std::string oldSettings = "MATH\nHIST\nBLANK3\nBLANK4\nBLANK5\nBLANK6\nÉDITER\nQUITTER\n";
  const std::string oldMath = "Quel est l'élément 8 ?\nO\nN\nC\nH\na\n";
  MakeFolder(dir, {{"TORVA.CFG", oldSettings}, {"MATH.DAT", oldMath}});

  const Outcome first = RunFixIn(".");
  EXPECT_EQ(first.out, (std::vector<std::string>{
                           "TORVA.CFG: turned 8 line ends into CR LF; the old version is kept as TORVA.BAK",
                           "MATH.DAT: turned 6 line ends into CR LF, upper-cased 1 answer letter; the old version is "
                           "kept as MATH.BAK",
                           "Changed 2 files. 2 findings need a hand edit: torva --check lists them."}));
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(dir.Get("TORVA.CFG"), "MATH\r\nHIST\r\nBLANK3\r\nBLANK4\r\nBLANK5\r\nBLANK6\r\nÉDITER\r\nQUITTER\r\n");
  EXPECT_EQ(dir.Get("MATH.DAT"), "Quel est l'élément 8 ?\r\nO\r\nN\r\nC\r\nH\r\nA\r\n");
  EXPECT_EQ(dir.Get("TORVA.BAK"), oldSettings);
  EXPECT_EQ(dir.Get("MATH.BAK"), oldMath);

  // What is left needs a person: the quit word is too long, and eight lines are missing
  // (and the notes on the two files read as UTF-8 on the evidence of few characters, and
  // on the topics without questions).
  const Outcome check = RunCheckIn(".");
  EXPECT_EQ(check.out.size(), 6u);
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

// French typed in a UTF-8 editor, turned into code page 437 on request: the
// characters it lacks are written as the C library writes them, each listed at its
// line, the rest as they are. The other files are left alone.
TEST(FixFolder, CharactersWithoutAFormAreReplacedAndListed) {
  ScratchDir dir;
  MakeFolder(dir, {{"HIST.DAT", "\xEF\xBB\xBFQuel mot prend l’accent ?\n« cœur »\nété\n5 € – 6 €\n✓\nB\n"},
                   {"MATH.DAT", "Q?\n1\n2\n3\n4\nA\n"}});
  const Outcome r = RunFixWith({"./", "hist.dat", {"", true}});
  EXPECT_EQ(r.out, (std::vector<std::string>{
                       "./HIST.DAT:1: \"’\" became \"'\"",
                       "./HIST.DAT:2: \"œ\" became \"oe\"",
                       "./HIST.DAT:4: \"€\" became \"EUR\", \"–\" became \"-\", \"€\" became \"EUR\"",
                       "./HIST.DAT:5: \"✓\" has no code page 437 form: became \"?\"",
                       "./HIST.DAT: turned 10 characters from UTF-8 into code page 437 (6 replaced by stand-ins), "
                       "dropped the UTF-8 byte-order mark, turned 6 line ends into CR LF; the old version is kept "
                       "as ./HIST.BAK",
                       "Changed 1 file. 2 findings need a hand edit: torva --check ./ lists them."}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.Get("HIST.DAT"),
            "Quel mot prend l'accent ?\r\n\xAE coeur \xAF\r\n\x82t\x82\r\n5 EUR - 6 EUR\r\n?\r\nB\r\n");
  EXPECT_TRUE(dir.Exists("HIST.BAK"));
  EXPECT_EQ(dir.Get("MATH.DAT"), "Q?\n1\n2\n3\n4\nA\n");
}

// A read-only file is never replaced: it is said, and the run ends with status 1.
TEST(FixFolder, ReadOnlyFileIsLeftAndSaid) {
  ScratchDir dir;
  MakeFolder(dir, {{"HIST.DAT", "Q\nA\nB\nC\nD\nA\n"}});
  std::filesystem::permissions(dir.Path() + "/HIST.DAT", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read);
  const Outcome r = RunFixIn(".");
  EXPECT_EQ(r.out, (std::vector<std::string>{
                       "HIST.DAT: cannot be saved (open: access denied: Read-only file): the file is left as it is",
                       "1 file could not be changed. 2 findings need a hand edit: torva --check lists them."}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.Get("HIST.DAT"), "Q\nA\nB\nC\nD\nA\n");
  EXPECT_FALSE(dir.Exists("HIST.BAK"));
}

// A settings file with LF line ends whose second topic is named TORVA.
std::string SettingsNamingTorva() {
  std::vector<std::string> lines = CleanSettingsLines();
  lines[1] = "TORVA";
  std::string settings;
  for (const auto& l : lines) settings += l + "\n";
  return settings;
}

// TORVA.CFG and a topic named TORVA would both keep their old version as TORVA.BAK:
// the second is not changed in the same run, so no old version is lost.
TEST(FixFolder, OneBackupNameForTwoFilesLosesNeither) {
  ScratchDir dir;
  const std::string settings = SettingsNamingTorva();
  MakeFolder(dir, {{"TORVA.CFG", settings}, {"TORVA.DAT", "Q\nA\nB\nC\nD\nA\n"}});
  const Outcome r = RunFixIn(".");
  ASSERT_EQ(r.out.size(), 3u);
  EXPECT_EQ(r.out[1], "TORVA.DAT: not changed now: TORVA.BAK already keeps the old version of another file; move it "
                      "away and run --fix again");
  EXPECT_EQ(dir.Get("TORVA.BAK"), settings);
  EXPECT_EQ(dir.Get("TORVA.DAT"), "Q\nA\nB\nC\nD\nA\n");
  EXPECT_EQ(r.status, 1);
}

// ---- line ends that need a guess ----------------------------------------------------------

struct MixedCase {
  const char* name;
  std::string before;
  std::string said;  // after "MATH.DAT:"
};
void PrintTo(const MixedCase& c, std::ostream* os) { *os << c.name; }

class MixedLineEnds : public ::testing::TestWithParam<MixedCase> {};

// One stray LF in a CR LF file is no line break for the quiz: turning it into one would
// shift every later record. The file is left byte for byte and the lines are named.
TEST_P(MixedLineEnds, AreLeftAndNamed) {
  ScratchDir dir;
  MakeFolder(dir, {{"MATH.DAT", GetParam().before}});
  const Outcome r = RunFixIn(".");
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out[0], "MATH.DAT:" + GetParam().said +
                          ": they are left as they are (and the answer letters with them), since which were meant "
                          "cannot be told");
  EXPECT_EQ(dir.Get("MATH.DAT"), GetParam().before);
  EXPECT_FALSE(dir.Exists("MATH.BAK"));
}

INSTANTIATE_TEST_SUITE_P(
    Fix, MixedLineEnds,
    ::testing::Values(
        MixedCase{"StrayLfInACrLfFile", "Q1\r\nA\r\nB\nC\r\nD\r\nb\r\nQ2\r\nA\r\nB\r\nC\r\nD\r\nc\r\n",
                  "3: line ends are mostly CR LF, but LF alone at line 3"},
        MixedCase{"CrLfsInAnLfFile", "Q1\nA\r\nB\nC\nD\nb\nQ2\r\nA\nB\nC\nD\nc\n",
                  "2: line ends are mostly LF alone, but CR LF at lines 2 and 7"},
        MixedCase{"ThreeKinds", "Q1\r\nA\r\nB\r\nC\nD\rb\r\n",
                  "4: line ends are mostly CR LF, but LF alone at line 4 and CR alone at line 5"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- backups that are not this file's to replace ----------------------------------------------

struct BackupCase {
  const char* name;
  std::function<void(const ScratchDir&)> make;
  std::string said;
};
void PrintTo(const BackupCase& c, std::ostream* os) { *os << c.name; }

class BackupNotOurs : public ::testing::TestWithParam<BackupCase> {};

// The old version could not be kept: nothing changes, and the line says why.
TEST_P(BackupNotOurs, LeavesBothFilesAndSaysWhy) {
  ScratchDir dir;
  const std::string hist = "Q\nA\nB\nC\nD\nA\n";
  MakeFolder(dir, {{"HIST.DAT", hist}});
  GetParam().make(dir);
  std::map<std::string, std::string> before;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    if (e.is_regular_file()) before[e.path().filename()] = dir.Get(e.path().filename());
  }
  const Outcome r = RunFixIn(".");
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out[0], GetParam().said);
  EXPECT_EQ(r.status, 1);
  for (const auto& [name, bytes] : before) EXPECT_EQ(dir.Get(name), bytes) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Fix, BackupNotOurs,
    ::testing::Values(
        BackupCase{"TheUsersOwnBak", [](const ScratchDir& d) { d.Put("HIST.BAK", "my own notes"); },
                   "HIST.DAT: not changed: HIST.BAK is there and is not a backup made of HIST.DAT, so the old version "
                   "could not be kept; move it away and run --fix again"},
        BackupCase{"BakInAnotherCase", [](const ScratchDir& d) { d.Put("hist.bak", "my own notes"); },
                   "HIST.DAT: not changed: hist.bak is there and is not a backup made of HIST.DAT, so the old version "
                   "could not be kept; move it away and run --fix again"},
        BackupCase{"DatIsALinkToTheBak",
                   [](const ScratchDir& d) {
                     std::filesystem::rename(d.Path() + "/HIST.DAT", d.Path() + "/HIST.BAK");
                     std::filesystem::create_symlink("HIST.BAK", d.Path() + "/HIST.DAT");
                   },
                   "HIST.DAT: not changed: HIST.BAK is HIST.DAT itself (one is a link to the other), so the old "
                   "version could not be kept; move it away and run --fix again"},
        BackupCase{"BakIsAFolder", [](const ScratchDir& d) { std::filesystem::create_directory(d.Path() + "/HIST.BAK"); },
                   "HIST.DAT: cannot be saved (backup: access denied: HIST.BAK: Is a directory): the file is left as "
                   "it is"}),
    [](const auto& p) { return std::string(p.param.name); });

// A topic named TORVA shares TORVA.BAK with the settings file: a second run must not
// replace the settings' old version with the topic's, but a backup a save made of the
// topic file itself is its to replace.
TEST(FixFolder, SecondRunKeepsAnotherFilesBackupAndReplacesItsOwn) {
  ScratchDir dir;
  const std::string settings = SettingsNamingTorva();
  const std::string topic = "Q\nA\nB\nC\nD\nA\n";
  MakeFolder(dir, {{"TORVA.CFG", settings}, {"TORVA.DAT", topic}});
  ASSERT_EQ(RunFixIn(".").out.size(), 3u);
  ASSERT_EQ(dir.Get("TORVA.BAK"), settings);
  const Outcome second = RunFixIn(".");
  ASSERT_FALSE(second.out.empty());
  EXPECT_EQ(second.out[0], "TORVA.DAT: not changed: TORVA.BAK is there and is not a backup made of TORVA.DAT, so the "
                           "old version could not be kept; move it away and run --fix again");
  EXPECT_EQ(dir.Get("TORVA.BAK"), settings);
  EXPECT_EQ(dir.Get("TORVA.DAT"), topic);

  // MATH.BAK made by the first fix of MATH.DAT is replaced by the next one.
  const auto mathLine = [](const Outcome& r) {
    for (const std::string& l : r.out) {
      if (l.starts_with("MATH.DAT:")) return l;
    }
    return std::string();
  };
  dir.Put("MATH.DAT", "Q1\nA\nB\nC\nD\nA\n");
  ASSERT_NE(mathLine(RunFixIn(".")), "");
  ASSERT_EQ(dir.Get("MATH.BAK"), "Q1\nA\nB\nC\nD\nA\n");
  dir.Put("MATH.DAT", "Q2\nA\nB\nC\nD\nA\n");
  const std::string third = mathLine(RunFixIn("."));
  if (dir.Get("MATH.BAK") != "Q2\nA\nB\nC\nD\nA\n") {
    // Only where the file system keeps the mark a save gives its backups.
    EXPECT_NE(third.find("is not a backup made of MATH.DAT"), std::string::npos) << third;
    GTEST_SKIP() << "this file system keeps no extended attributes: a backup cannot be told as the program's";
  }
  EXPECT_EQ(third, "MATH.DAT: turned 6 line ends into CR LF; the old version is kept as MATH.BAK");
}

// ---- another program writing while --fix runs ----------------------------------------------------

// A writer that saves version after version of MATH.DAT (with LF line ends, so --fix
// has work) until told to stop, and says which version was its last.
class Writer {
 public:
  enum class Way { kRename, kInPlace };
  // Its versions are numbered from first on.
  Writer(Way way, int first) {
    shared_ = static_cast<Shared*>(
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    new (shared_) Shared{};
    pid_ = ::fork();
    if (pid_ != 0) return;
    for (int n = first; !shared_->stop.load(); ++n) {
      const std::string text = Version(n);
      if (way == Way::kRename) {
        const int fd = ::open("writer.tmp", O_CREAT | O_TRUNC | O_WRONLY, 0644);
        (void)!::write(fd, text.data(), text.size());
        ::close(fd);
        ::rename("writer.tmp", "MATH.DAT");
      } else {
        const int fd = ::open("MATH.DAT", O_TRUNC | O_WRONLY);
        (void)!::write(fd, text.data(), text.size());
        ::close(fd);
      }
      shared_->last.store(n);
    }
    std::_Exit(0);
  }
  ~Writer() { ::munmap(shared_, sizeof(Shared)); }
  // Stops it; the number of its last version, 0 when it wrote none.
  int Stop() {
    shared_->stop.store(true);
    ::waitpid(pid_, nullptr, 0);
    return shared_->last.load();
  }
  static std::string Version(int n) { return "Q" + std::to_string(n) + "\nA\nB\nC\nD\nA\n"; }
  static bool IsVersion(const std::string& s) { return s.starts_with("Q") && s.ends_with("\nA\nB\nC\nD\nA\n"); }
  static std::string Fixed(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  }

 private:
  struct Shared {
    std::atomic<bool> stop{false};
    std::atomic<int> last{0};
  };
  Shared* shared_ = nullptr;
  pid_t pid_ = -1;
};

void PrintTo(Writer::Way w, std::ostream* os) { *os << (w == Writer::Way::kRename ? "Rename" : "InPlace"); }

class FixRace : public ::testing::TestWithParam<Writer::Way> {};

// However the runs fall, the writer's last version is in MATH.DAT (as written or put
// right) or in MATH.BAK, and what --fix said is true.
TEST_P(FixRace, TheWritersLastVersionIsKeptAndTheMessageIsTrue) {
  ScratchDir dir;
  MakeFolder(dir, {{"MATH.DAT", Writer::Version(0)}});
  const bool strict = GetParam() == Writer::Way::kRename;  // nothing written into a file once renamed away
  int said[3] = {0, 0, 0};
  int lastVersion = 0;
  for (int run = 0; run < 100; ++run) {
    const std::string bakBefore = dir.Exists("MATH.BAK") ? dir.Get("MATH.BAK") : "";
    Writer writer(GetParam(), lastVersion + 1);
    const Outcome r = RunFixIn(".");
    if (const int n = writer.Stop()) lastVersion = n;
    const std::string last = Writer::Version(lastVersion);
    const std::string dat = dir.Get("MATH.DAT");
    const std::string bak = dir.Exists("MATH.BAK") ? dir.Get("MATH.BAK") : "";
    ASSERT_TRUE(dat == last || dat == Writer::Fixed(last) || bak == last) << "run " << run << ": lost " << last << " said [" << (r.out.empty() ? "" : r.out[0]) << "] dat [" << dat << "] bak [" << bak << "]";
    const std::string line = r.out.empty() ? "" : r.out[0];
    if (line.ends_with("the old version is kept as MATH.BAK")) {
      ++said[0];
      if (strict) {
        EXPECT_TRUE(Writer::IsVersion(bak)) << bak;
        EXPECT_TRUE(dat == Writer::Fixed(bak) || Writer::IsVersion(dat)) << dat << " / " << bak;
      }
    } else if (line.ends_with("and that version is kept as MATH.BAK")) {
      ++said[1];
      EXPECT_TRUE(Writer::IsVersion(bak)) << bak;
    } else if (line.starts_with("MATH.DAT: another program changed it while it was being fixed") ||
               line.starts_with("MATH.DAT: another program had it open for writing while it was being fixed")) {
      ++said[2];
      EXPECT_TRUE(Writer::IsVersion(dat)) << dat;
      // The backup is as it was, or (caught at the very last moment) the version read.
      if (strict) {
        EXPECT_TRUE(bak == bakBefore || Writer::IsVersion(bak)) << bak;
      }
    } else {
      EXPECT_TRUE(line.empty() || line.starts_with("Nothing to fix") || line.starts_with("Changed")) << line;
    }
  }
  RecordProperty("kept", said[0]);
  RecordProperty("keptOther", said[1]);
  RecordProperty("leftChanged", said[2]);
}

INSTANTIATE_TEST_SUITE_P(Fix, FixRace, ::testing::Values(Writer::Way::kRename, Writer::Way::kInPlace),
                         [](const auto& p) { return p.param == Writer::Way::kRename ? "Rename" : "InPlace"; });

}  // namespace
}  // namespace check_testing
