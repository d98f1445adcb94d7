/*
 * Tests the DOS-style file layer: reading text lines by their CR, LF and Ctrl-Z rules, looking
 * ahead without moving the reading, finding names in any case or Unicode form, giving new files
 * upper-case names, DOS error numbers, replacing, renaming and erasing files, run-error reports,
 * and removing temporaries on a signal. Each test makes a ScratchDir and then uses plain relative
 * names, so the files it puts, opens, creates and lists all meet in one current folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <tuple>
#include <vector>

#include "console/console.h"
#include "storage/files.h"
#include "storage/temp_files.h"
#include "tests/support/headless_fixture.h"

namespace {

using namespace console;
using namespace storage;
using testing_support::ScratchDir;

// Puts the bytes in a fresh folder as T.DAT and reads exactly `lines` lines, each cut to `max`.
// Every read, even past the end, must return 0: the Empty case reads "" twice and gets {"", ""}.
std::vector<std::string> ReadAll(const std::string& bytes, int lines, std::size_t max = 255) {
  ScratchDir dir;
  dir.Put("T.DAT", bytes);
  DosFile f;
  EXPECT_EQ(f.OpenRead("T.DAT"), 0);
  std::vector<std::string> out;
  for (int i = 0; i < lines; ++i) {
    std::string s;
    EXPECT_EQ(f.ReadLine(s, max), 0);
    out.push_back(s);
  }
  EXPECT_EQ(f.Close(), 0);
  return out;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> expected;
};

class LineRule : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRule, Reads) {
  const auto& c = GetParam();
  EXPECT_EQ(ReadAll(c.bytes, static_cast<int>(c.expected.size())), c.expected);
}

// Traces: in "a\r\r\nb", the first CR ends "a", the "\r\n" ends an empty line, then "b". A lone LF
// stays inside the line. A line of 300 'x' keeps its first 255 and drops the rest up to its CR LF.
// In the last case the dropped rest meets Ctrl-Z, so the text ends there and "next" is never read.
INSTANTIATE_TEST_SUITE_P(
    Files, LineRule,
    ::testing::Values(
        LineCase{"CrLf", "one\r\ntwo\r\n", {"one", "two", ""}},
        LineCase{"CrAlone", "one\rtwo", {"one", "two", ""}},
        LineCase{"LoneLfIsACharacter", "one\ntwo\r\nthree", {"one\ntwo", "three", ""}},
        LineCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
        LineCase{"CtrlZEndsTheText", "a\r\nb\x1a" "c\r\nd", {"a", "b", "", ""}},
        LineCase{"Empty", "", {"", ""}},
        LineCase{"LongLineIsCut", std::string(300, 'x') + "\r\nnext", {std::string(255, 'x'), "next"}},
        LineCase{"CtrlZInsideTheDroppedRest", std::string(256, 'x') + "\x1a\r\nnext", {std::string(255, 'x'), ""}}),
    [](const auto& p) { return std::string(p.param.name); });

// The look ahead takes what the file holds up to the limit, whatever the file's size
// against the buffer it starts with, and leaves the reading where it was.
TEST(Files, PeekTextTakesUpToTheLimitAndLeavesTheReadingWhereItWas) {
  ScratchDir dir;
  const std::string big(200 * 1024 + 7, 'x');  // past the first buffer of a file that grows
  // The cases are: an empty file; a limit above the size; a limit of 3 that cuts "ab\r\ncd" to
  // "ab\r"; and the 200 KiB file taken whole or cut at 100 KiB.
  for (const auto& [bytes, limit, expected] :
       std::vector<std::tuple<std::string, std::size_t, std::string>>{{"", 16, ""},
                                                                       {"ab\r\ncd", 16, "ab\r\ncd"},
                                                                       {"ab\r\ncd", 3, "ab\r"},
                                                                       {big, 1 << 20, big},
                                                                       {big, 100 * 1024, big.substr(0, 100 * 1024)}}) {
    SCOPED_TRACE(std::to_string(bytes.size()) + " bytes, limit " + std::to_string(limit));
    dir.Put("P.DAT", bytes);
    DosFile f;
    ASSERT_EQ(f.OpenRead("P.DAT"), 0);
    std::string head;
    ASSERT_EQ(f.PeekText(head, limit), 0);
    EXPECT_EQ(head, expected);
    std::string line;
    ASSERT_EQ(f.ReadLine(line, 2), 0);
    // The next line must still start at byte 0. For "ab\r\ncd", find gives 2, so the line is "ab".
    // The big file has no CR, so npos makes the min 2, giving "xx". The empty file gives "".
    EXPECT_EQ(line, bytes.substr(0, std::min<std::size_t>(2, bytes.find('\r'))));
    f.Close();
  }
}

TEST(Files, MaximumLengthOfSix) {
  // "PHYSICS1" is cut to its first 6 bytes; the dropped "S1" does not become a line of its own.
  EXPECT_EQ(ReadAll("PHYSICS1\r\nMATH\r\n", 2, 6), (std::vector<std::string>{"PHYSIC", "MATH"}));
}

TEST(Files, TextEndAtCtrlZOrEnd) {
  ScratchDir dir;
  dir.Put("A.DAT", "x\r\n\x1azzz");
  DosFile f;
  ASSERT_EQ(f.OpenRead("a.dat"), 0);  // any case finds it
  EXPECT_FALSE(f.AtTextEnd());
  std::string s;
  f.ReadLine(s);
  // The line's CR LF was used up and the next byte is Ctrl-Z, so the text has ended though "zzz"
  // still follows it.
  EXPECT_TRUE(f.AtTextEnd());
  f.Close();
  dir.Put("B.DAT", "x");
  ASSERT_EQ(f.OpenRead("B.DAT"), 0);
  f.ReadLine(s);
  // A last line with no line end also reaches the text's end.
  EXPECT_TRUE(f.AtTextEnd());
}

TEST(Files, NamesIgnoreCaseAndNewFilesAreUpperCase) {
  ScratchDir dir;
  dir.Put("torva.cfg", "lower\r\n");
  DosFile f;
  ASSERT_EQ(f.OpenRead("TORVA.CFG"), 0);
  std::string s;
  f.ReadLine(s);
  EXPECT_EQ(s, "lower");
  f.Close();
  bool created = false;
  ASSERT_EQ(CreateIfMissing("math.Dat", created), 0);
  EXPECT_TRUE(created);
  EXPECT_TRUE(dir.Exists("MATH.DAT"));
  // A name in another case finds the MATH.DAT made above, so `created` turns false and no second
  // entry appears.
  ASSERT_EQ(CreateIfMissing("MATH.dat", created), 0);  // the same file again, not a second one
  EXPECT_FALSE(created);
  EXPECT_FALSE(dir.Exists("MATH.dat"));
  // An exact match wins over a case-insensitive one.
  dir.Put("Mixed.DAT", "exact");
  dir.Put("MIXED.DAT", "upper");
  ASSERT_EQ(f.OpenRead("Mixed.DAT"), 0);
  f.ReadLine(s);
  EXPECT_EQ(s, "exact");
  f.Close();
  // Names are UTF-8: a new file's name is upper-cased by Unicode's rule.
  ASSERT_EQ(CreateIfMissing("äb.DAT", created), 0);
  EXPECT_TRUE(dir.Exists("ÄB.DAT"));
  ASSERT_EQ(CreateIfMissing("физика.dat", created), 0);
  EXPECT_TRUE(dir.Exists("ФИЗИКА.DAT"));
}

// An existing file is found by its name in any case and in either Unicode form: a name
// written decomposed (e and a combining acute, as some systems store it) finds the file
// of the composed name, and the other way round.
TEST(Files, NamesFoundInAnyCaseAndEitherForm) {
  ScratchDir dir;
  dir.Put("\xC3\x89T\xC3\x89.DAT", "composed\r\n");    // ÉTÉ.DAT
  dir.Put("CAFE\xCC\x81.DAT", "decomposed\r\n");          // CAFÉ.DAT, the accent apart
  dir.Put("\xD0\x96\xD0\xA3\xD0\x9A.DAT", "cyrillic\r\n");  // ЖУК.DAT
  dir.Put("\xFF\xFE.DAT", "no UTF-8\r\n");                 // never the file of a UTF-8 name
  struct Case {
    const char* name;
    const char* first;
  };
  // Each name differs from the stored one in case, in form, or in both: a decomposed lower-case
  // name against a composed upper-case one, the reverse, and lower-case Cyrillic.
  for (const Case& c : {Case{"e\xCC\x81t\xC3\xA9.dat", "composed"}, Case{"caf\xC3\xA9.dat", "decomposed"},
                        Case{"\xD0\xB6\xD1\x83\xD0\xBA.dat", "cyrillic"}}) {
    DosFile f;
    ASSERT_EQ(f.OpenRead(c.name), 0) << c.name;
    std::string s;
    f.ReadLine(s);
    EXPECT_EQ(s, c.first) << c.name;
  }
  bool created = false;
  ASSERT_EQ(CreateIfMissing("\xC3\xA9t\xC3\xA9.DAT", created), 0);
  // The composed lower-case name finds the existing ÉTÉ.DAT, so nothing is made.
  EXPECT_FALSE(created) << "found ÉTÉ.DAT";
}

TEST(Files, DosErrorNumbers) {
  ScratchDir dir;
  DosFile f;
  EXPECT_EQ(f.OpenRead("NONE.DAT"), kDosFileNotFound);
  EXPECT_EQ(f.OpenRead("../TORVA.CFG"), kDosPathNotFound);
  bool created = false;
  EXPECT_EQ(CreateIfMissing("a/b.DAT", created), kDosPathNotFound);
  // A name holding a NUL byte is refused as path not found.
  EXPECT_EQ(ReplaceFile(std::string("x\0y", 3), "x"), kDosPathNotFound);
  EXPECT_EQ(EraseFile("NONE.DAT"), kDosFileNotFound);
  EXPECT_EQ(EraseFile("/etc/passwd"), kDosPathNotFound);
  // A DosFile that was never opened answers Close and ReadLine with kDosFileNotOpen.
  EXPECT_EQ(f.Close(), kDosFileNotOpen);
  std::string s;
  EXPECT_EQ(f.ReadLine(s), kDosFileNotOpen);
  ::mkdir("DIR.DAT", 0755);
  // A folder opened as a file gives access denied, not file not found.
  EXPECT_EQ(f.OpenRead("DIR.DAT"), kDosAccessDenied);
  // The errno table: ENOENT gives 2, ENOTDIR gives 3, EMFILE gives 4, EACCES and EROFS both give
  // 5, and ENOSPC gives 101.
  EXPECT_EQ(DosErrorFromErrno(ENOENT), 2);
  EXPECT_EQ(DosErrorFromErrno(ENOTDIR), 3);
  EXPECT_EQ(DosErrorFromErrno(EMFILE), 4);
  EXPECT_EQ(DosErrorFromErrno(EACCES), 5);
  EXPECT_EQ(DosErrorFromErrno(EROFS), 5);
  EXPECT_EQ(DosErrorFromErrno(ENOSPC), 101);
}

TEST(Files, AReadOnlyFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes any file: needs a user its modes hold back";
  ScratchDir dir;
  dir.Put("RO.DAT", "x");
  ::chmod("RO.DAT", 0444);
  EXPECT_EQ(ReplaceFile("RO.DAT", "y"), kDosAccessDenied);
  EXPECT_EQ(dir.Get("RO.DAT"), "x");
}

TEST(Files, ReplaceRenameErase) {
  ScratchDir dir;
  ASSERT_EQ(ReplaceFile("X.CFG", "one\r\n"), 0);
  // The lower-case name replaces the file made as X.CFG rather than adding a second one.
  ASSERT_EQ(ReplaceFile("x.cfg", "one\r\ntwo\r\n"), 0);
  EXPECT_EQ(dir.Get("X.CFG"), "one\r\ntwo\r\n");
  EXPECT_EQ(RenameFile("x.cfg", "y.cfg"), 0);
  EXPECT_TRUE(dir.Exists("Y.CFG"));
  EXPECT_EQ(EraseFile("Y.CFG"), 0);
  EXPECT_FALSE(dir.Exists("Y.CFG"));
}

TEST(Files, RunErrorReport) {
  // The code is printed in three digits, and the address as its high and low 16 bits in four hex
  // digits each: 0x0001'00A4 gives "0001:00A4".
  EXPECT_EQ(RunErrorText(2, 0x0001'00A4), "Runtime error 002 at 0001:00A4.\n");
  EXPECT_EQ(RunErrorText(103, 0), "Runtime error 103 at 0000:0000.\n");
  ClearFileFailure();
  try {
    // RunError must throw ProgramExit carrying the code and the same text; if it returns, FAIL
    // ends the test.
    RunError(5, 0);
    FAIL();
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 5);
    EXPECT_EQ(e.message, "Runtime error 005 at 0000:0000.\n");
  }
}

}  // namespace

namespace {

TEST(ReplaceFile, NewContentOrTheOldOneIntact) {
  using namespace console;
  ScratchDir dir;
  dir.Put("TORVA.CFG", "old\r\n");
  ::chmod("TORVA.CFG", 0640);
  EXPECT_EQ(ReplaceFile("torva.cfg", "new\r\n"), 0);
  EXPECT_EQ(dir.Get("TORVA.CFG"), "new\r\n");
  struct stat st{};
  ::stat("TORVA.CFG", &st);
  // A file that is replaced keeps the permission bits it had before.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ReplaceFile("FRESH.CFG", "x"), 0);
  EXPECT_EQ(dir.Get("FRESH.CFG"), "x");
  EXPECT_EQ(ReplaceFile("a/b", "x"), kDosPathNotFound);
  // A failure leaves the old file as it was and no temporary file behind.
  ::mkdir("SUB.CFG", 0755);
  EXPECT_EQ(ReplaceFile("SUB.CFG", "x"), kDosAccessDenied);
  int entries = 0;
  // Counts the names that begin with a dot, so a temporary left behind by the failed replace would
  // make the count nonzero.
  for (const auto& e : std::filesystem::directory_iterator(".")) entries += e.path().filename().string()[0] == '.';
  EXPECT_EQ(entries, 0);
}

}  // namespace

namespace {

TEST(TempFiles, ASignalRemovesOnlyTheFilesStillBeingWritten) {
  testing_support::ScratchDir dir;
  dir.Put("A.TMP", "a");
  dir.Put("B.TMP", "b");
  {
    storage::TempFileGuard a("A.TMP");
    storage::TempFileGuard b("B.TMP");
    b.Release();  // renamed into place: no longer ours to remove
    // Called while both guards are still alive, so only A.TMP, which is still registered, is
    // removed; B.TMP was released and stays.
    storage::RemoveTempFilesFromSignal();
  }
  EXPECT_FALSE(std::filesystem::exists("A.TMP"));
  EXPECT_TRUE(std::filesystem::exists("B.TMP"));
}

}  // namespace
