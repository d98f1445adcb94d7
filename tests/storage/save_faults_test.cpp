// The ways a save that is not killed could still lie or lose, each made to happen: a
// write in place that runs out of room or meets an I/O error part-way (on a file system
// without fallocate), a final step that fails after the backup was made, and many
// programs saving one file at once. Every save tells the truth and keeps the backup
// until it succeeds, and none leaves a temporary file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "storage/file_save.h"
#include "storage/files.h"
#include "storage/whole_file.h"
#include "tests/support/headless_fixture.h"

namespace {

using namespace storage;
using testing_support::ScratchDir;

std::vector<std::string> Listing() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string NamedLine() {
  const std::string line = FileFailureLine();
  const std::size_t colon = line.find(": ");
  return colon == std::string::npos ? line : line.substr(colon + 2);
}

int Fail(int err) {
  errno = err;
  return -1;
}

// ---- a write in place that fails part-way ------------------------------------------------

// A file system without fallocate whose disk fails on the second write into the file
// written in place (after 4096 bytes); the writes that put the old text back fail too
// when `restoreFails`.
class FailsPartWay : public FileOps {
 public:
  FailsPartWay(int err, bool restoreFails) : err_(err), restoreFails_(restoreFails) {}
  int OpenForWriting(const std::string& path) override { return inPlace_ = FileOps::OpenForWriting(path); }
  int Reserve(int, off_t) override { return Fail(EOPNOTSUPP); }
  ssize_t Write(int fd, const void* d, std::size_t n) override {
    if (fd != inPlace_) return FileOps::Write(fd, d, n);
    ++writes_;
    if (writes_ == 1) return FileOps::Write(fd, d, std::min<std::size_t>(n, 4096));
    if (writes_ == 2 || restoreFails_) return Fail(err_);
    return FileOps::Write(fd, d, n);
  }

 private:
  int err_;
  bool restoreFails_;
  int inPlace_ = -1;
  int writes_ = 0;
};

struct InPlaceCase {
  const char* name;
  int err;
  bool restoreFails;
};
void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

class InPlaceFailure : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(InPlaceFailure, PutsTheOldTextBackOrSaysWhatTheFileHolds) {
  const InPlaceCase& c = GetParam();
  ScratchDir dir;
  const std::string oldText(6000, 'o'), newText(8000, 'n');
  dir.Put("MATH.DAT", oldText);
  dir.Put("MATH.BAK", "older\x1a");
  ASSERT_EQ(::link("MATH.DAT", "LINK.DAT"), 0);  // another name: the save goes in place
  FailsPartWay ops(c.err, c.restoreFails);
  const SaveResult r = SaveFile("MATH.DAT", newText, {.backupName = "MATH.BAK"}, ops);
  EXPECT_EQ(r.way, SaveWay::kInPlace);
  EXPECT_EQ(r.step, SaveStep::kWrite);
  EXPECT_EQ(r.error, console::kDosDiskWriteError) << "a write error, never a read error";
  EXPECT_EQ(Listing(), (std::vector<std::string>{"LINK.DAT", "MATH.BAK", "MATH.DAT"}));
  const std::string reason = std::strerror(c.err);
  if (!c.restoreFails) {
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(dir.Get("MATH.DAT"), oldText);
    EXPECT_EQ(dir.Get("MATH.BAK"), "older\x1a") << "the older backup stays when nothing was saved";
    EXPECT_EQ(NamedLine(), "MATH.DAT: write: " + reason + "\n");
  } else {
    // The file is as the failed write left it, and said exactly so; the complete old
    // text is in the backup.
    EXPECT_TRUE(r.damaged);
    EXPECT_TRUE(r.backupKept);
    EXPECT_EQ(dir.Get("MATH.DAT"), std::string(4096, 'n') + std::string(6000 - 4096, 'o'));
    EXPECT_EQ(dir.Get("MATH.BAK"), oldText);
    EXPECT_EQ(NamedLine(), "MATH.DAT: write: " + reason +
                               "; its first 4096 bytes are the new text's, the rest the old text's; the old text is "
                               "in MATH.BAK\n");
  }
  EXPECT_EQ(dir.Get("LINK.DAT"), dir.Get("MATH.DAT"));
}

INSTANTIATE_TEST_SUITE_P(Storage, InPlaceFailure,
                         ::testing::Values(InPlaceCase{"DiskFull", ENOSPC, false}, InPlaceCase{"IoError", EIO, false},
                                           InPlaceCase{"DiskFullAndNoWayBack", ENOSPC, true},
                                           InPlaceCase{"IoErrorAndNoWayBack", EIO, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- the last step fails ---------------------------------------------------------------------

// The new text cannot take the file's name: the exchange (or, where the file system has
// none, the rename) fails.
class LastStepFails : public FileOps {
 public:
  LastStepFails(int err, bool noExchange, bool noLinks) : err_(err), noExchange_(noExchange), noLinks_(noLinks) {}
  int Exchange(const std::string& a, const std::string& b) override {
    if (noExchange_) return Fail(EINVAL);
    return b == "MATH.DAT" ? Fail(err_) : FileOps::Exchange(a, b);
  }
  int Rename(const std::string& a, const std::string& b) override {
    return b == "MATH.DAT" ? Fail(err_) : FileOps::Rename(a, b);
  }
  int Link(const std::string& a, const std::string& b) override {
    return noLinks_ ? Fail(EPERM) : FileOps::Link(a, b);
  }

 private:
  int err_;
  bool noExchange_, noLinks_;
};

struct LastStepCase {
  const char* name;
  int err;
  bool noExchange, noLinks;
  console::DosError error;
  SaveStep step;
};
void PrintTo(const LastStepCase& c, std::ostream* os) { *os << c.name; }

class LastStep : public ::testing::TestWithParam<LastStepCase> {};

TEST_P(LastStep, FailingLeavesTheFileAndItsBackupAsTheyWere) {
  const LastStepCase& c = GetParam();
  for (const bool olderBackup : {true, false}) {
    SCOPED_TRACE(olderBackup ? "over an older backup" : "without a backup yet");
    ScratchDir dir;
    dir.Put("MATH.DAT", "old\x1a");
    if (olderBackup) dir.Put("MATH.BAK", "older\x1a");
    LastStepFails ops(c.err, c.noExchange, c.noLinks);
    const SaveResult r = SaveFile("MATH.DAT", "new\x1a", {.backupName = "MATH.BAK"}, ops);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.step, c.step);
    EXPECT_FALSE(r.backupKept);
    EXPECT_EQ(dir.Get("MATH.DAT"), "old\x1a");
    if (olderBackup) {
      EXPECT_EQ(dir.Get("MATH.BAK"), "older\x1a");
      EXPECT_EQ(Listing(), (std::vector<std::string>{"MATH.BAK", "MATH.DAT"}));
    } else {
      EXPECT_EQ(Listing(), std::vector<std::string>{"MATH.DAT"});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Storage, LastStep,
    ::testing::Values(
        LastStepCase{"ExchangeMeetsAnIoError", EIO, false, false, console::kDosDiskWriteError, SaveStep::kRename},
        LastStepCase{"ExchangeFindsTheDiskFull", ENOSPC, false, false, console::kDosDiskWriteError, SaveStep::kRename},
        LastStepCase{"ExchangeIsRefused", EACCES, false, false, console::kDosAccessDenied, SaveStep::kRename},
        LastStepCase{"RenameMeetsAnIoError", EIO, true, false, console::kDosDiskWriteError, SaveStep::kRename},
        LastStepCase{"RenameWithoutLinksMeetsAnIoError", EIO, true, true, console::kDosDiskWriteError,
                     SaveStep::kRename}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- many saves of one file at once -----------------------------------------------------------

// Editors in processes of their own save one file over and over, each over the version
// it saved last (as an editor does). Every save succeeds; one that found the file saved
// meanwhile says the other version went to the backup only when it did; and no
// temporary file is left, though renames between two names of one file (which do
// nothing) happen all the time here.
TEST(ManySaves, AtOnceSucceedLeaveNothingAndSayTheTruth) {
  constexpr int kEditors = 8, kSaves = 25;
  ScratchDir dir;
  dir.Put("MATH.DAT", "first\x1a");
  std::vector<pid_t> children;
  for (int e = 0; e < kEditors; ++e) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      WholeFile loaded = ReadWholeFile("MATH.DAT", {.forWriting = true});
      FileStamp stamp = loaded.stamp;
      int untrue = 0;
      for (int s = 0; s < kSaves; ++s) {
        const std::string text = "editor " + std::to_string(e) + " save " + std::to_string(s) + "\x1a";
        const SaveResult r = SaveFile("MATH.DAT", text, {.backupName = "MATH.BAK", .expected = stamp});
        if (!r.ok()) {
          std::fprintf(stderr, "save failed: step %d error %d: %s", static_cast<int>(r.step), r.error,
                       FileFailureLine().c_str());
          std::_Exit(1);
        }
        // "Kept as MATH.BAK" only when it was; anywhere else is said by name.
        if (r.changedMeanwhile && !r.backupKept && r.displacedKeptAs.empty()) ++untrue;
        stamp = r.saved;
      }
      std::_Exit(untrue == 0 ? 0 : 2);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << (WEXITSTATUS(status) == 1 ? "a save failed" : "a message was untrue");
  }
  EXPECT_EQ(Listing(), (std::vector<std::string>{"MATH.BAK", "MATH.DAT"}));
  EXPECT_TRUE(dir.Get("MATH.DAT").starts_with("editor "));
  EXPECT_TRUE(dir.Get("MATH.BAK").starts_with("editor "));
  EXPECT_NE(dir.Get("MATH.DAT"), dir.Get("MATH.BAK"));
}

}  // namespace
