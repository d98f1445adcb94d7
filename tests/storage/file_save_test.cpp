// Files as the user set them up: only regular files are opened (a pipe never blocks,
// a device is never read), failures are named for the run-time error report, and a
// save keeps read-only files, writes through links, writes in place where the folder
// takes no new file, and tells its own temporary files from a killed save's leftovers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "storage/file_save.h"
#include "storage/files.h"
#include "storage/leftovers.h"
#include "storage/temp_files.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/other_user.h"

namespace {

using namespace console;
using namespace storage;
using testing_support::ScratchDir;

std::vector<std::string> Listing(const std::string& dir = ".") {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

ino_t InodeOf(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool IsLink(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsRegular(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The line the run-time error report adds, without the program's name.
std::string NamedLine() {
  const std::string line = FileFailureLine();
  const std::size_t colon = line.find(": ");
  return colon == std::string::npos ? line : line.substr(colon + 2);
}

// ---- only regular files -------------------------------------------------------------

enum class Kind { kDirectory, kFifo, kDevZeroLink, kSocket, kLinkToDirectory };

struct NotRegularCase {
  const char* name;
  Kind kind;
  const char* reason;
};

void MakeNotRegular(Kind kind, const char* path) {
  switch (kind) {
    case Kind::kDirectory: ASSERT_EQ(::mkdir(path, 0755), 0); break;
    case Kind::kFifo: ASSERT_EQ(::mkfifo(path, 0644), 0); break;
    case Kind::kDevZeroLink: ASSERT_EQ(::symlink("/dev/zero", path), 0); break;
    case Kind::kLinkToDirectory:
      ASSERT_EQ(::mkdir("SUB", 0755), 0);
      ASSERT_EQ(::symlink("SUB", path), 0);
      break;
    case Kind::kSocket: {
      const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_GE(s, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path);
      ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
      ::close(s);
      break;
    }
  }
}

void PrintTo(const NotRegularCase& c, std::ostream* os) { *os << c.name; }

class NotRegularFile : public ::testing::TestWithParam<NotRegularCase> {};

// Every way of opening it fails at once with 5 and names the reason; nothing is
// written, nothing blocks (a pipe without a writer would block an open for ever).
TEST_P(NotRegularFile, IsRefusedWithoutBlocking) {
  const NotRegularCase& c = GetParam();
  ScratchDir dir;
  MakeNotRegular(c.kind, "MATH.DAT");
  const std::string expected = std::string("MATH.DAT: ") + c.reason + "\n";
  DosFile f;
  EXPECT_EQ(f.OpenRead("MATH.DAT"), kDosAccessDenied);
  EXPECT_EQ(NamedLine(), expected);
  bool created = false;
  EXPECT_EQ(CreateIfMissing("MATH.DAT", created), kDosAccessDenied);
  EXPECT_EQ(NamedLine(), expected);
  EXPECT_FALSE(created);
  EXPECT_EQ(ReplaceFile("MATH.DAT", "new"), kDosAccessDenied);
  EXPECT_EQ(NamedLine(), std::string("MATH.DAT: open: ") + c.reason + "\n") << "a save names its step";
  const SaveResult r = SaveFile("MATH.DAT", "new", {.backupName = "MATH.BAK"});
  EXPECT_EQ(r.error, kDosAccessDenied);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_FALSE(std::filesystem::exists("MATH.BAK"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotRegularFile,
    ::testing::Values(NotRegularCase{"Directory", Kind::kDirectory, "Is a directory"},
                      NotRegularCase{"NamedPipe", Kind::kFifo, "Not a regular file"},
                      NotRegularCase{"LinkToDevZero", Kind::kDevZeroLink, "Not a regular file"},
                      NotRegularCase{"Socket", Kind::kSocket, "Not a regular file"},
                      NotRegularCase{"LinkToDirectory", Kind::kLinkToDirectory, "Is a directory"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- the run-time error report ----------------------------------------------------------

ProgramExit ExitOf(int code, std::uint32_t site) {
  try {
    RunError(code, site);
  } catch (const ProgramExit& e) {
    return e;
  }
  return {};
}

TEST(RunErrorReport, GoesToStandardErrorNamingTheFileAndTheReason) {
  ScratchDir dir;
  ::mkdir("MATH.DAT", 0755);
  DosFile f;
  ASSERT_EQ(f.OpenRead("MATH.DAT"), kDosAccessDenied);
  ProgramExit e = ExitOf(5, 0x0002'0001);
  EXPECT_EQ(e.code, 5);
  EXPECT_TRUE(e.toStderr);
  EXPECT_EQ(e.message, "Runtime error 005 at 0002:0001.\n" + std::string(program_invocation_short_name) +
                           ": MATH.DAT: Is a directory\n");

  // A topic name holding "/" never reaches the file system.
  EXPECT_EQ(f.OpenRead("SUB/X.DAT"), kDosPathNotFound);
  EXPECT_EQ(NamedLine(), "SUB/X.DAT: Name contains \"/\"\n");
  // A successful operation leaves nothing to name.
  dir.Put("OK.DAT", "x");
  ASSERT_EQ(f.OpenRead("OK.DAT"), 0);
  EXPECT_EQ(FileFailureLine(), "");
  EXPECT_EQ(ExitOf(103, 0).message, "Runtime error 103 at 0000:0000.\n");
}

// The name as found on the disk, whatever case the program asked in.
TEST(RunErrorReport, NamesTheFileAsFoundOnTheDisk) {
  if (!testing_support::CanBecomeNobody()) GTEST_SKIP() << "needs the superuser to be refused a file as another user";
  ScratchDir dir;
  dir.Put("space.dat", "");
  ::chmod("space.dat", 0);
  ::chmod(".", 0755);
  testing_support::ExpectAsNobody([] {
    DosFile g;
    return g.OpenRead("SPACE.DAT") == kDosAccessDenied && NamedLine() == "space.dat: Permission denied\n";
  });
}

// ---- reading in bounded memory --------------------------------------------------------

TEST(BoundedReading, AHugeFileWithoutLineEndsIsReadOncePastItsFirstLine) {
  ScratchDir dir;
  constexpr off_t kSize = 64 << 20;  // sparse: no disk is used
  const int fd = ::open("BIG.DAT", O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, kSize), 0);
  ASSERT_EQ(::pwrite(fd, "\r\nQ2", 4, kSize - 4), 4);
  ::close(fd);
  DosFile f;
  ASSERT_EQ(f.OpenRead("BIG.DAT"), 0);
  std::string line;
  ASSERT_EQ(f.ReadLine(line), 0);
  EXPECT_EQ(line, std::string(255, '\0'));
  ASSERT_EQ(f.ReadLine(line), 0);  // the rest of the first line is passed over now
  EXPECT_EQ(line, "Q2");
  EXPECT_TRUE(f.AtTextEnd());
}

// ---- saving --------------------------------------------------------------------------

TEST(Save, ReadOnlyFileIsNeverReplacedAlsoForTheSuperuser) {
  ScratchDir dir;
  dir.Put("TORVA.CFG", "old\r\n");
  ::chmod("TORVA.CFG", 0444);
  const ino_t before = InodeOf("TORVA.CFG");
  EXPECT_EQ(ReplaceFile("TORVA.CFG", "new\r\n"), kDosAccessDenied);
  EXPECT_EQ(NamedLine(), "TORVA.CFG: open: Read-only file\n");
  EXPECT_EQ(dir.Get("TORVA.CFG"), "old\r\n");
  EXPECT_EQ(InodeOf("TORVA.CFG"), before);
  EXPECT_EQ(dir.Get("TORVA.CFG"), "old\r\n");
  EXPECT_EQ(Listing(), std::vector<std::string>{"TORVA.CFG"});
}

TEST(Save, FileTheUserMayNotWriteIsKeptInAFolderTheUserMayWrite) {
  if (!testing_support::CanBecomeNobody()) GTEST_SKIP() << "needs the superuser to set up another user's files";
  ScratchDir dir;
  dir.Put("TORVA.CFG", "teacher's\r\n");  // the superuser's, rw-r--r--
  ::chmod("TORVA.CFG", 0644);
  testing_support::GiveToNobody(dir.Path());
  testing_support::ExpectAsNobody([&] {
    return ReplaceFile("TORVA.CFG", "mine\r\n") == kDosAccessDenied &&
           NamedLine() == "TORVA.CFG: open: Permission denied\n";
  });
  EXPECT_EQ(dir.Get("TORVA.CFG"), "teacher's\r\n");
  EXPECT_EQ(Listing(), std::vector<std::string>{"TORVA.CFG"});
}

TEST(Save, WritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace) {
  if (!testing_support::CanBecomeNobody()) GTEST_SKIP() << "needs the superuser to set up another user's files";
  ScratchDir dir;
  dir.Put("TORVA.CFG", "a longer old text\r\n");
  dir.Put("MATH.DAT", "old\x1a");
  testing_support::GiveToNobody("TORVA.CFG");
  testing_support::GiveToNobody("MATH.DAT");
  ::chmod(dir.Path().c_str(), 0555);
  const ino_t before = InodeOf("TORVA.CFG");
  testing_support::ExpectAsNobody([] {
    // Without a backup: in place, so the change is not lost.
    if (ReplaceFile("TORVA.CFG", "new\r\n") != 0) return false;
    // The backup a topic's save keeps cannot be made here: that save fails as a whole.
    const SaveResult r = SaveFile("MATH.DAT", "new\x1a", {.backupName = "MATH.BAK"});
    return r.error == kDosAccessDenied && r.step == SaveStep::kBackup;
  });
  EXPECT_EQ(dir.Get("TORVA.CFG"), "new\r\n");
  EXPECT_EQ(InodeOf("TORVA.CFG"), before);
  EXPECT_EQ(dir.Get("MATH.DAT"), "old\x1a");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"MATH.DAT", "TORVA.CFG"}));
}

// Fails one kind of call of a save with an error number.
class FailingOps : public FileOps {
 public:
  int makeTempErr = 0;
  int writeErr = 0;
  int linkErr = 0;
  bool noUnnamedFiles = false;  // as on FAT: every temporary file has a name
  bool signalDuringWrite = false;
  int OpenUnnamed(const std::string& dir, mode_t mode) override {
    if (makeTempErr) return Fail(makeTempErr);
    if (noUnnamedFiles) return Fail(EOPNOTSUPP);
    return FileOps::OpenUnnamed(dir, mode);
  }
  int CreateNew(const std::string& path, mode_t mode) override {
    if (makeTempErr) return Fail(makeTempErr);
    return FileOps::CreateNew(path, mode);
  }
  ssize_t Write(int fd, const void* d, std::size_t n) override {
    if (signalDuringWrite) RemoveTempFilesFromSignal();
    if (writeErr) return Fail(writeErr);
    return FileOps::Write(fd, d, n);
  }
  int Link(const std::string& a, const std::string& b) override {
    if (linkErr) return Fail(linkErr);
    return FileOps::Link(a, b);
  }

 private:
  static int Fail(int err) {
    errno = err;
    return -1;
  }
};

TEST(Save, InPlaceWritingThatFailsForLackOfRoomChangesNothing) {
  ScratchDir dir;
  dir.Put("TORVA.CFG", "old\r\n");
  FailingOps ops;
  ops.makeTempErr = EACCES;  // the folder takes no new file
  ops.writeErr = ENOSPC;
  const SaveResult r = SaveFile("TORVA.CFG", "new text\r\n", {}, ops);
  EXPECT_EQ(r.error, kDosDiskWriteError);
  EXPECT_EQ(r.step, SaveStep::kWrite);
  EXPECT_EQ(NamedLine(), "TORVA.CFG: write: No space left on device\n");
  EXPECT_EQ(dir.Get("TORVA.CFG"), "old\r\n");
}

TEST(Save, ASignalDuringTheSaveLeavesNoTemporaryFile) {
  ScratchDir dir;
  dir.Put("MATH.DAT", "old\x1a");
  FailingOps ops;
  ops.noUnnamedFiles = true;
  ops.signalDuringWrite = true;
  EXPECT_NE(SaveFile("MATH.DAT", "new\x1a", {.backupName = "MATH.BAK"}, ops).error, 0);
  for (const std::string& n : Listing()) EXPECT_NE(n[0], '.') << n << " left behind";
  EXPECT_EQ(dir.Get("MATH.DAT"), "old\x1a");
}

// ---- symbolic links --------------------------------------------------------------------

struct LinkCase {
  const char* name;
  const char* linkTarget;  // what MATH.DAT points to
  const char* realFile;    // where the text lives (relative to the scratch folder)
  bool targetExists;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkedFile : public ::testing::TestWithParam<LinkCase> {};

// The link stays a link and its target gets the new text, written beside the target;
// the backup is made beside the link, a regular file with the old text.
TEST_P(LinkedFile, IsWrittenThrough) {
  const LinkCase& c = GetParam();
  ScratchDir dir;
  ::mkdir("shared", 0755);
  ::mkdir("shared/deeper", 0755);
  if (c.targetExists) dir.Put(c.realFile, "old\x1a");
  std::string target = c.linkTarget;
  if (target.find("@DIR@") == 0) target = dir.Path() + target.substr(5);
  ASSERT_EQ(::symlink(target.c_str(), "MATH.DAT"), 0);
  if (std::string(c.name) == "Chain") {  // MATH.DAT -> shared/LINK -> deeper/MATH.DAT
    ASSERT_EQ(::symlink("deeper/MATH.DAT", "shared/LINK"), 0);
  }
  const SaveResult r = SaveFile("math.dat", "new\x1a", {.backupName = "MATH.BAK"});
  ASSERT_EQ(r.error, 0);
  EXPECT_TRUE(IsLink("MATH.DAT"));
  EXPECT_EQ(std::filesystem::read_symlink("MATH.DAT").string(), target);
  EXPECT_TRUE(IsRegular(c.realFile));
  EXPECT_EQ(dir.Get(c.realFile), "new\x1a");
  if (c.targetExists) {
    EXPECT_TRUE(IsRegular("MATH.BAK"));
    EXPECT_EQ(dir.Get("MATH.BAK"), "old\x1a");
  } else {
    EXPECT_FALSE(std::filesystem::exists("MATH.BAK"));
  }
  for (const std::string folder : {".", "shared", "shared/deeper"}) {
    for (const std::string& n : Listing(folder)) EXPECT_NE(n[0], '.') << folder << "/" << n << " left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LinkedFile,
    ::testing::Values(LinkCase{"Relative", "shared/MATH.DAT", "shared/MATH.DAT", true},
                      LinkCase{"Absolute", "@DIR@/shared/MATH.DAT", "shared/MATH.DAT", true},
                      LinkCase{"Chain", "shared/LINK", "shared/deeper/MATH.DAT", true},
                      LinkCase{"Dangling", "shared/NEW.DAT", "shared/NEW.DAT", false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Save, LinkedFileWithoutHardLinksGetsACopyAsItsBackup) {
  ScratchDir dir;
  ::mkdir("shared", 0755);
  dir.Put("shared/MATH.DAT", "old\x1a");
  ::symlink("shared/MATH.DAT", "MATH.DAT");
  dir.Put("MATH.BAK", "older\x1a");
  FailingOps ops;
  ops.linkErr = EXDEV;  // the target lies on another file system
  ASSERT_EQ(SaveFile("MATH.DAT", "new\x1a", {.backupName = "MATH.BAK"}, ops).error, 0);
  EXPECT_TRUE(IsLink("MATH.DAT"));
  EXPECT_EQ(dir.Get("shared/MATH.DAT"), "new\x1a");
  EXPECT_TRUE(IsRegular("MATH.BAK"));
  EXPECT_EQ(dir.Get("MATH.BAK"), "old\x1a");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"MATH.BAK", "MATH.DAT", "shared"}));
}

// ---- leftovers of killed saves -------------------------------------------------------------

// A process that made a save's temporary file and holds its lock until it is killed.
class SaveInProgress {
 public:
  explicit SaveInProgress(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) std::_Exit(1);
      (void)!::write(ready[1], "r", 1);
      for (;;) ::pause();
    }
    char c = 0;
    ::close(ready[1]);
    (void)!::read(ready[0], &c, 1);
    ::close(ready[0]);
  }
  ~SaveInProgress() { Kill(); }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// What a killed save may leave is removed only on proof; a file with the same form of
// name but without one is the user's (or the only copy of something) and stays.
TEST(Save, RemovesOnlyWhatIsProvablyLeftByAKilledSave) {
  ScratchDir dir;
  dir.Put("MATH.DAT", "old\x1a");
  const auto temp = [](const std::string& file, char digit) {
    return "." + file + "." + std::string(16, digit) + ".tvsave";
  };
  // Pieces of killed saves:
  dir.Put(temp("MATH.DAT", '1'), "half a text" + TempTrailer(std::string(16, '1')));  // its closing line
  dir.Put(temp("MATH.DAT", '2'), "");                                                  // nothing written yet
  ASSERT_EQ(::link("MATH.DAT", temp("MATH.BAK", '3').c_str()), 0);                     // another name of the file
  dir.Put(temp("MATH.DAT", '4'), "a whole new text");
  const bool marks = ::setxattr(temp("MATH.DAT", '4').c_str(), "user.torva.save", "4444444444444444", 16, 0) == 0;
  // Not provably so:
  dir.Put(temp("MATH.DAT", '5'), "the user's own text");
  dir.Put(temp("MATH.DAT", '6'), "text" + TempTrailer(std::string(16, '7')));  // another save's closing line
  ASSERT_EQ(::symlink("MATH.DAT", temp("MATH.DAT", '8').c_str()), 0);
  SaveInProgress other(temp("MATH.DAT", '9'));  // another process saving now
  ASSERT_TRUE(std::filesystem::exists(temp("MATH.DAT", '9')));

  ASSERT_EQ(SaveFile("MATH.DAT", "new\x1a", {.backupName = "MATH.BAK"}).error, 0);
  std::vector<std::string> left = {temp("MATH.DAT", '5'), temp("MATH.DAT", '6'), temp("MATH.DAT", '8'),
                                   temp("MATH.DAT", '9'), "MATH.BAK", "MATH.DAT"};
  if (!marks) left.push_back(temp("MATH.DAT", '4'));  // a file system without such marks
  std::sort(left.begin(), left.end());
  EXPECT_EQ(Listing(), left);
  EXPECT_EQ(dir.Get(temp("MATH.DAT", '5')), "the user's own text");
  // Once that process is gone, its empty file is a leftover too.
  other.Kill();
  ASSERT_EQ(SaveFile("MATH.DAT", "newer\x1a", {.backupName = "MATH.BAK"}).error, 0);
  std::erase(left, temp("MATH.DAT", '9'));
  EXPECT_EQ(Listing(), left);
  EXPECT_EQ(dir.Get("MATH.DAT"), "newer\x1a");
  EXPECT_EQ(dir.Get("MATH.BAK"), "new\x1a");
}

// ---- another program saved meanwhile --------------------------------------------------------

TEST(Save, AVersionSavedMeanwhileBecomesTheBackup) {
  ScratchDir dir;
  dir.Put("MATH.DAT", "loaded\x1a");
  const int fd = ::open("MATH.DAT", O_RDONLY);
  const FileStamp loaded = StampOf(fd);
  ::close(fd);
  // Another program replaces the file the way savers do (a new file renamed over it).
  dir.Put("OTHER.TMP", "theirs\x1a");
  ASSERT_EQ(::rename("OTHER.TMP", "MATH.DAT"), 0);

  SaveResult r = SaveFile("MATH.DAT", "mine\x1a", {.backupName = "MATH.BAK", .expected = loaded});
  ASSERT_EQ(r.error, 0);
  EXPECT_TRUE(r.changedMeanwhile);
  EXPECT_EQ(dir.Get("MATH.DAT"), "mine\x1a");
  EXPECT_EQ(dir.Get("MATH.BAK"), "theirs\x1a");
  // The next save over its own version finds nothing changed.
  r = SaveFile("MATH.DAT", "mine again\x1a", {.backupName = "MATH.BAK", .expected = r.saved});
  EXPECT_FALSE(r.changedMeanwhile);
  // A file created meanwhile where there was none counts too.
  r = SaveFile("NEW.DAT", "x\x1a", {.backupName = "NEW.BAK", .expected = FileStamp{}});
  EXPECT_FALSE(r.changedMeanwhile);
  dir.Put("LATE.DAT", "theirs\x1a");
  r = SaveFile("LATE.DAT", "mine\x1a", {.backupName = "LATE.BAK", .expected = FileStamp{}});
  EXPECT_TRUE(r.changedMeanwhile);
  EXPECT_EQ(dir.Get("LATE.BAK"), "theirs\x1a");
}


// Another program writes the file in place just before the new text takes its name,
// within one tick of the file system's clock: same size, same modification time, so
// the stamps cannot tell. The backup here is a copy (its name was a second name of the
// file), and what came out of the exchange still holds the other program's text.
class WritesInPlaceBeforeExchange : public FileOps {
 public:
  explicit WritesInPlaceBeforeExchange(std::string text) : text_(std::move(text)) {}
  int Exchange(const std::string& a, const std::string& b) override {
    if (!text_.empty()) {
      struct stat before{};
      ::stat(b.c_str(), &before);
      const int fd = ::open(b.c_str(), O_WRONLY | O_TRUNC);
      (void)!::write(fd, text_.data(), text_.size());
      const struct timespec times[2] = {before.st_atim, before.st_mtim};
      ::futimens(fd, times);
      ::close(fd);
    }
    return FileOps::Exchange(a, b);
  }

 private:
  std::string text_;
};

TEST(Save, AVersionWrittenInPlaceWithinOneClockTickIsKeptAsTheBackup) {
  for (const bool written : {true, false}) {
    SCOPED_TRACE(written ? "written in place" : "left alone");
    ScratchDir dir;
    dir.Put("MATH.DAT", "loaded\x1a");
    ASSERT_EQ(::link("MATH.DAT", "MATH.BAK"), 0);  // the backup must be a copy
    const int fd = ::open("MATH.DAT", O_RDONLY);
    const FileStamp loaded = StampOf(fd);
    ::close(fd);
    WritesInPlaceBeforeExchange ops(written ? "theirs\x1a" : "");
    const SaveResult r = SaveFile("MATH.DAT", "mine\x1a", {.backupName = "MATH.BAK", .expected = loaded}, ops);
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(dir.Get("MATH.DAT"), "mine\x1a");
    EXPECT_EQ(dir.Get("MATH.BAK"), written ? "theirs\x1a" : "loaded\x1a");
    EXPECT_EQ(r.changedMeanwhile, written);
    EXPECT_TRUE(r.backupKept);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"MATH.BAK", "MATH.DAT"}));
  }
}

}  // namespace

namespace {

// The careful save of --fix and --import, which gives the bytes it read: a version
// written in place in that same tick, right before the exchange, is put back under
// the file's name, nothing is saved, and the older backup stays.
TEST(Save, OnlyOverWhatWasReadPutsAVersionWrittenMeanwhileBack) {
  for (const bool written : {true, false}) {
    SCOPED_TRACE(written ? "written in place" : "left alone");
    ScratchDir dir;
    const std::string read = "loaded\x1a";
    dir.Put("MATH.DAT", read);
    dir.Put("MATH.BAK", "older\x1a");
    const int fd = ::open("MATH.DAT", O_RDONLY);
    const FileStamp loaded = StampOf(fd);
    ::close(fd);
    WritesInPlaceBeforeExchange ops(written ? "theirs\x1a" : "");  // the same size as what was read
    const SaveResult r = SaveFile(
        "MATH.DAT", "fixed\x1a",
        {.backupName = "MATH.BAK", .expected = loaded, .expectedBytes = read, .onlyOverExpected = true}, ops);
    EXPECT_EQ(r.step == SaveStep::kChanged, written);
    EXPECT_EQ(r.changedMeanwhile, written);
    EXPECT_EQ(dir.Get("MATH.DAT"), written ? "theirs\x1a" : "fixed\x1a");
    EXPECT_EQ(dir.Get("MATH.BAK"), written ? "older\x1a" : read);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"MATH.BAK", "MATH.DAT"}));
  }
}

}  // namespace
