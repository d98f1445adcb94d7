// A teacher's class folder that the learners may write into -- shared by their group
// (2775) or sticky like /tmp (1777, the superuser's) -- where a learner has put a
// symbolic link under a name the teacher's programs write: the topic file, the
// settings file, the backup, a topic of tvset's first run. Each writer meets it as the
// teacher, a user without root: the editor's load and its F2 (also for a link put there
// while the teacher types), torva --fix, --import, tvset's first run and its change
// dialogue. The teacher's file outside the folder stays as it was, nothing of it
// appears in the folder, and the message names the link and its owner. The teacher's
// own link is still written through.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/pty_terminal.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kTeacher = 64111, kLearner = 64112;
constexpr gid_t kClass = 64210;
// The learner has no entry in the user database: the programs name the owner so.
const std::string kLearnerName = "uid 64112";
const std::string kRefused = "Link of " + kLearnerName + ", not followed";

const std::string kBashrc = "# the teacher's shell settings\nalias ll='ls -l'\n";
const std::string kSecret = "the teacher's secret\n";
const std::string kQuestion = "What is 7 x 8?\r\n54\r\n56\r\n58\r\n64\r\nB\r\n";

std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string NotesText() {
  std::string s;
  for (int i = 1; i <= 40; ++i) s += "note " + std::to_string(i) + "\n";
  return s;
}

std::string Settings() {
  std::string s;
  for (const char* line : {"MATH", "HIST", "BLANK3", "BLANK4", "BLANK5", "BLANK6", "EDIT", "QUIT", "QUESTION",
                           "ANSWERS", "Please Enter the Correct Answer: ", "WRONG", "You Typed: ",
                           "Press <ENTER> to try again", "CORRECT", "Press <ESC> to exit or <ENTER> to continue"}) {
    s += line;
    s += "\r\n";
  }
  return s;
}

enum class Folder { kGroup, kSticky };

class ClassFolder;
struct PlantCase {
  const char* name;
  // Sets the folder up (as the superuser) and runs the writer as the teacher.
  std::function<void(ClassFolder&)> body;
};

struct Case {
  PlantCase plant;
  Folder folder;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.plant.name; }

class ClassFolder : public ::testing::TestWithParam<Case> {
 public:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to act as a teacher and a learner";
    ::chmod(dir.Path().c_str(), 0755);
    // The programs where the teacher may run them.
    fs::create_directory(dir.Path() + "/bin");
    for (const auto& [from, to] : {std::pair{TORVA_BIN, "torva"}, std::pair{TVSET_BIN, "tvset"}}) {
      fs::copy_file(from, dir.Path() + "/bin/" + to);
      ::chmod((dir.Path() + "/bin/" + to).c_str(), 0755);
    }
    // The teacher's home, which only the teacher may enter, with files a learner wants.
    home = dir.Path() + "/teacher";
    fs::create_directories(home + "/banks");
    PutTeachers(home + "/.bashrc", kBashrc);
    PutTeachers(home + "/secret.txt", kSecret);
    PutTeachers(home + "/notes.txt", NotesText());
    PutTeachers(home + "/banks/private.dat", kQuestion);
    GiveTeacher(home + "/banks");
    GiveTeacher(home);
    ::chmod(home.c_str(), 0700);
    // The class folder: the teacher's and the group's, or everybody's and sticky.
    cls = dir.Path() + "/class";
    fs::create_directory(cls);
    if (GetParam().folder == Folder::kGroup) {
      ASSERT_EQ(::chown(cls.c_str(), kTeacher, kClass), 0);
      ::chmod(cls.c_str(), 02775);
    } else {
      ::chmod(cls.c_str(), 01777);
    }
    PutTeachers(cls + "/TORVA.CFG", Settings());
    PutTeachers(cls + "/MATH.DAT", kQuestion);
    ASSERT_EQ(::chdir(cls.c_str()), 0);
  }
  void TearDown() override { (void)::chdir(dir.Path().c_str()); }

  void PutTeachers(const std::string& path, const std::string& bytes) {
    dir.Put(path.substr(dir.Path().size() + 1), bytes);
    GiveTeacher(path);
  }
  static void GiveTeacher(const std::string& path) { ASSERT_EQ(::lchown(path.c_str(), kTeacher, kTeacher), 0); }

  // What the learner does: a link of theirs under name, pointing at target.
  void Plant(const std::string& name, const std::string& target) {
    fs::remove(cls + "/" + name);
    ASSERT_EQ(::symlink(target.c_str(), (cls + "/" + name).c_str()), 0);
    ASSERT_EQ(::lchown((cls + "/" + name).c_str(), kLearner, kLearner), 0);
  }

  std::vector<std::string> AsTeacher(std::vector<std::string> args) const {
    std::vector<std::string> all = {"--reuid=" + std::to_string(kTeacher), "--regid=" + std::to_string(kTeacher),
                                    "--groups=" + std::to_string(kClass), "--"};
    all.insert(all.end(), args.begin(), args.end());
    return all;
  }
  ProgramRun Run(std::vector<std::string> args, const std::string& input = {}) {
    args[0] = dir.Path() + "/bin/" + args[0];
    return RunProgramWithInput("/usr/bin/setpriv", AsTeacher(args), input);
  }
  PtyTerminal::Options Torva() const {
    return {.program = "/usr/bin/setpriv",
            .args = AsTeacher({dir.Path() + "/bin/torva"}),
            .cwd = cls,
            .env = {"HOME=" + home, "USER=teacher"}};
  }

  // The editor on MATH, from the menu.
  static void EditMath(PtyTerminal& t) {
    ASSERT_TRUE(t.WaitFor([&] { return t.Text(35, 2, 11) == " TORVA 2.2 "; })) << t.Dump();
    t.SendKeys("<Right><Right><Right><Right><Right><Right><Enter>");
    ASSERT_TRUE(t.WaitFor([&] { return t.Text(63, 5, 4) == "MATH"; })) << t.Dump();
    t.SendKeys("<Enter>");
  }
  static void EditorOpen(PtyTerminal& t) {
    ASSERT_TRUE(t.WaitForText("HOW TO EDIT")) << t.Dump();
    ASSERT_TRUE(t.WaitForText("<PgUp> <PgDn> <Ins> <Del> <Arrows> <End> <Home>")) << t.Dump();  // the help's last row
  }

  // The teacher's files outside the folder are as they were, and nothing of them is in it.
  void ExpectOutsideUntouched() {
    EXPECT_EQ(Read(home + "/.bashrc"), kBashrc);
    EXPECT_EQ(Read(home + "/secret.txt"), kSecret);
    EXPECT_EQ(Read(home + "/notes.txt"), NotesText());
    EXPECT_EQ(Read(home + "/banks/private.dat"), kQuestion);
    EXPECT_FALSE(fs::exists(home + "/newfile.txt"));
    for (const auto& e : fs::directory_iterator(home)) {
      if (e.is_regular_file()) {
        EXPECT_EQ(e.hard_link_count(), 1u) << e.path();
      }
    }
    for (const auto& e : fs::directory_iterator(cls)) {
      if (e.is_symlink()) continue;
      const std::string bytes = Read(e.path());
      for (const std::string& own : {kBashrc, kSecret, NotesText()}) {
        EXPECT_EQ(bytes.find(own), std::string::npos) << e.path() << " holds a file of the teacher's";
      }
      EXPECT_EQ(bytes.find("note 1"), std::string::npos) << e.path();
    }
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(cls)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDir dir;
  std::string home, cls;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string FirstRunAnswers() {
  std::string a = "y\nMATH\n\n\n\n\n\n";
  for (int i = 0; i < 10; ++i) a += "n\n";
  return a + "\n";
}

const PlantCase kPlants[] = {
    {"FixOnATopicLinkedToTheShellSettings",
     [](ClassFolder& f) {
       f.Plant("MATH.DAT", f.home + "/.bashrc");
       const ProgramRun r = f.Run({"torva", "--fix"});
       EXPECT_EQ(r.status, 1) << r.out << r.err;
       EXPECT_TRUE(Has(r.out, "MATH.DAT: not changed: MATH.DAT is a symbolic link of " + kLearnerName + "'s"))
           << r.out;
       EXPECT_FALSE(fs::exists("MATH.BAK"));
     }},
    {"FixOnTheSettingsLinkedToNotes",
     [](ClassFolder& f) {
       f.Plant("TORVA.CFG", f.home + "/notes.txt");
       const ProgramRun r = f.Run({"torva", "--fix"});
       EXPECT_TRUE(Has(r.out, "TORVA.CFG: not changed: TORVA.CFG is a symbolic link of " + kLearnerName + "'s"))
           << r.out << r.err;
       EXPECT_FALSE(fs::exists("TORVA.BAK"));
     }},
    {"FixWithALinkAsTheBackup",
     [](ClassFolder& f) {
       f.PutTeachers(f.cls + "/MATH.DAT", "Q\nA\nB\nC\nD\nA\n");  // LF ends, to be fixed
       f.Plant("MATH.BAK", f.home + "/secret.txt");
       const ProgramRun r = f.Run({"torva", "--fix"});
       EXPECT_EQ(r.status, 1);
       EXPECT_TRUE(Has(r.out, "MATH.BAK is there and is not a backup made of MATH.DAT")) << r.out;
       EXPECT_EQ(Read("MATH.DAT"), "Q\nA\nB\nC\nD\nA\n");
     }},
    {"ImportIntoATopicLinkedToAPrivateBank",
     [](ClassFolder& f) {
       f.Plant("MATH.DAT", f.home + "/banks/private.dat");
       f.dir.Put("q.aiken", "Capital of France?\nA. Rome\nB. Paris\nANSWER: B\n");
       const ProgramRun r = f.Run({"torva", "--import", f.dir.Path() + "/q.aiken", "MATH"});
       EXPECT_EQ(r.status, 2) << r.out << r.err;
       EXPECT_TRUE(Has(r.out, "MATH.DAT is a symbolic link of " + kLearnerName + "'s")) << r.out;
     }},
    {"ImportWithALinkAsTheBackup",
     [](ClassFolder& f) {
       f.Plant("MATH.BAK", f.home + "/secret.txt");
       f.dir.Put("q.aiken", "Capital of France?\nA. Rome\nB. Paris\nANSWER: B\n");
       const ProgramRun r = f.Run({"torva", "--import", f.dir.Path() + "/q.aiken", "MATH"});
       EXPECT_EQ(r.status, 2) << r.out << r.err;
       EXPECT_EQ(Read("MATH.DAT"), kQuestion);
     }},
    {"FirstRunWithTheSettingsLinkedToANewFile",
     [](ClassFolder& f) {
       fs::remove("TORVA.CFG");
       fs::remove("MATH.DAT");
       f.Plant("TORVA.CFG", f.home + "/newfile.txt");
       const ProgramRun r = f.Run({"tvset"}, FirstRunAnswers());
       EXPECT_EQ(r.status, 5);
       EXPECT_TRUE(Has(r.err, "tvset: TORVA.CFG: " + kRefused)) << r.err;
       EXPECT_EQ(f.Listing(), std::vector<std::string>{"TORVA.CFG"});  // no topic file made
     }},
    {"FirstRunWithATopicLinkedToASecret",
     [](ClassFolder& f) {
       fs::remove("TORVA.CFG");
       f.Plant("MATH.DAT", f.home + "/secret.txt");
       const ProgramRun r = f.Run({"tvset"}, FirstRunAnswers());
       EXPECT_EQ(r.status, 5);
       EXPECT_TRUE(Has(r.err, "tvset: MATH.DAT: " + kRefused)) << r.err;
       EXPECT_EQ(f.Listing(), std::vector<std::string>{"MATH.DAT"});
     }},
    {"ChangeDialogueWithTheSettingsLinkedToNotes",
     [](ClassFolder& f) {
       f.Plant("TORVA.CFG", f.home + "/notes.txt");
       const ProgramRun r = f.Run({"tvset"}, "y\n");
       EXPECT_EQ(r.status, 5);
       EXPECT_TRUE(Has(r.err, "tvset: TORVA.CFG: " + kRefused)) << r.err;
     }},
    {"RenameWithALinkAsTheBackup",
     [](ClassFolder& f) {
       f.Plant("MATH.BAK", f.home + "/secret.txt");
       std::string answers = "y\ny\ngeo\n";
       for (int i = 0; i < 15; ++i) answers += "n\n";
       const ProgramRun r = f.Run({"tvset"}, answers);
       EXPECT_EQ(r.status, 0) << r.err;
       EXPECT_TRUE(Has(r.out, "MATH.DAT is kept as it is (MATH.BAK: Not a backup made by a save of MATH.DAT)"))
           << r.out;
       EXPECT_EQ(Read("MATH.DAT"), kQuestion);
       EXPECT_EQ(Read("GEO.DAT"), "");
     }},
    {"EditorOpeningALinkedTopic",
     [](ClassFolder& f) {
       f.Plant("MATH.DAT", f.home + "/secret.txt");
       PtyTerminal t(f.Torva());
       ClassFolder::EditMath(t);
       ASSERT_TRUE(t.WaitFor([&] { return Has(t.Row(1), "MATH.DAT: " + kRefused); })) << t.Dump();
       EXPECT_TRUE(Has(t.Row(1), "Unable to open file")) << t.Row(1);
     }},
    {"EditorSavingALinkPlantedWhileTyping",
     [](ClassFolder& f) {
       PtyTerminal t(f.Torva());
       ClassFolder::EditMath(t);
       ClassFolder::EditorOpen(t);
       t.SendKeys("Who planted it?");
       ASSERT_TRUE(t.WaitForText("Who planted it?")) << t.Dump();
       fs::rename("MATH.DAT", "MATH.OLD");
       f.Plant("MATH.DAT", f.home + "/secret.txt");
       t.SendKeys("<F2>");
       ASSERT_TRUE(t.WaitFor([&] { return Has(t.Row(1), "MATH.DAT: " + kRefused); })) << t.Dump();
       EXPECT_FALSE(fs::exists("MATH.BAK"));
     }},
    {"EditorSavingWithALinkAsTheBackup",
     [](ClassFolder& f) {
       f.Plant("MATH.BAK", f.home + "/secret.txt");
       PtyTerminal t(f.Torva());
       ClassFolder::EditMath(t);
       ClassFolder::EditorOpen(t);
       t.SendKeys("New: <F2>");
       if (f.GetParam().folder == Folder::kSticky) {
         // The learner's link cannot be replaced in a sticky folder: the save fails,
         // naming it, and nothing is written.
         ASSERT_TRUE(t.WaitFor([&] { return Has(t.Row(1), "MATH.BAK: Operation not permitted"); })) << t.Dump();
         EXPECT_EQ(Read("MATH.DAT"), kQuestion);
         EXPECT_TRUE(fs::is_symlink("MATH.BAK"));
         return;
       }
       // The link under the backup's name is replaced by the backup, never written through.
       ASSERT_TRUE(t.WaitFor([&] { return Read("MATH.DAT").starts_with("New: What is"); })) << t.Dump();
       EXPECT_FALSE(fs::is_symlink("MATH.BAK"));
       EXPECT_EQ(Read("MATH.BAK"), kQuestion);
     }},
    {"TheTeachersOwnLinkIsFixedThrough",
     [](ClassFolder& f) {
       f.PutTeachers(f.home + "/banks/math.dat", "What is 7 x 8?\n54\n56\n58\n64\nB\n");
       fs::remove("MATH.DAT");
       ASSERT_EQ(::symlink((f.home + "/banks/math.dat").c_str(), "MATH.DAT"), 0);
       ClassFolder::GiveTeacher(f.cls + "/MATH.DAT");
       const ProgramRun r = f.Run({"torva", "--fix"});
       EXPECT_TRUE(Has(r.out, "MATH.DAT: turned 6 line ends into CR LF; the old version is kept as MATH.BAK"))
           << r.out << r.err;
       EXPECT_EQ(Read(f.home + "/banks/math.dat"), kQuestion);
       // The backup beside the link is a copy, readable by no one new.
       EXPECT_EQ(Read("MATH.BAK"), "What is 7 x 8?\n54\n56\n58\n64\nB\n");
       EXPECT_EQ(fs::hard_link_count(f.home + "/banks/math.dat"), 1u);
       struct stat st{};
       ASSERT_EQ(::stat("MATH.BAK", &st), 0);
       EXPECT_EQ(st.st_mode & 077, 0u) << "the copy is the teacher's alone: the bank's folder keeps others out";
     }},
    {"TheTeachersOwnLinkIsSavedThroughByTheEditor",
     [](ClassFolder& f) {
       f.PutTeachers(f.home + "/banks/math.dat", kQuestion);
       fs::remove("MATH.DAT");
       ASSERT_EQ(::symlink((f.home + "/banks/math.dat").c_str(), "MATH.DAT"), 0);
       ClassFolder::GiveTeacher(f.cls + "/MATH.DAT");
       PtyTerminal t(f.Torva());
       ClassFolder::EditMath(t);
       ClassFolder::EditorOpen(t);
       t.SendKeys("Mine: <F2>");
       ASSERT_TRUE(t.WaitFor([&] { return Read(f.home + "/banks/math.dat").starts_with("Mine: What is"); }))
           << t.Dump();
       EXPECT_TRUE(fs::is_symlink("MATH.DAT"));
       EXPECT_EQ(Read("MATH.BAK"), kQuestion);
       EXPECT_EQ(fs::hard_link_count(f.home + "/banks/math.dat"), 1u);
     }},
};

TEST_P(ClassFolder, APlantedLinkIsNeverWrittenThrough) {
  GetParam().plant.body(*this);
  ExpectOutsideUntouched();
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Folder folder : {Folder::kGroup, Folder::kSticky}) {
    for (const PlantCase& p : kPlants) cases.push_back({p, folder});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(E2e, ClassFolder, ::testing::ValuesIn(AllCases()), [](const auto& p) {
  return std::string(p.param.folder == Folder::kGroup ? "GroupFolder" : "StickyFolder") + p.param.plant.name;
});

}  // namespace
}  // namespace testing_support
