// What a save must keep besides the text: the user's files that only look like a
// save's temporary files (in the folder, and beside the target of a linked file), and
// the file's own access control list, extended attributes, permissions, owner and
// hard links. The metadata cases run as an ordinary user too, where the superuser's
// rights would hide a fault (it may give any file any owner).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "storage/file_save.h"
#include "storage/files.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/other_user.h"

namespace {

using namespace storage;
using testing_support::ScratchDir;

// ---- look-alike names ----------------------------------------------------------------------

struct LookAlikeCase {
  const char* name;
  bool throughALink;  // MATH.DAT is a link to out/math.txt
};
void PrintTo(const LookAlikeCase& c, std::ostream* os) { *os << c.name; }

class LookAlikes : public ::testing::TestWithParam<LookAlikeCase> {};

// Files named like temporary files of a save, or of an older way of naming them, with
// the user's text in them: saves of the topic file and of the settings file, with and
// without backups, and again, never touch one.
TEST_P(LookAlikes, AreNeverTouched) {
  ScratchDir dir;
  const bool linked = GetParam().throughALink;
  std::filesystem::create_directory("out");
  const std::string textFolder = linked ? "out/" : "";
  const std::string text = linked ? "math.txt" : "MATH.DAT";
  dir.Put(textFolder + text, "old\x1a");
  if (linked) std::filesystem::create_symlink("out/math.txt", "MATH.DAT");
  dir.Put("TORVA.CFG", "MATH\r\n");
  std::map<std::string, std::string> mine;
  for (const char* n :
       {".MATH.DAT.backup", ".MATH.BAK.keep12", ".TORVA.CFG.myold1", ".torva-save-notes1", ".MATH.DAT.abc123",
        ".MATH.BAK.0123456789abcdef.tvsave", ".TORVA.CFG.fedcba9876543210.tvsave"}) {
    mine[n] = std::string("the user's ") + n;
  }
  if (linked) {
    for (const char* n : {".math.txt.abc123", ".math.txt.0123456789abcdef.tvsave", ".math.txt.backup"}) {
      mine[std::string("out/") + n] = std::string("the user's ") + n;
    }
  } else {
    mine[".MATH.DAT.0123456789abcdef.tvsave"] = "the user's text";
  }
  for (const auto& [n, bytes] : mine) dir.Put(n, bytes);

  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(SaveFile("MATH.DAT", "new " + std::to_string(round) + "\x1a", {.backupName = "MATH.BAK"}).error, 0);
    ASSERT_EQ(SaveFile("math.dat", "plain " + std::to_string(round) + "\x1a").error, 0);
    ASSERT_EQ(ReplaceFile("TORVA.CFG", "HIST\r\n"), 0);
  }
  for (const auto& [n, bytes] : mine) EXPECT_EQ(dir.Get(n), bytes) << n;
  EXPECT_EQ(dir.Get(textFolder + text), "plain 1\x1a");
  EXPECT_EQ(dir.Get("MATH.BAK"), "plain 0\x1a");
  EXPECT_EQ(std::filesystem::is_symlink("MATH.DAT"), linked);
}

INSTANTIATE_TEST_SUITE_P(Storage, LookAlikes,
                         ::testing::Values(LookAlikeCase{"InTheFolder", false}, LookAlikeCase{"ThroughALink", true}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- metadata --------------------------------------------------------------------------------

// An access control list as the kernel stores it in system.posix_acl_access.
std::string Acl(std::initializer_list<std::array<std::uint32_t, 3>> entries) {  // tag, permissions, id
  std::string blob;
  const auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) blob += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(2, 4);  // version
  for (const auto& [tag, perm, id] : entries) {
    put(tag, 2);
    put(perm, 2);
    put(id, 4);
  }
  return blob;
}
constexpr std::uint32_t kUserObj = 1, kUser = 2, kGroupObj = 4, kMask = 0x10, kOther = 0x20, kAny = 0xFFFFFFFF;

struct Snapshot {
  struct stat st{};
  std::map<std::string, std::string> attributes;
  std::string text;
};

Snapshot Look(const std::string& path) {
  Snapshot s;
  ::lstat(path.c_str(), &s.st);
  char names[4096];
  const ssize_t n = ::llistxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    char value[4096];
    const ssize_t v = ::lgetxattr(path.c_str(), names + at, value, sizeof value);
    if (v >= 0 && std::string(names + at) != "user.torva.backup") {
      s.attributes[names + at] = std::string(value, static_cast<std::size_t>(v));
    }
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) {
    char buf[256];
    for (std::size_t r; (r = std::fread(buf, 1, sizeof buf, f)) > 0;) s.text.append(buf, r);
    std::fclose(f);
  }
  return s;
}

struct KeepCase {
  const char* name;
  std::function<bool()> make;  // in the scratch folder, as the superuser; false: not here
  SaveWay way;                 // how the save must go about it
  bool asNobody;               // the save runs as an ordinary user
};
void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

class Keeps : public ::testing::TestWithParam<KeepCase> {};

TEST_P(Keeps, EverythingButTheText) {
  const KeepCase& c = GetParam();
  if (c.asNobody && !testing_support::CanBecomeNobody()) GTEST_SKIP() << "needs the superuser to become another user";
  ScratchDir dir;
  dir.Put("MATH.DAT", "old\x1a");
  if (c.asNobody) {
    testing_support::GiveToNobody(".");
    testing_support::GiveToNobody("MATH.DAT");
  }
  if (!c.make()) GTEST_SKIP() << "this file system keeps no access control lists or extended attributes";
  const Snapshot before = Look("MATH.DAT");
  const auto save = [&] {
    const SaveResult r = SaveFile("MATH.DAT", "new\x1a", {.backupName = "MATH.BAK"});
    return r.ok() && r.way == c.way && r.backupKept;
  };
  if (c.asNobody) {
    testing_support::ExpectAsNobody(save);
  } else {
    EXPECT_TRUE(save());
  }
  const Snapshot after = Look("MATH.DAT");
  EXPECT_EQ(after.text, "new\x1a");
  EXPECT_EQ(after.st.st_mode, before.st.st_mode);
  EXPECT_EQ(after.st.st_uid, before.st.st_uid);
  EXPECT_EQ(after.st.st_gid, before.st.st_gid);
  EXPECT_EQ(after.attributes, before.attributes);
  EXPECT_EQ(after.st.st_ino == before.st.st_ino, c.way == SaveWay::kInPlace);
  EXPECT_EQ(dir.Get("MATH.BAK"), "old\x1a");
  const Snapshot bak = Look("MATH.BAK");
  EXPECT_EQ(bak.st.st_mode & ~before.st.st_mode & 0777, 0u) << "the backup is readable by no one new";
  if (std::filesystem::exists("LINK.DAT")) {
    EXPECT_EQ(dir.Get("LINK.DAT"), "new\x1a");
  }
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename());
  for (const std::string& n : names) EXPECT_NE(n[0], '.') << n << " left behind";
}

bool AclAndAttribute() {
  ::chmod("MATH.DAT", 0640);
  const std::string acl = Acl({{kUserObj, 6, kAny}, {kUser, 6, 4242}, {kGroupObj, 4, kAny}, {kMask, 6, kAny},
                               {kOther, 0, kAny}});
  return ::setxattr("MATH.DAT", "system.posix_acl_access", acl.data(), acl.size(), 0) == 0 &&
         ::setxattr("MATH.DAT", "user.note", "keep", 4, 0) == 0;
}

// A folder whose default list would give a new file rights the old one never had.
bool FolderGivesMore() {
  const std::string acl = Acl({{kUserObj, 7, kAny}, {kUser, 7, 4242}, {kGroupObj, 5, kAny}, {kMask, 7, kAny},
                               {kOther, 5, kAny}});
  ::chmod("MATH.DAT", 0600);
  return ::setxattr(".", "system.posix_acl_default", acl.data(), acl.size(), 0) == 0;
}

INSTANTIATE_TEST_SUITE_P(
    Storage, Keeps,
    ::testing::Values(
        KeepCase{"AclAndAttribute", AclAndAttribute, SaveWay::kReplaced, false},
        KeepCase{"AclAndAttributeAsAUser", AclAndAttribute, SaveWay::kReplaced, true},
        KeepCase{"NothingFromTheFolder", FolderGivesMore, SaveWay::kReplaced, true},
        KeepCase{"PermissionsExactly", [] { return ::chmod("MATH.DAT", 0604) == 0; }, SaveWay::kReplaced, true},
        KeepCase{"HardLinks", [] { return ::link("MATH.DAT", "LINK.DAT") == 0; }, SaveWay::kInPlace, true},
        // Another user's file that this one may write: a new file would be this user's.
        KeepCase{"AnotherUsersFile",
                 [] { return ::chown("MATH.DAT", 0, 0) == 0 && ::chmod("MATH.DAT", 0666) == 0; }, SaveWay::kInPlace,
                 true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
