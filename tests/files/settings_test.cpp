#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "files/settings.h"
#include "storage/files.h"
#include "tests/support/headless_fixture.h"

namespace {

using files::StudySettings;
using testing_support::ExitCodeOf;
using testing_support::ScratchDir;

// These sixteen values each fit their line's limit, so a CR LF file of them reads back unchanged.
// That lets the same vector serve as both input and expected result.
const std::vector<std::string> kExampleLines = {
    "MATH", "HIST", "BLANK3", "BLANK4", "BLANK5", "BLANK6", "EDIT", "QUIT", "QUESTION", "ANSWERS",
    "Please Enter the Correct Answer: ", "WRONG", "You Typed: ", "Press <ENTER> to try again", "CORRECT",
    "Press <ESC> to exit or <ENTER> to continue"};

// Puts CR LF after every line, the last one included. The round-trip test shows this is the exact
// byte layout that WriteSettings produces.
std::string CrLfFile(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& l : lines) bytes += l + "\r\n";
  return bytes;
}

// Collects Line(1) to Line(kSettingsLines) in order, so two whole settings can be compared as one
// vector.
std::vector<std::string> Lines(const StudySettings& s) {
  std::vector<std::string> out;
  for (int line = 1; line <= files::kSettingsLines; ++line) out.push_back(s.Line(line));
  return out;
}

// Sixteen values: the given ones first, the rest empty.
std::vector<std::string> Padded(std::vector<std::string> v) {
  // resize pads with empty strings, and it would also drop anything past the sixteenth value.
  v.resize(files::kSettingsLines);
  return v;
}

// One reading case: the raw file bytes and the sixteen values expected after ReadSettings.
struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> expected;
};

class SettingsReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsReading, FollowsTheLineRule) {
  ScratchDir dir;
  dir.Put("TORVA.CFG", GetParam().bytes);
  StudySettings s;
  s.editWord = "stale";  // every field is overwritten, also by an empty value
  files::ReadSettings(s);
  EXPECT_EQ(Lines(s), GetParam().expected);
}

std::string Long(char c, std::size_t n) { return std::string(n, c); }

// Traced example: "A\rB\r\r\nC" gives A at the first CR, and B at the next CR because a CR follows
// it rather than an LF. The following CR LF then closes an empty line and C runs to the end of the
// file. "MATHEMATICS\nHIST\nBLANK3\n" has no CR at all, so it is one line, cut to "MATHEM".
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsReading,
    ::testing::Values(
        ReadCase{"ExampleOfTheFirstTimeSetup", CrLfFile(kExampleLines), kExampleLines},
        ReadCase{"EmptyFile", "", Padded({})},
        ReadCase{"LfOnlyIsOneLine", "MATHEMATICS\nHIST\nBLANK3\n", Padded({"MATHEM"})},
        ReadCase{"OnlyTheSixTopics", CrLfFile({"A", "B", "C", "D", "E", "F"}), Padded({"A", "B", "C", "D", "E", "F"})},
        ReadCase{"SeventeenLines", CrLfFile([] {
                   // A seventeenth line is never read: the expected values are the sixteen example
                   // lines alone.
                   auto v = kExampleLines;
                   v.push_back("EXTRA");
                   return v;
                 }()),
                 kExampleLines},
        ReadCase{"BlanksAreKept", CrLfFile({"      ", " M ", "", "", "", "", "  ", "", "   "}),
                 Padded({"      ", " M ", "", "", "", "", "  ", "", "   "})},
        ReadCase{"TenCharacterTopicIsCutAtSix", CrLfFile({"PHYSICS123", "MATH"}), Padded({"PHYSIC", "MATH"})},
        ReadCase{"LongLinesAreCutAt6And255",
                 CrLfFile({"A", "B", "C", "D", "E", "F", "EDITWORD", "QUITWORD", Long('q', 300), Long('a', 256),
                           "next"}),
                 Padded({"A", "B", "C", "D", "E", "F", "EDITWO", "QUITWO", Long('q', 255), Long('a', 255), "next"})},
        ReadCase{"CtrlZInTheMiddleEndsTheText", "MATH\r\nHI\x1aST\r\nGEO\r\n", Padded({"MATH", "HI"})},
        ReadCase{"CtrlZInTheDroppedRestEndsTheText", "PHYSICS\x1a" "1\r\nMATH\r\n", Padded({"PHYSIC"})},
        ReadCase{"LoneCrEndsALine", "A\rB\r\r\nC", Padded({"A", "B", "", "C"})},
        ReadCase{"NoLineEndAtTheEnd", "A\r\nB", Padded({"A", "B"})},
        // Code page 437 (its é is 0x82) decoded byte for byte; UTF-8 as it is. Limits count
        // cells: six Cyrillic letters, three wide Japanese ones; a letter keeps its mark.
        ReadCase{"CodePage437Decoded", CrLfFile({"\x90TUDE", "MATH", "", "", "", "", "", "", "", "", "", "", "Vous avez tap\x82 :"}),
                 Padded({"ÉTUDE", "MATH", "", "", "", "", "", "", "", "", "", "", "Vous avez tapé :"})},
        ReadCase{"Utf8CutAtSixCells", CrLfFile({"ФИЗИКАХ", "日本語史", "E\u0301TUDESX", "МАТ"}),
                 Padded({"ФИЗИКА", "日本語", "E\u0301TUDES", "МАТ"})},
        ReadCase{"Utf8LongLineCutAt255Cells",
                 CrLfFile({"A", "B", "C", "D", "E", "F", "G", "H", [] {
                             std::string l;
                             for (int i = 0; i < 200; ++i) l += "日";
                             return l;
                           }()}),
                 Padded({"A", "B", "C", "D", "E", "F", "G", "H", [] {
                           std::string l;
                           for (int i = 0; i < 127; ++i) l += "日";  // 254 cells: a 128th would need 256
                           return l;
                         }()})},
        ReadCase{"Utf8ByteOrderMarkIsNoText", "\xEF\xBB\xBF" + CrLfFile({"ЖУК", "MATH"}), Padded({"ЖУК", "MATH"})},
        ReadCase{"Utf8FirstLineOnlyAByteOrderMark", "\xEF\xBB\xBF\r\nMATH\r\n", Padded({"", "MATH"})}),
    [](const auto& p) { return p.param.name; });

// A lower-case torva.cfg is still found and read in full.
TEST(SettingsFile, FoundInAnyCase) {
  ScratchDir dir;
  dir.Put("torva.cfg", CrLfFile(kExampleLines));
  StudySettings s;
  files::ReadSettings(s);
  EXPECT_EQ(Lines(s), kExampleLines);
}

// The first eight lines hold the six topic names plus the edit and quit words, capped at 6. The
// rest are capped at 255.
TEST(SettingsFile, LineMaxima) {
  for (int line = 1; line <= 8; ++line) EXPECT_EQ(files::SettingsLineMax(line), 6u) << line;
  for (int line = 9; line <= 16; ++line) EXPECT_EQ(files::SettingsLineMax(line), 255u) << line;
}

// Assigning through Line(n) changes the named field, so Line returns a reference into the struct
// in file order.
TEST(SettingsFile, LineOrderMatchesTheFields) {
  StudySettings s;
  for (int line = 1; line <= 16; ++line) s.Line(line) = std::to_string(line);
  EXPECT_EQ(s.topicNames[0], "1");
  EXPECT_EQ(s.topicNames[5], "6");
  EXPECT_EQ(s.editWord, "7");
  EXPECT_EQ(s.quitWord, "8");
  EXPECT_EQ(s.questionWord, "9");
  EXPECT_EQ(s.answersWord, "10");
  EXPECT_EQ(s.answerPrompt, "11");
  EXPECT_EQ(s.wrongWord, "12");
  EXPECT_EQ(s.youTypedLabel, "13");
  EXPECT_EQ(s.tryAgainPrompt, "14");
  EXPECT_EQ(s.correctWord, "15");
  EXPECT_EQ(s.continuePrompt, "16");
}

TEST(SettingsFile, LineByLineAndWholeWritesGiveTheSameBytes) {
  StudySettings s;
  for (int line = 1; line <= 16; ++line) s.Line(line) = kExampleLines[static_cast<std::size_t>(line - 1)];
  s.youTypedLabel = "   ";  // blanks survive the round trip
  s.answersWord = "";

  ScratchDir dir;
  files::SaveSettingsLines(s, 1);
  EXPECT_EQ(dir.Get("TORVA.CFG"), "MATH\r\n");
  for (int line = 2; line <= 16; ++line) files::SaveSettingsLines(s, line);
  const std::string appended = dir.Get("TORVA.CFG");

  files::WriteSettings(s);
  const std::string whole = dir.Get("TORVA.CFG");
  EXPECT_EQ(appended, whole);
  EXPECT_EQ(whole, CrLfFile(Lines(s)));  // CR LF after every line, no end byte

  StudySettings back;
  files::ReadSettings(back);
  EXPECT_EQ(back, s);
}

// Written back in the encoding found: code page 437 stays so (byte for byte) while every
// character has a byte there; a UTF-8 file keeps its byte-order mark; a code page 437
// file that gains a character code page 437 lacks becomes UTF-8.
TEST(SettingsFile, WrittenInTheEncodingFound) {
  ScratchDir dir;
  const std::string cp437 = CrLfFile({"\x90TUDE", "MATH", "B3", "B4", "B5", "B6", "EDIT", "QUIT", "Q", "A",
                                      "R\x82ponse :", "FAUX", "Tap\x82 :", "Encore", "JUSTE", "Suite"});
  dir.Put("TORVA.CFG", cp437);
  StudySettings s;
  // Starts as Utf8, so the check below shows that ReadSettings overwrites it with the encoding it
  // detected.
  text::Encoding found = text::Encoding::Utf8;
  files::ReadSettings(s, &found);
  EXPECT_EQ(found, text::Encoding::Cp437);
  EXPECT_EQ(s.topicNames[0], "ÉTUDE");
  EXPECT_EQ(files::WriteSettings(s, found), text::Encoding::Cp437);
  EXPECT_EQ(dir.Get("TORVA.CFG"), cp437);

  // This name has no byte in code page 437. WriteSettings reports the encoding it actually used,
  // and it returns the new one to the caller.
  s.topicNames[1] = "ФИЗИКА";
  EXPECT_EQ(files::WriteSettings(s, found), text::Encoding::Utf8);
  const std::string utf8 = dir.Get("TORVA.CFG");
  // The switched file starts directly with text, so no byte-order mark is added on the way to
  // UTF-8.
  EXPECT_TRUE(utf8.starts_with("ÉTUDE\r\nФИЗИКА\r\n")) << utf8;
  StudySettings back;
  files::ReadSettings(back, &found);
  EXPECT_EQ(found, text::Encoding::Utf8);
  EXPECT_EQ(back, s);

  // A file that began with a byte-order mark is written back with the mark still first.
  dir.Put("TORVA.CFG", "\xEF\xBB\xBF" + CrLfFile({"ЖУК"}));
  files::ReadSettings(back, &found);
  EXPECT_EQ(found, text::Encoding::Utf8WithBom);
  files::WriteSettings(back, found);
  EXPECT_TRUE(dir.Get("TORVA.CFG").starts_with("\xEF\xBB\xBF" "ЖУК\r\n"));
}

TEST(SettingsFile, SavingTheFirstLinesReplacesAFileOfAnotherCase) {
  ScratchDir dir;
  dir.Put("torva.cfg", CrLfFile(kExampleLines));
  StudySettings s;
  s.topicNames[0] = "GEO";
  files::SaveSettingsLines(s, 1);
  EXPECT_EQ(dir.Get("torva.cfg"), "GEO\r\n");
  EXPECT_FALSE(dir.Exists("TORVA.CFG"));
}

// A missing file makes ReadSettings exit with code 2 and creates nothing. A directory named
// TORVA.CFG makes writing exit with code 5.
TEST(SettingsFile, FailuresStopWithTheRunTimeErrorReport) {
  ScratchDir dir;
  StudySettings s;
  EXPECT_EQ(ExitCodeOf([&] { files::ReadSettings(s); }), 2);
  EXPECT_FALSE(dir.Exists("TORVA.CFG"));

  std::filesystem::create_directory(dir.Path() + "/TORVA.CFG");
  EXPECT_EQ(ExitCodeOf([&] { files::WriteSettings(s); }), 5);
  // Called without ExitCodeOf, the exit surfaces as a thrown console::ProgramExit. Its message
  // begins with the run-time error text and code, and FAIL is reached only if reading returns
  // normally.
  try {
    files::ReadSettings(s);
    FAIL();
  } catch (const console::ProgramExit& e) {
    EXPECT_EQ(e.message.rfind("Runtime error 005 at ", 0), 0u) << e.message;
  }
}

}  // namespace
