// The rule for links met on the way to a file that is written: followed when the user
// owns the link, or when nobody but the user may write the folder it is in; refused
// otherwise, naming the link and its owner. Each writer of the file layer is met by a
// link pointing out of a folder others may write (a teacher's class folder, shared by
// its group or sticky like /tmp), as the superuser meets a link of the user nobody's:
// the file outside stays as it was, and nothing of it appears in the folder. The
// user's own link, and anyone's link in the user's own folder, are still written
// through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "storage/file_save.h"
#include "storage/files.h"
#include "storage/link_rule.h"
#include "storage/whole_file.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/other_user.h"

namespace {

using namespace storage;
using testing_support::kNobody;
using testing_support::ScratchDir;

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string NamedLine() {
  const std::string line = FileFailureLine();
  const std::size_t colon = line.find(": ");
  return colon == std::string::npos ? line : line.substr(colon + 2);
}

nlink_t Links(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 ? st.st_nlink : 0;
}

struct LinkRuleCase {
  const char* name;
  mode_t folderMode;
  bool folderIsNobodys;
  bool linkIsNobodys;
  bool followed;
};
void PrintTo(const LinkRuleCase& c, std::ostream* os) { *os << c.name; }

const LinkRuleCase kCases[] = {
    {"OthersLinkInAGroupFolder", 02775, false, true, false},
    {"OthersLinkInAStickyFolder", 01777, false, true, false},
    {"OthersLinkInAFolderOfTheirs", 0755, true, true, false},
    {"OwnLinkInAGroupFolder", 02775, false, false, true},
    {"OwnLinkInAStickyFolder", 01777, false, false, true},
    {"OthersLinkInAFolderOnlyTheUserWrites", 0755, false, true, true},
};

class LinkRule : public ::testing::TestWithParam<LinkRuleCase> {
 protected:
  void SetUp() override {
    if (!testing_support::CanBecomeNobody()) GTEST_SKIP() << "needs the superuser to give a link to another user";
    const LinkRuleCase& c = GetParam();
    std::filesystem::create_directory("outside");
    dir.Put("outside/secret.txt", "the user's own text\n");
    std::filesystem::create_directory("class");
    ASSERT_EQ(::chmod("class", c.folderMode), 0);
    if (c.folderIsNobodys) {
      ASSERT_EQ(::chown("class", kNobody, kNobody), 0);
    }
    ASSERT_EQ(::chdir("class"), 0);
    ASSERT_EQ(::symlink((dir.Path() + "/outside/secret.txt").c_str(), "MATH.DAT"), 0);
    if (c.linkIsNobodys) {
      ASSERT_EQ(::lchown("MATH.DAT", kNobody, kNobody), 0);
    }
  }
  void TearDown() override { (void)::chdir(dir.Path().c_str()); }

  // The file outside is as it was, and the folder holds nothing but the link. step: the
  // step a save names ("open: "), none for the other writers.
  void ExpectRefused(const std::string& step = "") {
    EXPECT_EQ(NamedLine(), "MATH.DAT: " + step + RefusedLinkReason(UserName(kNobody)) + "\n");
    EXPECT_EQ(dir.Get("outside/secret.txt"), "the user's own text\n");
    EXPECT_EQ(Listing("."), std::vector<std::string>{"MATH.DAT"});
    EXPECT_EQ(Links(dir.Path() + "/outside/secret.txt"), 1u);
  }

  ScratchDir dir;
};

TEST_P(LinkRule, EveryWriterFollowsOrRefusesAlike) {
  const bool followed = GetParam().followed;
  if (!followed) {
    // The editor's save, and the careful save of --fix and --import.
    SaveResult r = SaveFile("MATH.DAT", "typed\x1a", {.backupName = "MATH.BAK"});
    EXPECT_EQ(r.error, kDosAccessDenied);
    EXPECT_EQ(r.refusedLink, "MATH.DAT");
    EXPECT_EQ(r.refusedLinkOwner, UserName(kNobody));
    ExpectRefused("open: ");
    r = SaveFile("MATH.DAT", "fixed\r\n",
                 {.backupName = "MATH.BAK", .onlyOverExpected = true, .onlyOwnBackup = true});
    EXPECT_EQ(r.error, kDosAccessDenied);
    ExpectRefused("open: ");
    // The settings file's save without a backup, tvset's look before it asks, its
    // creation of a topic file, and the editor's opening for read and write.
    EXPECT_EQ(ReplaceFile("MATH.DAT", "settings\r\n"), kDosAccessDenied);
    ExpectRefused("open: ");
    EXPECT_EQ(CheckCanSave("MATH.DAT"), kDosAccessDenied);
    ExpectRefused();
    bool created = true;
    EXPECT_EQ(CreateIfMissing("MATH.DAT", created), kDosAccessDenied);
    EXPECT_FALSE(created);
    ExpectRefused();
    const WholeFile w = ReadWholeFile("MATH.DAT", {.forWriting = true});
    EXPECT_EQ(w.error, kDosAccessDenied);
    ExpectRefused();
    // Reading only is no write: the quiz and --check read through it.
    EXPECT_TRUE(ReadWholeFile("MATH.DAT", {}).ok());
    return;
  }
  EXPECT_EQ(CheckCanSave("MATH.DAT"), 0);
  EXPECT_TRUE(ReadWholeFile("MATH.DAT", {.forWriting = true}).ok());
  bool created = true;
  EXPECT_EQ(CreateIfMissing("MATH.DAT", created), 0);
  EXPECT_FALSE(created);
  const SaveResult r = SaveFile("MATH.DAT", "typed\x1a", {.backupName = "MATH.BAK"});
  ASSERT_EQ(r.error, 0);
  EXPECT_TRUE(r.backupKept);
  EXPECT_TRUE(std::filesystem::is_symlink("MATH.DAT"));
  EXPECT_EQ(dir.Get("outside/secret.txt"), "typed\x1a");
  // The backup beside the link is a copy: no second name of the file from elsewhere.
  EXPECT_EQ(dir.Get("class/MATH.BAK"), "the user's own text\n");
  EXPECT_EQ(Links(dir.Path() + "/outside/secret.txt"), 1u);
  EXPECT_EQ(Links("MATH.BAK"), 1u);
  EXPECT_EQ(Listing("."), (std::vector<std::string>{"MATH.BAK", "MATH.DAT"}));
}

INSTANTIATE_TEST_SUITE_P(Storage, LinkRule, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Each link of a chain is looked at in its own folder: the user's own link that leads
// into a shared folder, where someone else's link waits, is refused at that link.
TEST(LinkRuleChain, IsCheckedAtEveryLink) {
  if (!testing_support::CanBecomeNobody()) GTEST_SKIP() << "needs the superuser to give a link to another user";
  ScratchDir dir;
  std::filesystem::create_directory("shared");
  ::chmod("shared", 01777);
  dir.Put("secret.txt", "kept\n");
  ASSERT_EQ(::symlink((dir.Path() + "/secret.txt").c_str(), "shared/LINK"), 0);
  ASSERT_EQ(::lchown("shared/LINK", kNobody, kNobody), 0);
  ASSERT_EQ(::symlink("shared/LINK", "MATH.DAT"), 0);  // the user's own
  const SaveResult r = SaveFile("MATH.DAT", "typed\x1a", {.backupName = "MATH.BAK"});
  EXPECT_EQ(r.error, kDosAccessDenied);
  EXPECT_EQ(r.refusedLink, "shared/LINK");
  EXPECT_EQ(NamedLine(), "shared/LINK: open: " + RefusedLinkReason(UserName(kNobody)) + "\n");
  EXPECT_EQ(dir.Get("secret.txt"), "kept\n");
  EXPECT_FALSE(std::filesystem::exists("MATH.BAK"));
}

// A link put under the name while the user was typing is met by the save itself: it
// looks at the link at the moment of writing, not at what was there when the file
// was read.
TEST(LinkRuleChain, ALinkPlantedAfterReadingIsMetByTheSave) {
  if (!testing_support::CanBecomeNobody()) GTEST_SKIP() << "needs the superuser to give a link to another user";
  ScratchDir dir;
  std::filesystem::create_directory("class");
  ::chmod("class", 01777);
  dir.Put("secret.txt", "kept\n");
  dir.Put("class/MATH.DAT", "questions\x1a");
  ASSERT_EQ(::chdir("class"), 0);
  const WholeFile loaded = ReadWholeFile("MATH.DAT", {.forWriting = true});
  ASSERT_TRUE(loaded.ok());
  // Replaced by a link of another user's while the user types.
  ASSERT_EQ(::rename("MATH.DAT", "MATH.OLD"), 0);
  ASSERT_EQ(::symlink((dir.Path() + "/secret.txt").c_str(), "MATH.DAT"), 0);
  ASSERT_EQ(::lchown("MATH.DAT", kNobody, kNobody), 0);
  const SaveResult r = SaveFile("MATH.DAT", "typed\x1a", {.backupName = "MATH.BAK", .expected = loaded.stamp});
  EXPECT_EQ(r.error, kDosAccessDenied);
  EXPECT_EQ(dir.Get("secret.txt"), "kept\n");
  EXPECT_EQ(Listing("."), (std::vector<std::string>{"MATH.DAT", "MATH.OLD"}));
  (void)::chdir(dir.Path().c_str());
}

}  // namespace
