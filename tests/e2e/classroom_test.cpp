// The README's classroom recipe, run as written: its two blocks of shell lines, the
// teacher's and the learner's, each in a terminal as a user without root whose home
// folder only they may enter (as on Debian 12), with the programs' screens driven where
// the recipe starts torva. One teacher, two learners.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/demo_menu_fixture.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// The fenced shell blocks of one README section, in order.
std::vector<std::string> ShellBlocks(const std::string& heading) {
  std::ifstream f(std::string(TORVA_SOURCE_DIR) + "/README.md");
  const std::string readme((std::istreambuf_iterator<char>(f)), {});
  std::size_t at = readme.find("\n" + heading + "\n");
  const std::size_t end = readme.find("\n## ", at + 1);
  std::vector<std::string> blocks;
  while ((at = readme.find("```sh\n", at)) < end) {
    at += 6;
    const std::size_t close = readme.find("```", at);
    blocks.push_back(readme.substr(at, close - at));
    at = close + 3;
  }
  return blocks;
}

struct User {
  const char* name;
  uid_t uid;
  std::string home;
};

class Classroom : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to act as other users";
    ::chmod(dir.Path().c_str(), 0755);
    // The programs where every user may run them.
    fs::create_directory(dir.Path() + "/bin");
    for (const auto& [from, to] : {std::pair{TORVA_BIN, "torva"}, std::pair{TVSET_BIN, "tvset"}}) {
      fs::copy_file(from, dir.Path() + "/bin/" + to);
      ::chmod((dir.Path() + "/bin/" + to).c_str(), 0755);
    }
    fs::create_directory(dir.Path() + "/home");
    for (User* u : {&teacher, &ann, &bob}) {
      u->home = dir.Path() + "/home/" + u->name;
      fs::create_directory(u->home);
      ASSERT_EQ(::chown(u->home.c_str(), u->uid, u->uid), 0);
      ::chmod(u->home.c_str(), 0700);
    }
  }

  // The shell lines in a terminal as the user, from their home folder.
  PtyTerminal::Options As(const User& u, const std::string& lines) {
    return {.program = "/usr/bin/setpriv",
            .args = {"--reuid=" + std::to_string(u.uid), "--regid=" + std::to_string(u.uid), "--clear-groups", "--",
                     "/bin/sh", "-e", "-c", lines},
            .cwd = u.home,
            .env = {"HOME=" + u.home, "USER=" + std::string(u.name), "PATH=" + dir.Path() + "/bin:/usr/bin:/bin"}};
  }

  static void ToTheMenu(PtyTerminal& t) { ASSERT_TRUE(t.WaitFor([&] { return MenuOnScreen(t); })) << t.Dump(); }

  // EDIT, the first topic (MATH): the editor with its text.
  static void EditMath(PtyTerminal& t) {
    t.SendKeys("<Right><Right><Right><Right><Right><Right><Enter>");
    ASSERT_TRUE(t.WaitFor([&] { return t.Text(63, 5, 4) == "MATH"; })) << t.Dump();
    t.SendKeys("<Enter>");
    ASSERT_TRUE(t.WaitForText("HOW TO EDIT")) << t.Dump();
    ASSERT_TRUE(t.WaitForText("<PgUp> <PgDn> <Ins> <Del> <Arrows> <End> <Home>")) << t.Dump();  // the help's last row
  }

  // Esc (no changes left to save), the pull-down closed, QUIT and its farewell.
  static void LeaveEditorAndQuit(PtyTerminal& t) {
    t.SendKeys("<Esc>");
    ASSERT_TRUE(t.WaitForText("Did you want to save")) << t.Dump();
    t.SendKeys("n");
    ToTheMenu(t);
    t.SendKeys("<Esc>");
    ASSERT_TRUE(t.WaitFor([&] { return t.ScreenText().find("NATURE │") == std::string::npos; })) << t.Dump();
    t.SendKeys("<End><Enter>");
    ASSERT_TRUE(t.WaitForText("Press <ENTER> to Exit")) << t.Dump();
    t.SendKeys("<Enter>");
  }

  static std::string Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  static uid_t Owner(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
  }

  ScratchDir dir;
  User teacher{"teacher", 64101, {}}, ann{"ann", 64102, {}}, bob{"bob", 64103, {}};
};

constexpr char kQuestion[] = "What is 7 x 8?\r\n54\r\n56\r\n58\r\n64\r\nB";

TEST_F(Classroom, ReadmeRecipeForATeacherWithoutRootAndTwoLearners) {
  const std::vector<std::string> blocks = ShellBlocks("## A classroom");
  ASSERT_EQ(blocks.size(), 2u) << "the teacher's block and the learner's";

  // The teacher: tvset from printf, torva to write a question, the check, the chmods.
  {
    PtyTerminal t(As(teacher, blocks[0]));
    ToTheMenu(t);
    EditMath(t);
    t.SendKeys("What is 7 x 8?<Enter>54<Enter>56<Enter>58<Enter>64<Enter>B<F2>");
    const std::string math = teacher.home + "/class/MATH.DAT";
    ASSERT_TRUE(t.WaitFor([&] { return Read(math) == std::string(kQuestion) + "\x1a"; })) << t.Dump();
    LeaveEditorAndQuit(t);
    EXPECT_EQ(t.WaitExit(), 0) << t.Dump();
    EXPECT_NE(t.Output().find("No findings in 7 files."), std::string::npos) << t.Dump();
    EXPECT_EQ(Owner(math), teacher.uid);
  }

  // Each learner: a copy of the class folder, the quiz on MATH, a question of their own.
  for (const User* learner : {&ann, &bob}) {
    SCOPED_TRACE(learner->name);
    std::string lines = blocks[1];
    // The one change: the test's users have no entry in the user database for ~teacher.
    for (std::size_t at; (at = lines.find("~teacher")) != std::string::npos;) lines.replace(at, 8, teacher.home);
    PtyTerminal t(As(*learner, lines));
    ToTheMenu(t);
    t.SendKeys("<Enter>");
    ASSERT_TRUE(t.WaitForText("What is 7 x 8?")) << t.Dump();
    ASSERT_TRUE(t.WaitForText("Please Enter the Correct Answer:")) << t.Dump();  // the last row
    t.SendKeys("b<Enter>");
    ASSERT_TRUE(t.WaitFor([&] { return InkCells(t.Screen()) > 200; })) << t.Dump();  // the celebration
    t.SendKeys("<Esc>");  // after the celebration: the quiz ends
    ToTheMenu(t);

    EditMath(t);
    const std::string own = std::string("Who am I?<Enter>") + learner->name + "<Enter>b<Enter>c<Enter>d<Enter>A";
    t.SendKeys("<C-PgDn><End><Enter>" + own + "<F2>");
    const std::string mine = learner->home + "/torva/MATH.DAT";
    const std::string saved =
        std::string(kQuestion) + "\r\nWho am I?\r\n" + learner->name + "\r\nb\r\nc\r\nd\r\nA\x1a";
    ASSERT_TRUE(t.WaitFor([&] { return Read(mine) == saved; })) << t.Dump();
    LeaveEditorAndQuit(t);
    EXPECT_EQ(t.WaitExit(), 0) << t.Dump();
    EXPECT_EQ(Owner(mine), learner->uid);
    EXPECT_EQ(Read(learner->home + "/torva/MATH.BAK"), std::string(kQuestion) + "\x1a");
  }
  // The teacher's folder is as the teacher left it (the backup of the empty file from
  // the teacher's own save).
  EXPECT_EQ(Read(teacher.home + "/class/MATH.DAT"), std::string(kQuestion) + "\x1a");
  EXPECT_EQ(Read(teacher.home + "/class/MATH.BAK"), "");
  EXPECT_EQ(Owner(teacher.home + "/class/MATH.BAK"), teacher.uid);
}

}  // namespace
}  // namespace testing_support
