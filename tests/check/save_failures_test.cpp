// A save that fails says which step failed and the system's reason of that step, in
// the editor's message row and in --fix's line alike: one system call of the save made
// to fail at a time, with an errno of its own, so a reason from another call (or none)
// shows. Also what each front end says when the save is done but its flush to the disk
// failed, and the lock cases where the save goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "check/rewritten_save.h"
#include "memo/memo_file.h"
#include "storage/file_save.h"
#include "storage/files.h"
#include "storage/whole_file.h"
#include "tests/support/headless_fixture.h"
#include "ui/colors.h"
#include "ui/commands.h"
#include "ui/framed_window.h"
#include "ui/key_map.h"

namespace storage {
// A step as the messages name it, in a failed expectation.
void PrintTo(SaveStep step, std::ostream* os) { *os << (step == SaveStep::kNone ? "none" : SaveStepName(step)); }
}  // namespace storage

namespace {

using storage::SaveStep;
using testing_support::ScratchDir;

enum class Call {
  kOpenUnnamed,   // the new file beside the old one
  kDuplicate,     // the new file's second descriptor, which holds its lock
  kLock,          // that lock
  kWrite,         // the new text
  kSync,          // its flush
  kClose,         // its close
  kSyncInPlace,   // the flush of a file written in place (it has another name)
  kBackupLink,    // the backup's second name of the old file
  kBackupRename,  // that name given the backup's name
  kExchange,      // the new text exchanged with the old under the file's name
  kRename,        // the same where names cannot be exchanged: a rename
  kSyncFolder,    // the flush of the folder, once the new text has its name
};

// Makes one call of a save fail with err, `times` times (then it works again).
class OneCallFails : public storage::FileOps {
 public:
  OneCallFails(Call call, int err, int times) : call_(call), err_(err), left_(times) {}
  int OpenUnnamed(const std::string& dir, mode_t mode) override {
    return Hit(Call::kOpenUnnamed) ? Fail() : FileOps::OpenUnnamed(dir, mode);
  }
  int Duplicate(int fd) override { return Hit(Call::kDuplicate) ? Fail() : FileOps::Duplicate(fd); }
  int LockExclusive(int fd) override { return Hit(Call::kLock) ? Fail() : FileOps::LockExclusive(fd); }
  ssize_t Write(int fd, const void* d, std::size_t n) override {
    return Hit(Call::kWrite) ? Fail() : FileOps::Write(fd, d, n);
  }
  int OpenForWriting(const std::string& path) override { return inPlace_ = FileOps::OpenForWriting(path); }
  int Sync(int fd) override {
    if (Hit(fd == inPlace_ ? Call::kSyncInPlace : Call::kSync)) return Fail();
    return FileOps::Sync(fd);
  }
  int Close(int fd) override {
    const int r = FileOps::Close(fd);
    return Hit(Call::kClose) ? Fail() : r;
  }
  int Link(const std::string& a, const std::string& b) override {
    return b.starts_with(".MATH.BAK.") && Hit(Call::kBackupLink) ? Fail() : FileOps::Link(a, b);
  }
  int Rename(const std::string& a, const std::string& b) override {
    if (b == "MATH.BAK" && Hit(Call::kBackupRename)) return Fail();
    if (b == "MATH.DAT" && Hit(Call::kRename)) return Fail();
    return FileOps::Rename(a, b);
  }
  int Exchange(const std::string& a, const std::string& b) override {
    if (call_ == Call::kRename) return Fail(EINVAL);  // a file system without exchange
    return b == "MATH.DAT" && Hit(Call::kExchange) ? Fail() : FileOps::Exchange(a, b);
  }
  int SyncFolder(const std::string& dir) override {
    return Hit(Call::kSyncFolder) ? Fail() : FileOps::SyncFolder(dir);
  }

 private:
  bool Hit(Call call) {
    if (call != call_ || left_ == 0) return false;
    --left_;
    return true;
  }
  int Fail(int err = 0) {
    errno = err ? err : err_;
    return -1;
  }
  Call call_;
  int err_;
  int left_;
  int inPlace_ = -1;
};

struct FailureCase {
  const char* name;
  Call call;
  int err;
  int times;
  bool hardLink;  // MATH.DAT has a second name: it is written in place
  // What the save reports: the step that failed (kNone: the save is done) and the errno.
  SaveStep step;
  int reported;
  // The editor: its message code and text (none when 0), and the failure note its row
  // shows after the text.
  std::uint16_t code;
  const char* message;
  const char* detail;
  // --fix's line.
  const char* fixLine;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }


const FailureCase kCases[] = {
    // Out of descriptors while making the new file, or its second descriptor: both an
    // open, both "too many open files" (never "file not found").
    {"NewFileOutOfDescriptors", Call::kOpenUnnamed, EMFILE, 1, false, SaveStep::kOpen, EMFILE, 10004,
     "Unable to open file", "MATH.DAT: Too many open files",
     "MATH.DAT: cannot be saved (open: too many open files: Too many open files): the file is left as it is"},
    {"SecondDescriptorOutOfDescriptors", Call::kDuplicate, EMFILE, 1, false, SaveStep::kOpen, EMFILE, 10004,
     "Unable to open file", "MATH.DAT: Too many open files",
     "MATH.DAT: cannot be saved (open: too many open files: Too many open files): the file is left as it is"},
    // The new file's lock held by another save every time: it is never used unlocked.
    {"LockAlwaysHeld", Call::kLock, EWOULDBLOCK, 100, false, SaveStep::kOpen, EWOULDBLOCK, 10005,
     "Unable to open file", "MATH.DAT: Resource temporarily unavailable",
     "MATH.DAT: cannot be saved (open: access denied: Resource temporarily unavailable): the file is left as it "
     "is"},
    {"WriteFindsTheDiskFull", Call::kWrite, ENOSPC, 1, false, SaveStep::kWrite, ENOSPC, 10101,
     "Error writing to file", "MATH.DAT: No space left on device",
     "MATH.DAT: cannot be saved (write: disk write error: No space left on device): the file is left as it is"},
    {"FlushMeetsAnIoError", Call::kSync, EIO, 1, false, SaveStep::kFlush, EIO, 10101, "Error flushing file",
     "MATH.DAT: Input/output error",
     "MATH.DAT: cannot be saved (flush: disk write error: Input/output error): the file is left as it is"},
    {"CloseFindsTheQuotaUsed", Call::kClose, EDQUOT, 1, false, SaveStep::kClose, EDQUOT, 10101,
     "Error closing file", "MATH.DAT: Disk quota exceeded",
     "MATH.DAT: cannot be saved (close: disk write error: Disk quota exceeded): the file is left as it is"},
    // Written in place; its flush fails and the old text is put back.
    {"InPlaceFlushMeetsAnIoError", Call::kSyncInPlace, EIO, 1, true, SaveStep::kFlush, EIO, 10101,
     "Error flushing file", "MATH.DAT: Input/output error",
     "MATH.DAT: cannot be saved (flush: disk write error: Input/output error): the file is left as it is"},
    // The backup: named after the backup, never "Unable to open file".
    {"BackupLinkRefused", Call::kBackupLink, EACCES, 1, false, SaveStep::kBackup, EACCES, 10005,
     "Unable to make backup", "MATH.BAK: Permission denied",
     "MATH.DAT: cannot be saved (backup: access denied: MATH.BAK: Permission denied): the file is left as it is"},
    {"BackupRenameMeetsAnIoError", Call::kBackupRename, EIO, 1, false, SaveStep::kBackup, EIO, 10101,
     "Unable to make backup", "MATH.BAK: Input/output error",
     "MATH.DAT: cannot be saved (backup: disk write error: MATH.BAK: Input/output error): the file is left as it "
     "is"},
    // The last step: a rename, never an open.
    {"ExchangeMeetsAnIoError", Call::kExchange, EIO, 1, false, SaveStep::kRename, EIO, 10101, "Error renaming file",
     "MATH.DAT: Input/output error",
     "MATH.DAT: cannot be saved (rename: disk write error: Input/output error): the file is left as it is"},
    {"RenameRefused", Call::kRename, EPERM, 1, false, SaveStep::kRename, EPERM, 10005, "Error renaming file",
     "MATH.DAT: Operation not permitted",
     "MATH.DAT: cannot be saved (rename: access denied: Operation not permitted): the file is left as it is"},
    // The new text has its name, but the folder's flush failed: saved, and said that a
    // power cut may undo it.
    {"FolderFlushMeetsAnIoError", Call::kSyncFolder, EIO, 1, false, SaveStep::kNone, EIO, 27122,
     "Saved; a power cut may undo it", "MATH.DAT: Input/output error",
     "MATH.DAT: put right; the old version is kept as MATH.BAK; a power cut may undo this (flush: Input/output "
     "error)"},
    // A folder the file system cannot flush is no failure of the disk: nothing said.
    {"FolderFlushNotOffered", Call::kSyncFolder, EINVAL, 1, false, SaveStep::kNone, 0, 0, "", "",
     "MATH.DAT: put right; the old version is kept as MATH.BAK"},
    // The lock held by another save once: a new file, under a new name, and saved.
    {"LockHeldOnce", Call::kLock, EWOULDBLOCK, 1, false, SaveStep::kNone, 0, 0, "", "",
     "MATH.DAT: put right; the old version is kept as MATH.BAK"},
    // A file system without locks: no save can lock there, so the save goes on.
    {"LocksNotKept", Call::kLock, ENOLCK, 100, false, SaveStep::kNone, 0, 0, "", "",
     "MATH.DAT: put right; the old version is kept as MATH.BAK"},
};

const std::string kOld = "old text\x1a";
const std::string kNew = "new text\x1a";

struct Captured {
  std::uint16_t code;
  std::string message, detail;
};
std::vector<Captured> g_shown;
// As the editor's message row: the text, and the failure note it shows after it.
void Capture(std::uint8_t, std::uint16_t& code, std::string_view message) {
  g_shown.push_back({code, std::string(message), storage::FileFailureText()});
}

class SaveFailure : public testing_support::HeadlessTest, public ::testing::WithParamInterface<FailureCase> {
 protected:
  // A folder holding MATH.DAT (and its second name when the case has one).
  void Prepare(const ScratchDir& dir) {
    dir.Put("MATH.DAT", kOld);
    if (GetParam().hardLink) {
      ASSERT_EQ(::link("MATH.DAT", "LINK.DAT"), 0);
    }
  }
  // The files left: the old text and nothing else when the save failed, else the new
  // text with the old as the backup. No temporary file either way.
  void ExpectFiles(const ScratchDir& dir, const std::string& newText) {
    const FailureCase& c = GetParam();
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"MATH.DAT"};
    if (c.step == SaveStep::kNone) expected.insert(expected.begin(), "MATH.BAK");
    if (c.hardLink) expected.insert(expected.begin(), "LINK.DAT");
    EXPECT_EQ(names, expected);
    EXPECT_EQ(dir.Get("MATH.DAT"), c.step == SaveStep::kNone ? newText : kOld);
    if (c.step == SaveStep::kNone) {
      EXPECT_EQ(dir.Get("MATH.BAK"), kOld);
    }
  }
};

TEST_P(SaveFailure, NamesTheStepAndItsErrno) {
  const FailureCase& c = GetParam();
  {
    SCOPED_TRACE("the save itself");
    ScratchDir dir;
    Prepare(dir);
    OneCallFails ops(c.call, c.err, c.times);
    const storage::SaveResult r = storage::SaveFile("MATH.DAT", kNew, {.backupName = "MATH.BAK"}, ops);
    EXPECT_EQ(r.step, c.step);
    EXPECT_EQ(r.ok() ? r.flushError : r.systemError, c.reported);
    if (!r.ok()) {
      EXPECT_EQ(r.error + 10000, c.code);
    }
    ExpectFiles(dir, kNew);
  }
  {
    SCOPED_TRACE("the editor's F2");
    ScratchDir dir;
    Prepare(dir);
    g_shown.clear();
    ui::InitMemoKeyMap();
    memo::MemoFile ed;
    ASSERT_TRUE(ed.Init(2, 4, 79, 9, ui::SharedColors, ui::DefaultWindowOptions | ui::woFramed, 15000));
    ed.SetErrorHook(Capture);
    std::int32_t size = 0;
    ed.Load("MATH.DAT", size);
    for (char ch : std::string("new ")) ed.Text().DoEditCommand(ui::cmdChar, static_cast<std::uint8_t>(ch));
    ed.Text().StoreLine();
    OneCallFails ops(c.call, c.err, c.times);
    ed.SetFileOps(&ops);
    EXPECT_EQ(ed.Save(), c.step == SaveStep::kNone);
    ed.SetFileOps(nullptr);
    if (c.code == 0) {
      EXPECT_TRUE(g_shown.empty());
    } else {
      ASSERT_EQ(g_shown.size(), 1u);
      EXPECT_EQ(g_shown[0].code, c.code);
      EXPECT_EQ(g_shown[0].message, c.message);
      EXPECT_EQ(g_shown[0].detail, c.detail);
      // A failing disk's reason fits on the row after the prompt, for the longest topic
      // name (a longer reason is cut at the row's end).
      if (c.err == EIO || c.err == ENOSPC || c.err == EDQUOT) {
        std::string longest = g_shown[0].detail;
        longest.replace(0, 4, "PHYSIC");
        EXPECT_LE(g_shown[0].message.size() + std::string(". Press any key...  ").size() + longest.size(), 80u);
      }
    }
    ed.Done();
    ExpectFiles(dir, "new old text\x1a");
  }
  {
    SCOPED_TRACE("--fix");
    ScratchDir dir;
    Prepare(dir);
    const storage::WholeFile read = storage::ReadWholeFile("MATH.DAT", {});
    ASSERT_TRUE(read.ok());
    std::set<std::string> backups;
    OneCallFails ops(c.call, c.err, c.times);
    const check::RewrittenSave saved =
        check::SaveRewrittenFile("MATH.DAT", "MATH.DAT", "", kNew, read.stamp, "put right", backups, {}, &read.bytes, ops);
    EXPECT_EQ(saved.line, c.fixLine);
    EXPECT_EQ(saved.saved, c.step == SaveStep::kNone);
    ExpectFiles(dir, kNew);
  }
}

INSTANTIATE_TEST_SUITE_P(Save, SaveFailure, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
