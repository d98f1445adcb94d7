/*
 * Tests topic files named after their topic plus ".DAT", each holding six-line question records: a
 * question, four answers and a correct letter. A reader calls OpenTopicFile once, which returns
 * the detected encoding, then alternates ReadQuestionRecord, which needs that encoding, with
 * AtTopicEnd. Other tests check TopicHasQuestions, which looks only at the first line, and
 * CreateTopicFile with its name checks and failure exit codes. The last two tests check how lines
 * longer than a record can hold are passed over: the holes of a sparse file are skipped, and keys
 * are taken in while a long line is read.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "files/topic_file.h"
#include "storage/files.h"
#include "tests/support/headless_fixture.h"

namespace {

using files::QuestionRecord;
using testing_support::ExitCodeOf;
using testing_support::ScratchDir;

// Builds a record from its six lines in file order.
QuestionRecord Record(std::string q, std::string a, std::string b, std::string c, std::string d, std::string letter) {
  QuestionRecord r;
  r.question = std::move(q);
  r.answers = {std::move(a), std::move(b), std::move(c), std::move(d)};
  r.correctLetter = std::move(letter);
  return r;
}

const QuestionRecord kCapital = Record("Capital of France?", "Rome", "Paris", "Oslo", "Bonn", "B");
// What a record read from a blank line followed by the end of the file looks like: every text
// empty.
const QuestionRecord kEmpty = Record("", "", "", "", "", "");
// No line end after the letter, so each case can append its own ending.
const std::string kCapitalLines = "Capital of France?\r\nRome\r\nParis\r\nOslo\r\nBonn\r\nB";

// Reads the topic file the way the quiz walks it: a record, then the end test.
std::vector<QuestionRecord> Walk(const std::string& topic) {
  // The do-while reads one record before the first end test, so even an empty file yields one
  // record. A file ending right after a record's CR LF yields no extra record.
  storage::DosFile f;
  const text::Encoding encoding = files::OpenTopicFile(f, topic);
  std::vector<QuestionRecord> out;
  do {
    QuestionRecord r;
    files::ReadQuestionRecord(f, encoding, r);
    out.push_back(r);
  } while (!files::AtTopicEnd(f));
  return out;
}

struct WalkCase {
  const char* name;
  std::string bytes;
  std::vector<QuestionRecord> expected;
};

class TopicWalk : public ::testing::TestWithParam<WalkCase> {};

// Each case is written as MATH.DAT and must walk to exactly the expected records.
TEST_P(TopicWalk, GivesTheRecords) {
  ScratchDir dir;
  dir.Put("MATH.DAT", GetParam().bytes);
  EXPECT_EQ(Walk("MATH"), GetParam().expected);
}

// Traced example: records are six consecutive lines with no separator. Two records with a blank
// line between make 13 lines, so the blank becomes the second question, and the lone "B" starts a
// third record whose missing lines are empty. Text after a Ctrl-Z is never read.
INSTANTIATE_TEST_SUITE_P(
    Files, TopicWalk,
    ::testing::Values(
        WalkCase{"OneRecordBare", kCapitalLines, {kCapital}},
        WalkCase{"OneRecordWithLineEnd", kCapitalLines + "\r\n", {kCapital}},
        WalkCase{"OneRecordWithCtrlZ", kCapitalLines + "\x1a", {kCapital}},
        WalkCase{"OneRecordWithLineEndAndCtrlZ", kCapitalLines + "\r\n\x1a", {kCapital}},
        WalkCase{"BlankLineAfterTheLastRecord", kCapitalLines + "\r\n\r\n", {kCapital, kEmpty}},
        WalkCase{"TwoRecordsAsTheEditorWritesThem", kCapitalLines + "\r\n" + kCapitalLines + "\x1a" "junk\r\n",
                 {kCapital, kCapital}},
        WalkCase{"BlankLineBetweenRecordsShiftsThem", kCapitalLines + "\r\n\r\n" + kCapitalLines,
                 {kCapital, Record("", "Capital of France?", "Rome", "Paris", "Oslo", "Bonn"), Record("B", "", "", "", "", "")}},
        WalkCase{"LongQuestionIsCut", std::string(300, 'q') + "\r\nA1\r\nB1\r\nC1\r\nD1\r\nA",
                 {Record(std::string(255, 'q'), "A1", "B1", "C1", "D1", "A")}},
        WalkCase{"CrAloneSeparatesLines", "Q\rA1\r\nB1\r\nC1\r\nD1\r\nC", {Record("Q", "A1", "B1", "C1", "D1", "C")}},
        WalkCase{"ShortRecordIsFilledWithEmptyTexts", "Q\r\nA1\r\n", {Record("Q", "A1", "", "", "", "")}},
        WalkCase{"LfAloneIsACharacter", "Q\nstill Q\r\nA\r\nB\r\nC\r\nD\r\nD", {Record("Q\nstill Q", "A", "B", "C", "D", "D")}},
        // Code page 437 decoded; UTF-8 as it is, its byte-order mark no text, 255 cells a line.
        WalkCase{"CodePage437Decoded", "Capitale de l'\x90tat ?\r\nRome\r\nParis\r\nOslo\r\nBonn\r\nB",
                 {Record("Capitale de l'État ?", "Rome", "Paris", "Oslo", "Bonn", "B")}},
        WalkCase{"Utf8WithByteOrderMark", "\xEF\xBB\xBFСтолица Японии?\r\n東京\r\nРим\r\nОсло\r\nБонн\r\nA",
                 {Record("Столица Японии?", "東京", "Рим", "Осло", "Бонн", "A")}},
        WalkCase{"Utf8LongQuestionIsCutAt255Cells", [] {
                   // 300 one-cell letters, two bytes each in UTF-8; the cut happens at 255 cells,
                   // not 255 bytes.
                   std::string q;
                   for (int i = 0; i < 300; ++i) q += "ж";
                   return q + "\r\nA1\r\nB1\r\nC1\r\nD1\r\nA";
                 }(),
                 {Record([] {
                    std::string q;
                    for (int i = 0; i < 255; ++i) q += "ж";
                    return q;
                  }(), "A1", "B1", "C1", "D1", "A")}}),
    [](const auto& p) { return p.param.name; });

struct HasQuestionsCase {
  const char* name;
  std::string bytes;
  bool expected;
};

class TopicHasQuestions : public ::testing::TestWithParam<HasQuestionsCase> {};

// Only the first line decides. It is true if that line holds any character, even a blank, and
// false if the line is empty or consists only of a byte-order mark, whatever records follow.
TEST_P(TopicHasQuestions, LooksAtTheFirstLineOnly) {
  ScratchDir dir;
  dir.Put("math.dat", GetParam().bytes);  // found in any case
  EXPECT_EQ(files::TopicHasQuestions("MATH"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, TopicHasQuestions,
                         ::testing::Values(HasQuestionsCase{"Empty", "", false},
                                           HasQuestionsCase{"BlankLinesOnly", "\r\n\r\n\r\n", false},
                                           HasQuestionsCase{"FirstLineEmpty", "\r\n" + kCapitalLines, false},
                                           HasQuestionsCase{"CtrlZFirst", "\x1a" + kCapitalLines, false},
                                           HasQuestionsCase{"OneBlankCounts", " \r\n", true},
                                           HasQuestionsCase{"ARecord", kCapitalLines, true},
                                           HasQuestionsCase{"ByteOrderMarkAlone", "\xEF\xBB\xBF\r\n" + kCapitalLines, false},
                                           HasQuestionsCase{"Utf8Record", "\xEF\xBB\xBFЖ\r\n", true}),
                         [](const auto& p) { return p.param.name; });

// The topic is used unchanged, even when empty.
TEST(TopicFile, NameIsTheTopicAndDat) {
  EXPECT_EQ(files::TopicFileName("MATH"), "MATH.DAT");
  EXPECT_EQ(files::TopicFileName(""), ".DAT");
}

// CreateTopicFile returns true after making an empty file. For an existing file found in any case
// it returns false, leaving both the contents and the name's case untouched.
TEST(TopicFile, CreateMakesAnEmptyFileAndKeepsAnExistingOne) {
  ScratchDir dir;
  EXPECT_TRUE(files::CreateTopicFile("MATH"));
  EXPECT_TRUE(dir.Exists("MATH.DAT"));
  EXPECT_EQ(dir.Get("MATH.DAT"), "");
  EXPECT_FALSE(files::TopicHasQuestions("MATH"));

  dir.Put("hist.dat", kCapitalLines);
  EXPECT_FALSE(files::CreateTopicFile("HIST"));
  EXPECT_EQ(dir.Get("hist.dat"), kCapitalLines);
  EXPECT_FALSE(dir.Exists("HIST.DAT"));
}

// A missing file exits with code 2, both from TopicHasQuestions and from OpenTopicFile.
TEST(TopicFile, FailuresStopWithTheRunTimeErrorReport) {
  ScratchDir dir;
  EXPECT_EQ(ExitCodeOf([] { files::TopicHasQuestions("GONE"); }), 2);
  storage::DosFile f;
  EXPECT_EQ(ExitCodeOf([&] { files::OpenTopicFile(f, "GONE"); }), 2);
  // A name that would leave the current directory never reaches the file system.
  std::filesystem::create_directory(dir.Path() + "/SUB");
  // A name containing a slash or ".." exits with code 3 and creates nothing, even when the
  // subdirectory exists.
  EXPECT_EQ(ExitCodeOf([] { files::CreateTopicFile("SUB/X"); }), 3);
  EXPECT_EQ(ExitCodeOf([] { files::CreateTopicFile("../X"); }), 3);
  EXPECT_FALSE(dir.Exists("SUB/X.DAT"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/../X.DAT"));
}

// Line(1) to Line(6) give the question, answers A to D, then the letter.
TEST(TopicFile, RecordLinesInOrder) {
  QuestionRecord r = Record("q", "a", "b", "c", "d", "L");
  std::vector<std::string> lines;
  for (int line = 1; line <= 6; ++line) lines.push_back(r.Line(line));
  EXPECT_EQ(lines, (std::vector<std::string>{"q", "a", "b", "c", "d", "L"}));
}

}  // namespace

// A huge topic file: the quiz reads what it shows and the line ends between. The
// holes of a sparse file hold no line end, so they are passed without being read: a
// record of a 64 GiB file that is one line of holes (and a question after it) comes
// at once (were the holes read, this test would run for minutes).
TEST(TopicFile, HolesOfASparseFileArePassedWithoutReading) {
  ScratchDir dir;
  // 64 shifted left by 30 is 64 GiB.
  const std::uint64_t size = std::uint64_t{64} << 30;
  {
    std::FILE* f = std::fopen("MATH.DAT", "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_GE(std::fputs("Huge?", f), 0);
    // Seeking past the end and then writing leaves a hole that reads as zero bytes and holds no
    // line end, so the question line runs from "Huge?" through the whole hole.
    ASSERT_EQ(::fseeko(f, static_cast<off_t>(size), SEEK_SET), 0);
    ASSERT_GE(std::fputs("\r\nA\r\nB\r\nC\r\nD\r\nB\r\n", f), 0);
    ASSERT_EQ(std::fclose(f), 0);
  }
  storage::DosFile f;
  const text::Encoding encoding = files::OpenTopicFile(f, "MATH");
  QuestionRecord r;
  files::ReadQuestionRecord(f, encoding, r);
  // The question is cut at 255: the 5 letters of "Huge?" plus 250 zero bytes.
  EXPECT_EQ(r.question, "Huge?" + std::string(250, '\0'));
  EXPECT_EQ(r.answers, (std::array<std::string, 4>{"A", "B", "C", "D"}));
  EXPECT_EQ(r.correctLetter, "B");
  // The file ends with CR LF right after the letter, so the walk ends after this one record.
  EXPECT_TRUE(files::AtTopicEnd(f));
}

// While a long line is passed over, keys are taken in: a Ctrl-C typed before the
// quiz's first record is read ends the program there, before its screen is drawn.
TEST(TopicFile, AKeyIsTakenInWhileALongLineIsPassed) {
  ScratchDir dir;
  // A 12 MiB first line with no line end inside it, before a short record.
  dir.Put("MATH.DAT", std::string(12 << 20, 'x') + "\r\nA\r\nB\r\nC\r\nD\r\nB\r\n");
  auto backend = std::make_unique<console::HeadlessBackend>(console::HeadlessBackend::Options{});
  // Key code 3 is queued before reading starts, so it is waiting while the long line is passed.
  backend->AddKey(3);  // Ctrl-C
  console::Init(std::move(backend));
  console::SetCtrlCEndsProgram(true);
  storage::DosFile f;
  const text::Encoding encoding = files::OpenTopicFile(f, "MATH");
  QuestionRecord r;
  // Reading the first record must stop with the interrupt exit code rather than return.
  EXPECT_EQ(ExitCodeOf([&] { files::ReadQuestionRecord(f, encoding, r); }), console::kInterruptExitCode);
  // Restores the Ctrl-C setting and removes the backend, so later tests do not inherit either.
  console::SetCtrlCEndsProgram(false);
  console::Init(nullptr);
}
