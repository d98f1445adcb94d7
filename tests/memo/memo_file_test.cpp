// MemoFile on the headless console in a scratch directory: loading, saving with the
// backup, every message, and saves that fail at every step without touching the
// file on the disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "memo/memo_disk.h"
#include "memo/memo_file.h"
#include "tests/memo/memo_test_util.h"
#include "tests/support/headless_fixture.h"
#include "ui/colors.h"
#include "ui/framed_window.h"
#include "ui/key_map.h"

namespace {

using namespace memo;
using testing_support::ScratchDir;

std::vector<std::pair<std::uint16_t, std::string>> g_messages;
void CaptureError(std::uint8_t, std::uint16_t& code, std::string_view message) {
  g_messages.emplace_back(code, std::string(message));
}

class FileTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    g_messages.clear();
    ui::InitMemoKeyMap();
    ASSERT_TRUE(ed.Init(2, 4, 79, 9, ui::SharedColors, ui::DefaultWindowOptions | ui::woFramed, 15000));
    ed.SetErrorHook(CaptureError);
  }
  void TearDown() override {
    ed.Done();
    HeadlessTest::TearDown();
  }
  std::int32_t Load(const std::string& name) {
    std::int32_t size = -1;
    ed.Load(name, size);
    return size;
  }
  // Types text at the cursor and stores the line, as an editing run would.
  void Type(const std::string& text) {
    for (char c : text) ed.Text().DoEditCommand(cmdChar, static_cast<std::uint8_t>(c));
    ed.Text().StoreLine();
  }
  // The editor runs only when no load error is pending.
  bool Runs() {
    hb->AddKey(console::key::kEsc);
    ed.Process();
    return ed.LastCommand() == cmdQuit;
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDir dir;
  MemoFile ed;
};

TEST(MemoBackupName, Rule) {
  const std::pair<const char*, const char*> cases[] = {
      {"MATH.DAT", "MATH.BAK"}, {"Math.Dat", "Math.BAK"}, {"NAME", "NAME.BAK"},
      {"X.", "X.BAK"},          {"", ""},                  {"A.B\\C", "A.B\\C.BAK"},
      {"A.B.C", "A.B.BAK"},     {".DAT", ".BAK"},
  };
  for (const auto& [name, bak] : cases) EXPECT_EQ(BackupName(name), bak) << name;
}

// The smallest buffer holds the empty text and the room for one line break; a smaller
// one is refused before the window is made.
TEST_F(FileTest, BufferTooSmallForTheEmptyTextIsRefused) {
  MemoFile small;
  ui::InitStatus = 0;
  EXPECT_FALSE(small.Init(2, 4, 79, 9, ui::SharedColors, ui::DefaultWindowOptions | ui::woFramed, 2));
  EXPECT_EQ(ui::InitStatus, ui::kErrNoMemory);
  ASSERT_TRUE(small.Init(2, 4, 79, 9, ui::SharedColors, ui::DefaultWindowOptions | ui::woFramed, 3));
  small.SetErrorHook(CaptureError);
  small.Text().DoEditCommand(cmdChar, 'x');
  EXPECT_EQ(small.Text().EffectiveText(), U"");
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0].first, kErrBufferFull);
  small.Done();
}

TEST_F(FileTest, MissingFileGivesEmptyTextAndF2CreatesItWithoutBackup) {
  EXPECT_EQ(Load("MATH.DAT"), 0);
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(ed.Text().StoredText(), U"");
  EXPECT_EQ(ed.fileName, "MATH.DAT");
  EXPECT_TRUE(Runs());
  ed.Save();
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(Listing(), std::vector<std::string>{"MATH.DAT"});
  EXPECT_EQ(dir.Get("MATH.DAT"), "\x1a");
}

TEST_F(FileTest, TwoSavesLeaveTheFirstInTheBackup) {
  dir.Put("MATH.DAT", "old\r\n\x1a");
  EXPECT_EQ(Load("MATH.DAT"), 6);
  Type("1");
  ed.Save();
  Type("2");
  ed.Save();
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(Listing(), (std::vector<std::string>{"MATH.BAK", "MATH.DAT"}));
  EXPECT_EQ(dir.Get("MATH.BAK"), "1old\r\n\x1a");
  EXPECT_EQ(dir.Get("MATH.DAT"), "12old\r\n\x1a");
  EXPECT_FALSE(ed.IsModified());
}

TEST_F(FileTest, LowerCaseFileIsFoundAndKeepsItsName) {
  dir.Put("math.dat", "q\r\n\x1a");
  EXPECT_EQ(Load("MATH.DAT"), 4);
  ed.Save();
  EXPECT_EQ(Listing(), (std::vector<std::string>{"MATH.BAK", "math.dat"}));
  EXPECT_EQ(dir.Get("math.dat"), "q\r\n\x1a");
}

TEST_F(FileTest, SizeLimit) {
  dir.Put("OK.DAT", std::string(14997, 'a'));
  EXPECT_EQ(Load("OK.DAT"), 14997);
  EXPECT_TRUE(g_messages.empty() || g_messages[0].first != kErrFileTooLarge);
  EXPECT_EQ(ed.Text().StoredText().size(), 14997u);

  g_messages.clear();
  dir.Put("BIG.DAT", std::string(14998, 'a'));
  EXPECT_EQ(Load("BIG.DAT"), 14998);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], std::make_pair(kErrFileTooLarge, std::string("File too large to edit")));
  EXPECT_EQ(ed.fileName, "OK.DAT");
  EXPECT_FALSE(Runs());
  EXPECT_EQ(ed.LastCommand(), cmdError);
}

TEST_F(FileTest, TheFullestTextSavedLoadsAgain) {
  std::string full;
  while (full.size() < 14997) full += full.size() % 60 == 58 ? "\r\n" : "a";
  full.resize(14997);
  dir.Put("F.DAT", full);
  Load("F.DAT");
  ed.Save();
  EXPECT_EQ(dir.Get("F.DAT").size(), 14998u);  // the text and its Ctrl-Z
  EXPECT_EQ(Load("F.DAT"), 14998);
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(ed.Text().StoredText().size(), 14997u);
  EXPECT_TRUE(Runs());
  // 14998 bytes with the Ctrl-Z elsewhere load too: the text still fits.
  dir.Put("G.DAT", std::string(100, 'b') + "\x1a" + std::string(14897, 'c'));
  g_messages.clear();
  EXPECT_EQ(Load("G.DAT"), 14998);
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(ed.Text().StoredText(), std::u32string(100, U'b'));
}

TEST_F(FileTest, TextEndsAtFirstCtrlZ) {
  dir.Put("T.DAT", std::string("AB\x1a" "CD"));
  EXPECT_EQ(Load("T.DAT"), 5);
  EXPECT_EQ(ed.Text().StoredText(), U"AB");
  ed.Save();
  EXPECT_EQ(dir.Get("T.DAT"), "AB\x1a");
}

// A file keeps the encoding it was found in, byte for byte where its text did not change:
// edited with keys (a UTF-8 script, see ParseScript) and saved twice, the second time
// without a change. The old file is the backup; a code page 437 file that took a
// character that code page lacks is written as UTF-8 and the first save says so.
struct EncodingCase {
  const char* name;
  std::string file;
  std::string keys;
  std::string saved;
  bool toldUtf8;
};

class FileEncodingTest : public FileTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(FileEncodingTest, SavedInTheEncodingFound) {
  const EncodingCase& c = GetParam();
  dir.Put("T.DAT", c.file);
  Load("T.DAT");
  ASSERT_TRUE(g_messages.empty());
  for (const memo_test::ScriptKey& k : memo_test::ParseScript(c.keys, true)) {
    ed.Text().PrepareStep();
    ed.Text().DoEditCommand(k.command, k.key);
  }
  ed.Text().StoreLine();
  EXPECT_TRUE(ed.Save());
  EXPECT_EQ(dir.Get("T.DAT"), c.saved);
  EXPECT_EQ(dir.Get("T.BAK"), c.file);
  if (c.toldUtf8) {
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], std::make_pair(kErrSavedAsUtf8, std::string(kMsgSavedAsUtf8)));
    EXPECT_LE(g_messages[0].second.size() + std::string(". Press any key...").size(), 80u);
  } else {
    EXPECT_TRUE(g_messages.empty());
  }
  g_messages.clear();
  EXPECT_TRUE(ed.Save());  // said once: the file is UTF-8 now
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(dir.Get("T.DAT"), c.saved);
}

const EncodingCase kEncodingCases[] = {
    {"CodePage437UntouchedBytesStay", "Caf\x82 \xC9\xCD\xBB\r\nline \x9B\r\n\x1a", "x",
     "xCaf\x82 \xC9\xCD\xBB\r\nline \x9B\r\n\x1a", false},
    {"CodePage437TypedWesternLetterStays", "Caf\r\n\x1a", "<End>\u00E9\u00DF", "Caf\x82\xE1\r\n\x1a", false},
    {"CodePage437GainingEuroBecomesUtf8", "Caf\x82 \xC9\xCD\xBB\r\nline \x9B\r\n\x1a", "\u20AC",
     "\u20AC" "Caf\u00E9 \u2554\u2550\u2557\r\nline \u00A2\r\n\x1a", true},
    {"CodePage437GainingCyrillicBecomesUtf8", "\x01 \x7F\r\n\x1a", "<Down>\u041C\u0438\u0440",
     "\x01 \x7F\r\n\u041C\u0438\u0440\x1a", true},
    {"Utf8WithMarkRawByteAndDecomposedLetterComeBack", "\xEF\xBB\xBF" "ca\xFF" "fe\u0301\r\n\u041F\u0440\u0438\r\n\x1a",
     "<Down><End>!", "\xEF\xBB\xBF" "ca\xFF" "fe\u0301\r\n\u041F\u0440\u0438!\r\n\x1a", false},
    {"Utf8WithoutMarkStaysSo", "\u65E5\u672C\r\n\x1a", "\u8A9E<Right>x", "\u8A9E\u65E5x\u672C\r\n\x1a", false},
    {"Utf8TurnedAsciiStaysUtf8", "\u00E9\x1a", "<Del>a", "a\x1a", false},
};
INSTANTIATE_TEST_SUITE_P(Memo, FileEncodingTest, ::testing::ValuesIn(kEncodingCases),
                         [](const ::testing::TestParamInfo<EncodingCase>& i) { return std::string(i.param.name); });

// A UTF-8 file is measured in units (a cell each; a wide character two), not in bytes:
// 14,997 fit whatever bytes they take, one more does not.
TEST_F(FileTest, Utf8SizeLimitCountsUnits) {
  std::string japanese;  // lines of 38 kana: 14,996 units in all
  for (int units = 0, column = 0; units < 14996; units += 2) {
    japanese += column == 76 ? "\r\n" : "\u3042";
    column = column == 76 ? 0 : column + 2;
  }
  dir.Put("J.DAT", japanese + "a\x1a");
  EXPECT_EQ(Load("J.DAT"), static_cast<std::int32_t>(japanese.size()) + 2);
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(ed.Text().StoredText().size(), 14997u);
  EXPECT_EQ(ed.FileEncoding(), text::Encoding::Utf8);
  dir.Put("K.DAT", japanese + "ab");
  Load("K.DAT");
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0].first, kErrFileTooLarge);
  EXPECT_EQ(ed.fileName, "J.DAT");
}

TEST_F(FileTest, FileEndingInCrLfKeepsItsEmptyLastLine) {
  dir.Put("T.DAT", "ab\r\n");
  Load("T.DAT");
  EXPECT_EQ(ed.Text().LineCount(), 2);
  EXPECT_TRUE(Runs());
  ed.Save();
  EXPECT_EQ(dir.Get("T.DAT"), "ab\r\n\x1a");
}

TEST_F(FileTest, ReadOnlyFileCannotBeLoaded) {
  dir.Put("RO.DAT", "x\x1a");
  ::chmod("RO.DAT", 0444);
  Load("RO.DAT");
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], std::make_pair(std::uint16_t{5}, std::string("Unable to open file")));
  EXPECT_FALSE(Runs());
}

TEST_F(FileTest, NameThatIsNoPlainNameGivesPathNotFound) {
  Load("SUB/X.DAT");
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], std::make_pair(std::uint16_t{3}, std::string("Path not found")));
  EXPECT_FALSE(Runs());
}

TEST_F(FileTest, SaveKeepsThePermissions) {
  dir.Put("P.DAT", "x\x1a");
  ::chmod("P.DAT", 0604);
  Load("P.DAT");
  Type("y");
  ed.Save();
  struct stat st{};
  ASSERT_EQ(::stat("P.DAT", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(dir.Get("P.DAT"), "yx\x1a");
}

// Fails one kind of system call of a save with an error number.
class FailingOps : public FileOps {
 public:
  enum Call { kMakeTemp, kWrite, kSync, kClose, kLinkAndRename, kBackupMakeTemp, kRenameBackup, kRenameIntoPlace };
  FailingOps(Call call, int err) : call_(call), err_(err) {}
  // The temporary file that takes the new text.
  int OpenUnnamed(const std::string& dir, mode_t mode) override {
    return call_ == kMakeTemp ? Fail() : FileOps::OpenUnnamed(dir, mode);
  }
  ssize_t Write(int fd, const void* d, std::size_t n) override {
    return call_ == kWrite ? Fail() : FileOps::Write(fd, d, n);
  }
  int Sync(int fd) override { return call_ == kSync ? Fail() : FileOps::Sync(fd); }
  int Close(int fd) override {
    if (call_ == kClose) {
      FileOps::Close(fd);
      return Fail();
    }
    return FileOps::Close(fd);
  }
  // The backup's second name for the old file, under a temporary name first.
  int Link(const std::string& a, const std::string& b) override {
    if (call_ == kLinkAndRename || (call_ == kBackupMakeTemp && b.starts_with(".Q.BAK."))) return Fail();
    return FileOps::Link(a, b);
  }
  int Rename(const std::string& a, const std::string& b) override {
    if (call_ == kLinkAndRename) return Fail();
    if (call_ == kRenameBackup && b == "Q.BAK") return Fail();
    if (call_ == kRenameIntoPlace && b == "Q.DAT") return Fail();
    return FileOps::Rename(a, b);
  }
  int Exchange(const std::string& a, const std::string& b) override {
    if (call_ == kRenameIntoPlace && b == "Q.DAT") return Fail();
    return FileOps::Exchange(a, b);
  }

 private:
  int Fail() {
    errno = err_;
    return -1;
  }
  Call call_;
  int err_;
};

struct FailCase {
  FailingOps::Call call;
  int err;
  std::uint16_t code;
  const char* message;
};

TEST_F(FileTest, FailedSaveLeavesTheFilesAsTheyWere) {
  const FailCase cases[] = {
      // (A folder refusing the temporary file for want of permission makes the save
      // write in place instead: tested on its own.)
      {FailingOps::kMakeTemp, ENOSPC, 10101, "Unable to open file"},
      {FailingOps::kWrite, ENOSPC, 10101, "Error writing to file"},
      {FailingOps::kSync, EIO, 10101, "Error flushing file"},  // a write error, not a read error
      {FailingOps::kClose, ENOSPC, 10101, "Error closing file"},
      {FailingOps::kLinkAndRename, EACCES, 10005, "Unable to make backup"},
      {FailingOps::kBackupMakeTemp, EACCES, 10005, "Unable to make backup"},
      {FailingOps::kRenameBackup, EACCES, 10005, "Unable to make backup"},
      {FailingOps::kRenameIntoPlace, EACCES, 10005, "Error renaming file"},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.message + std::string(" / call ") + std::to_string(c.call));
    dir.Put("Q.DAT", "old\x1a");
    dir.Put("Q.BAK", "older\x1a");
    g_messages.clear();
    Load("Q.DAT");
    Type("new ");
    FailingOps ops(c.call, c.err);
    ed.SetFileOps(&ops);
    EXPECT_FALSE(ed.Save());
    ed.SetFileOps(nullptr);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], std::make_pair(c.code, std::string(c.message)));
    EXPECT_EQ(dir.Get("Q.DAT"), "old\x1a");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Q.BAK", "Q.DAT"}));  // no temporary file left
    EXPECT_EQ(dir.Get("Q.BAK"), "older\x1a");  // also when only the last step failed
    EXPECT_TRUE(ed.IsModified()) << "SAVE stays shown";
    EXPECT_EQ(ed.Text().StoredText(), U"new old");
    EXPECT_EQ(ed.ErrorCode(), 0) << "a save error does not stop the editor";
  }
}

TEST_F(FileTest, WithoutLinksTheBackupIsACopyOfTheOldFile) {
  struct NoLinks : FileOps {
    int Link(const std::string&, const std::string&) override {
      errno = EPERM;
      return -1;
    }
  } ops;
  dir.Put("Q.DAT", "old\x1a");
  Load("Q.DAT");
  Type("new ");
  ed.SetFileOps(&ops);
  ed.Save();
  ed.SetFileOps(nullptr);
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(dir.Get("Q.DAT"), "new old\x1a");
  EXPECT_EQ(dir.Get("Q.BAK"), "old\x1a");
}

TEST_F(FileTest, SaveIntoReadOnlyFolderShowsTheMessageAndKeepsTheFile) {
  dir.Put("R.DAT", "old\x1a");
  Load("R.DAT");
  Type("new ");
  EXPECT_EXIT(
      {
        // The superuser writes into any folder: become nobody, the owner of the folder.
        if (::geteuid() == 0) {
          if (::chown(dir.Path().c_str(), 65534, 65534) != 0 || ::chown("R.DAT", 65534, 65534) != 0 ||
              ::setgid(65534) != 0 || ::setuid(65534) != 0) {
            std::_Exit(2);
          }
        }
        ::chmod(dir.Path().c_str(), 0555);
        ed.Save();
        // Written in place (the folder takes no new file), but its backup cannot be made.
        const bool shown = g_messages.size() == 1 && g_messages[0].first == 10005 &&
                           g_messages[0].second == "Unable to make backup";
        const bool intact = dir.Get("R.DAT") == "old\x1a" && Listing().size() == 1;
        std::_Exit(shown && intact && ed.IsModified() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(FileTest, SaveBeforeAnyLoadDoesNothing) {
  Type("abc");
  ed.Save();
  EXPECT_TRUE(Listing().empty());
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(FileTest, TwoEditorsSavingOneAfterTheOtherKeepTheOtherVersionAsBackup) {
  dir.Put("MATH.DAT", "original\x1a");
  Load("MATH.DAT");
  // A second editor (another torva on the same folder) loads, edits and saves first.
  MemoFile other;
  ASSERT_TRUE(other.Init(2, 4, 79, 9, ui::SharedColors, ui::DefaultWindowOptions | ui::woFramed, 15000));
  other.SetErrorHook(CaptureError);
  std::int32_t size = 0;
  other.Load("MATH.DAT", size);
  for (char c : std::string("theirs ")) other.Text().DoEditCommand(cmdChar, static_cast<std::uint8_t>(c));
  other.Text().StoreLine();
  EXPECT_TRUE(other.Save());
  other.Done();
  EXPECT_TRUE(g_messages.empty());

  Type("mine ");
  EXPECT_TRUE(ed.Save());
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0].first, kErrChangedMeanwhile);
  EXPECT_EQ(g_messages[0].second, "Saved. The version changed meanwhile is kept as MATH.BAK");
  EXPECT_EQ(dir.Get("MATH.DAT"), "mine original\x1a");
  EXPECT_EQ(dir.Get("MATH.BAK"), "theirs original\x1a");
  EXPECT_FALSE(ed.IsModified());
  EXPECT_EQ(ed.ErrorCode(), 0) << "only a note: the editor goes on";
  // Saving again over its own version says nothing more.
  g_messages.clear();
  Type("again ");
  EXPECT_TRUE(ed.Save());
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(dir.Get("MATH.BAK"), "mine original\x1a");
  // The longest backup name still leaves room on the message row for its prompt.
  EXPECT_LE(ChangedMeanwhileMessage("PHYSIC.BAK").size() + std::string(". Press any key...").size(), 80u);
}

// A save in place (the file has another name) on a file system without fallocate, whose
// disk fails after the first bytes and again when the old text is written back: the
// editor says the write failed, and then what the file holds now and where the old
// text is, on a row of its own.
TEST_F(FileTest, AWriteInPlaceThatCannotBeUndoneSaysWhatTheFileHolds) {
  struct FailsAfterTwoBytes : FileOps {
    int inPlace = -1;
    int OpenForWriting(const std::string& path) override { return inPlace = FileOps::OpenForWriting(path); }
    int Reserve(int, off_t) override {
      errno = EOPNOTSUPP;
      return -1;
    }
    ssize_t Write(int fd, const void* d, std::size_t n) override {
      if (fd != inPlace) return FileOps::Write(fd, d, n);
      if (!wrote) {
        wrote = true;
        return FileOps::Write(fd, d, 2);
      }
      errno = EIO;
      return -1;
    }
    bool wrote = false;
  } ops;
  dir.Put("Q.DAT", "old\x1a");
  ASSERT_EQ(::link("Q.DAT", "LINK.DAT"), 0);
  Load("Q.DAT");
  Type("new ");
  ed.SetFileOps(&ops);
  EXPECT_FALSE(ed.Save());
  ed.SetFileOps(nullptr);
  ASSERT_EQ(g_messages.size(), 2u);
  EXPECT_EQ(g_messages[0], std::make_pair(std::uint16_t{10101}, std::string("Error writing to file")));
  EXPECT_EQ(g_messages[1].first, kErrSaveDamaged);
  EXPECT_EQ(g_messages[1].second, "Q.DAT holds part of the new text; old text in Q.BAK");
  EXPECT_EQ(dir.Get("Q.DAT"), "ned\x1a");
  EXPECT_EQ(dir.Get("Q.BAK"), "old\x1a");
  EXPECT_TRUE(ed.IsModified()) << "the text stays in the editor, to be saved again";
  EXPECT_LE(DamagedFileMessage("PHYSIC.DAT", "PHYSIC.BAK").size() + std::string(". Press any key...").size(), 80u);
}

// A version another program saved meanwhile that could not become the backup is never
// said to be there.
TEST_F(FileTest, AVersionSavedMeanwhileIsSaidWhereItIs) {
  EXPECT_EQ(ChangedMeanwhileMessage(""), "Saved. The version changed meanwhile could not be kept");
  EXPECT_EQ(ChangedMeanwhileMessage(".MATH.DAT.0123456789abcdef.tvsave"),
            "Saved. The version changed meanwhile is kept as .MATH.DAT.0123456789abcdef.tvsave");
}

TEST_F(FileTest, NamedPipeIsNotOpenedAndDoesNotBlock) {
  ASSERT_EQ(::mkfifo("MATH.DAT", 0644), 0);
  Load("MATH.DAT");
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], std::make_pair(std::uint16_t{5}, std::string("Unable to open file")));
  EXPECT_FALSE(Runs());
}

TEST_F(FileTest, LinkedTopicIsSavedThroughTheLink) {
  ::mkdir("shared", 0755);
  dir.Put("shared/MATH.DAT", "old\x1a");
  ASSERT_EQ(::symlink("shared/MATH.DAT", "MATH.DAT"), 0);
  Load("MATH.DAT");
  Type("new ");
  EXPECT_TRUE(ed.Save());
  EXPECT_TRUE(g_messages.empty());
  struct stat st{};
  ASSERT_EQ(::lstat("MATH.DAT", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(dir.Get("shared/MATH.DAT"), "new old\x1a");
  ASSERT_EQ(::lstat("MATH.BAK", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(dir.Get("MATH.BAK"), "old\x1a");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"MATH.BAK", "MATH.DAT", "shared"}));
}

}  // namespace
