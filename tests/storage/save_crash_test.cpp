// A save stopped between any two of its steps, on every kind of file system the
// programs meet: the disk's, a tmpfs, FAT and exFAT (a USB stick's), and the disk's
// seen as one without links, unnamed files, exchanges or extended attributes. The stop
// is a kill -9 (nothing of the program runs after it) or an ending signal (its handler
// removes what is registered). At every stop the file holds the old text or the new
// one whole, the backup holds the old text once the file holds the new one, and the
// next save leaves nothing behind but, at most, the unsaved text of the killed save.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "storage/file_save.h"
#include "storage/temp_files.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/test_mounts.h"

namespace {

using namespace storage;
using testing_support::MountKind;
using testing_support::ScratchDir;
using testing_support::TestMount;

constexpr int kStopped = 77;

// Stops the save right before its n-th step; optionally behaves like a file system
// without hard links, unnamed files, exchanges and extended attributes.
class StopAt : public FileOps {
 public:
  StopAt(int n, bool signal, bool noLinks) : n_(n), signal_(signal), noLinks_(noLinks) {}
  int OpenUnnamed(const std::string& d, mode_t m) override {
    Step();
    return noLinks_ ? Fail(EOPNOTSUPP) : FileOps::OpenUnnamed(d, m);
  }
  int CreateNew(const std::string& p, mode_t m) override { return Step(), FileOps::CreateNew(p, m); }
  int OpenForWriting(const std::string& p) override { return Step(), FileOps::OpenForWriting(p); }
  ssize_t Write(int fd, const void* d, std::size_t n) override { return Step(), FileOps::Write(fd, d, n); }
  int Reserve(int fd, off_t n) override { return Step(), FileOps::Reserve(fd, n); }
  int Truncate(int fd, off_t n) override { return Step(), FileOps::Truncate(fd, n); }
  int SetOwner(int fd, uid_t u, gid_t g) override { return Step(), FileOps::SetOwner(fd, u, g); }
  int SetMode(int fd, mode_t m) override { return Step(), FileOps::SetMode(fd, m); }
  int SetAttribute(int fd, const std::string& n, const std::string& v) override {
    Step();
    return noLinks_ ? Fail(EOPNOTSUPP) : FileOps::SetAttribute(fd, n, v);
  }
  int RemoveAttribute(int fd, const std::string& n) override { return Step(), FileOps::RemoveAttribute(fd, n); }
  int SetPathAttribute(const std::string& p, const std::string& n, const std::string& v) override {
    Step();
    return noLinks_ ? Fail(EOPNOTSUPP) : FileOps::SetPathAttribute(p, n, v);
  }
  int Sync(int fd) override { return Step(), FileOps::Sync(fd); }
  int Close(int fd) override { return Step(), FileOps::Close(fd); }
  int NameUnnamed(int fd, const std::string& p) override { return Step(), FileOps::NameUnnamed(fd, p); }
  int Link(const std::string& a, const std::string& b) override {
    Step();
    return noLinks_ ? Fail(EPERM) : FileOps::Link(a, b);
  }
  int Rename(const std::string& a, const std::string& b) override { return Step(), FileOps::Rename(a, b); }
  int Exchange(const std::string& a, const std::string& b) override {
    Step();
    return noLinks_ ? Fail(EINVAL) : FileOps::Exchange(a, b);
  }
  int Unlink(const std::string& p) override { return Step(), FileOps::Unlink(p); }
  int SyncFolder(const std::string& d) override { return Step(), FileOps::SyncFolder(d); }

 private:
  void Step() {
    if (++calls_ != n_) return;
    if (signal_) RemoveTempFilesFromSignal();
    std::_Exit(kStopped);
  }
  static int Fail(int err) {
    errno = err;
    return -1;
  }
  int n_, calls_ = 0;
  bool signal_, noLinks_;
};

struct Where {
  const char* name;
  std::optional<MountKind> mount;  // none: the disk the tests run on
  bool noLinks;
};

struct CrashCase {
  Where where;
  bool signal;
  bool olderBackup;  // a backup from an earlier save is there
};

void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.where.name; }

std::string Read(const std::string& path) {
  std::string s;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

std::vector<std::string> Leftovers() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    const std::string n = e.path().filename().string();
    if (n != "MATH.DAT" && n != "MATH.BAK") names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void Put(const std::string& name, const std::string& bytes) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr) << name;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

class SaveStopped : public ::testing::TestWithParam<CrashCase> {};

TEST_P(SaveStopped, BetweenAnyTwoStepsLosesNothing) {
  const CrashCase& c = GetParam();
  ScratchDir dir;
  std::unique_ptr<TestMount> mount;
  if (c.where.mount) {
    std::string whyNot;
    mount = TestMount::Make(*c.where.mount, whyNot);
    if (!mount) GTEST_SKIP() << whyNot;
    std::filesystem::current_path(mount->Path());
  }
  const std::string oldText(3000, 'o'), newText(5000, 'n'), older = "older\x1a", newer = "newer\x1a";
  const SaveOptions withBackup{.backupName = "MATH.BAK"};
  int leftBehind = 0;
  bool finished = false;
  for (int n = 1; n < 200 && !finished; ++n) {
    SCOPED_TRACE("stopped before step " + std::to_string(n));
    for (const std::string& f : Leftovers()) std::filesystem::remove(f);
    Put("MATH.DAT", oldText);
    std::filesystem::remove("MATH.BAK");
    if (c.olderBackup) Put("MATH.BAK", older);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      StopAt ops(n, c.signal, c.where.noLinks);
      std::_Exit(SaveFile("MATH.DAT", newText, withBackup, ops).ok() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    finished = WEXITSTATUS(status) == 0;
    if (!finished) {
      ASSERT_EQ(WEXITSTATUS(status), kStopped) << "the save failed instead";
    }

    const std::string dat = Read("MATH.DAT");
    ASSERT_TRUE(dat == oldText || dat == newText) << "MATH.DAT holds " << dat.size() << " bytes of neither";
    const std::string bak = std::filesystem::exists("MATH.BAK") ? Read("MATH.BAK") : "(none)";
    if (dat == newText) {
      EXPECT_EQ(bak, oldText);
    } else {
      EXPECT_TRUE(bak == oldText || bak == (c.olderBackup ? older : "(none)")) << bak.substr(0, 20);
    }
    if (finished) {
      EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }

    // The next save takes what was left: only the killed save's own unsaved text may
    // stay, where nothing proves it to be one.
    ASSERT_EQ(SaveFile("MATH.DAT", newer, withBackup).error, 0);
    EXPECT_EQ(Read("MATH.DAT"), newer);
    EXPECT_EQ(Read("MATH.BAK"), dat);
    for (const std::string& f : Leftovers()) {
      EXPECT_EQ(Read(f), newText) << f << " left with something else";
      ++leftBehind;
    }
    if (!c.where.noLinks && !(c.where.mount && *c.where.mount != MountKind::kTmpfs)) {
      EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << "unnamed temporaries leave nothing";
    }
  }
  EXPECT_TRUE(finished);
  RecordProperty("how", mount ? mount->How() : "disk");
  RecordProperty("leftBehind", leftBehind);
  std::filesystem::current_path(dir.Path());
}

const Where kWhere[] = {
    {"Disk", std::nullopt, false},
    {"Tmpfs", MountKind::kTmpfs, false},
    {"Fat", MountKind::kFat, false},
    {"ExFat", MountKind::kExFat, false},
    {"DiskWithoutLinks", std::nullopt, true},
};

std::vector<CrashCase> AllCases() {
  std::vector<CrashCase> cases;
  for (const Where& w : kWhere) {
    for (const bool signal : {false, true}) {
      for (const bool older : {false, true}) cases.push_back({w, signal, older});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Storage, SaveStopped, ::testing::ValuesIn(AllCases()), [](const auto& p) {
  return std::string(p.param.where.name) + (p.param.signal ? "BySignal" : "ByKill") +
         (p.param.olderBackup ? "OverABackup" : "");
});

}  // namespace
