// torva --import and --export on a folder: what they print, their status, and the
// files they leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/check/check_support.h"

namespace check_testing {
namespace {

using check::exchange::ExportRequest;
using check::exchange::Format;
using check::exchange::ImportRequest;
using testing_support::ScratchDir;

// MATH.DAT as the clean folder holds it; the cases expect it unchanged after a failed import or a
// dry run. It is six CR LF lines (question, four answers, letter), the last closed by Ctrl-Z
// instead of CR LF. An import appends after the letter: that line gains its CR LF and the Ctrl-Z
// moves to the new end.
const std::string kMath = "What is 7 x 8?\r\n54\r\n56\r\n58\r\n64\r\nB\x1a";
const std::string kAiken =
    "What is 2 + 2?\nA) 3\nB) 4\nC) 5\nANSWER: B\n\nTrue or false?\nA) True\nB) False\nANSWER: True\n";
// The first Aiken question as six topic-file lines. The missing fourth answer is an empty line,
// hence "5\r\n\r\nB". The letter line carries no CR LF because the Ctrl-Z follows it at the file's
// end.
const std::string kTwoPlusTwo = "What is 2 + 2?\r\n3\r\n4\r\n5\r\n\r\nB";
// A question in code page 437 as the editor saves it: "Café?".
const std::string kCafeCp437 = "Caf\x82?\r\n54\r\n56\r\n58\r\n64\r\nB\x1a";
const std::string kSkipLine = "q.txt:10: \"ANSWER: True\" names no option letter: skipped";

// This ImportCase belongs to check_testing, not to check::exchange as in the CSV suite;
// PrintsAndLeaves compares its fields one by one.
struct ImportCase {
  const char* name;
  // MakeFolder applies these changes over the clean folder. A name with nullopt removes that file,
  // and, as TopicFileIsAFolder expects, a name ending in "/" is made a folder.
  Files folder;  // changes to the clean folder
  // Files written into the scratch folder after those changes, by path relative to it, such as
  // "class/TORVA.CFG" to give the other folder its settings.
  std::map<std::string, std::string> inputs;
  // Given in order: the file, the topic, the folder, the format, the dry-run flag and the encoding
  // name. The topic is matched whatever its case: "math", "Hist" and "blank3" reach MATH.DAT,
  // HIST.DAT and BLANK3.DAT.
  ImportRequest request;
  // As the cases bear out: 0 when every question was imported, 1 when some were skipped, 2 when
  // none was imported or the command stopped on an error.
  int status;
  std::vector<std::string> out;
  // Standard error as one string: each error is a single line starting "torva: " and ending in a
  // newline.
  std::string err;
  // Only the files listed are checked, bytes exactly; nullopt demands the file be absent. A case
  // may list none, as LargerThanTheEditorLoads does.
  Files after;  // files as they must be then (nothing: missing)
};
// Lets gtest name a failing case by its name instead of dumping its fields.
void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

class ImportCommand : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ImportCommand, PrintsAndLeaves) {
  const ImportCase& c = GetParam();
  // A fresh scratch folder for each case, so one case's backups and new topics never reach the
  // next.
  ScratchDir dir;
  // The class subfolder exists in every case, before MakeFolder and the inputs, so InAnotherFolder
  // can put its TORVA.CFG there and import into it.
  std::filesystem::create_directory(dir.Path() + "/class");
  MakeFolder(dir, c.folder);
  for (const auto& [name, bytes] : c.inputs) dir.Put(name, bytes);
  const Outcome r = RunImportWith(c.request);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  // Each expected file is either present with exactly these bytes or absent.
  for (const auto& [name, bytes] : c.after) {
    if (bytes) {
      EXPECT_EQ(dir.Get(name), *bytes) << name;
    } else {
      EXPECT_FALSE(dir.Exists(name)) << name;
    }
  }
}

// A CSV of n questions under an English header, each with right answer C. In the topic file each
// question takes 45 bytes plus its number's digits. For 400 rows that is 400 × 45 + 1092 digits =
// 19092 bytes, the size LargerThanTheEditorLoads expects.
std::string ManyRows(int n) {
  std::string csv = "Question,A,B,C,D,Correct\n";
  for (int i = 1; i <= n; ++i) csv += "Question number " + std::to_string(i) + "?,one,two,three,four,C\n";
  return csv;
}

// Dry runs leave no .BAK and keep MATH.DAT as kMath. Real imports keep the old bytes as .BAK (an
// empty HIST.DAT gives an empty HIST.BAK), except when the topic file is created. A note that the
// input is not UTF-8 comes before every other printed line. A code page 437 topic that gains
// characters it lacks is rewritten in UTF-8, its old question decoded along with it.
INSTANTIATE_TEST_SUITE_P(
    Check, ImportCommand,
    ::testing::Values(
        ImportCase{"AfterTheEditorsQuestions", {}, {{"q.txt", kAiken}}, {"q.txt", "math"}, 1,
                   {kSkipLine, "MATH.DAT: added 1 question after its 1; the old version is kept as MATH.BAK",
                    "1 question imported (1 with fewer than four answers, the rest left empty), 1 skipped."},
                   "",
                   {{"MATH.DAT", "What is 7 x 8?\r\n54\r\n56\r\n58\r\n64\r\nB\r\n" + kTwoPlusTwo + "\x1a"},
                    {"MATH.BAK", kMath}}},
        ImportCase{"DryRunChangesNothing", {}, {{"q.txt", kAiken}}, {"q.txt", "MATH", ".", std::nullopt, true}, 1,
                   {"q.txt:1: What is 2 + 2?", "    A: 3   B: 4   C: 5   D:   (right: B)", kSkipLine,
                    "MATH.DAT: 1 question would be added after its 1",
                    "1 question to import (1 with fewer than four answers, the rest left empty), 1 skipped; nothing "
                    "was changed (--dry-run)."},
                   "",
                   {{"MATH.DAT", kMath}, {"MATH.BAK", std::nullopt}}},
        ImportCase{"AllImportedIntoAnEmptyTopic", {}, {{"q.csv", "Q?,a,b,c,d,D\n"}},
                   {"q.csv", "Hist", ".", Format::Csv}, 0,
                   {"HIST.DAT: added 1 question; the old version is kept as HIST.BAK", "1 question imported."},
                   "",
                   {{"HIST.DAT", "Q?\r\na\r\nb\r\nc\r\nd\r\nD\r\n"}, {"HIST.BAK", ""}}},
        ImportCase{"MissingTopicFileCreated", {{"BLANK3.DAT", std::nullopt}}, {{"q.csv", "Q?,a,b,c,d,D\n"}},
                   {"q.csv", "blank3"}, 0,
                   {"BLANK3.DAT: created with 1 question", "1 question imported."},
                   "",
                   {{"BLANK3.DAT", "Q?\r\na\r\nb\r\nc\r\nd\r\nD\r\n"}, {"BLANK3.BAK", std::nullopt}}},
        ImportCase{"InAnotherFolder", {}, {{"q.csv", "Q?,a,b,c,d,D\n"}, {"class/TORVA.CFG", CrLf(CleanSettingsLines())}},
                   {"q.csv", "BLANK4", "class"}, 0,
                   {"class/BLANK4.DAT: created with 1 question", "1 question imported."},
                   "",
                   {{"class/BLANK4.DAT", "Q?\r\na\r\nb\r\nc\r\nd\r\nD\r\n"}}},
        // A spreadsheet's legacy encoding is guessed, and said first; a name is taken as given.
        ImportCase{"Windows1252Guessed", {}, {{"q.csv", "Caf\xE9 au lait?,a,b,c,d\xA0" "e,D\n"}}, {"q.csv", "HIST"}, 0,
                   {"q.csv: not UTF-8: read as Windows-1252 (line 1 has \"\u00e9\"); name another with --encoding",
                    "HIST.DAT: added 1 question; the old version is kept as HIST.BAK", "1 question imported."},
                   "",
                   {{"HIST.DAT", "Caf\x82 au lait?\r\na\r\nb\r\nc\r\nd\xFF" "e\r\nD\r\n"}}},
        ImportCase{"EncodingNamed", {}, {{"q.csv", "Z\x81rich?,a,b,c,d,D\n"}},
                   {"q.csv", "HIST", ".", std::nullopt, false, "cp437"}, 0,
                   {"HIST.DAT: added 1 question; the old version is kept as HIST.BAK", "1 question imported."},
                   "",
                   {{"HIST.DAT", "Z\x81rich?\r\na\r\nb\r\nc\r\nd\r\nD\r\n"}}},
        // Every character kept: a code page 437 topic whose new questions need more is
        // rewritten in UTF-8 (its own text decoded), with its backup, and said.
        ImportCase{"CyrillicBankMakesTheTopicUtf8", {{"MATH.DAT", kCafeCp437}},
                   {{"q.gift", "::Q1:: Столица? {=Москва ~Киев ~Минск ~Рига}\n"}}, {"q.gift", "MATH"}, 0,
                   {"MATH.DAT: added 1 question after its 1; the old version is kept as MATH.BAK",
                    "MATH.DAT: now saved in UTF-8: the new questions hold characters code page 437 lacks",
                    "1 question imported."},
                   "",
                   {{"MATH.DAT", "Café?\r\n54\r\n56\r\n58\r\n64\r\nB\r\nСтолица?\r\nМосква\r\nКиев\r\nМинск\r\nРига\r\nA\x1a"},
                    {"MATH.BAK", kCafeCp437}}},
        ImportCase{"Windows1252QuotesMakeTheTopicUtf8", {{"MATH.DAT", kCafeCp437}},
                   {{"q.csv", "The policeman\x92s \x93Stop\x94?,a,b,c,d,A\n"}}, {"q.csv", "MATH", ".", std::nullopt, true}, 0,
                   {"q.csv: not UTF-8: read as Windows-1252 (line 1 has \"’\"); name another with --encoding",
                    "q.csv:1: The policeman’s “Stop”?", "    A: a   B: b   C: c   D: d  (right: A)",
                    "MATH.DAT: 1 question would be added after its 1",
                    "MATH.DAT: would be saved in UTF-8: the new questions hold characters code page 437 lacks",
                    "1 question to import; nothing was changed (--dry-run)."},
                   "",
                   {{"MATH.DAT", kCafeCp437}, {"MATH.BAK", std::nullopt}}},
        ImportCase{"IntoAUtf8Topic", {{"MATH.DAT", "Что?\r\nа\r\nб\r\nв\r\nг\r\nA\r\n"}},
                   {{"q.csv", "Caf\xE9?,a,b,c,d,D\n"}}, {"q.csv", "MATH", ".", std::nullopt, false, "windows-1252"}, 0,
                   {"MATH.DAT: added 1 question after its 1; the old version is kept as MATH.BAK", "1 question imported."},
                   "",
                   {{"MATH.DAT", "Что?\r\nа\r\nб\r\nв\r\nг\r\nA\r\nCafé?\r\na\r\nb\r\nc\r\nd\r\nD\r\n"}}},
        ImportCase{"LargerThanTheEditorLoads", {}, {{"q.csv", ManyRows(400)}}, {"q.csv", "HIST"}, 0,
                   {"HIST.DAT: added 400 questions; the old version is kept as HIST.BAK",
                    "HIST.DAT: is now 19092 bytes, more than the 14997 the editor loads: the quiz asks every question, "
                    "but the editor refuses the file",
                    "400 questions imported."},
                   ""},

        // ---- nothing imported ----
        ImportCase{"NothingCanBe", {}, {{"q.txt", "::Q1:: Q? {T}\n\nR? {=a =b}\n"}}, {"q.txt", "MATH"}, 2,
                   {"q.txt:1: a true/false question, not multiple choice: skipped",
                    "q.txt:3: a short-answer question, not multiple choice: skipped",
                    "No question of q.txt can be imported (2 skipped)."},
                   "",
                   {{"MATH.DAT", kMath}, {"MATH.BAK", std::nullopt}}},
        ImportCase{"UnknownTopic", {}, {{"q.txt", kAiken}}, {"q.txt", "GEO"}, 2, {},
                   "torva: there is no topic \"GEO\" in TORVA.CFG (its topics: MATH, HIST, BLANK3, BLANK4, BLANK5, "
                   "BLANK6)\n"},
        ImportCase{"NoSuchFile", {}, {}, {"nope.txt", "MATH"}, 2, {}, "torva: nope.txt: No such file or directory\n"},
        ImportCase{"FormatNotTold", {}, {{"notes.txt", "Some notes.\n"}}, {"notes.txt", "MATH"}, 2, {},
                   "torva: notes.txt: is in none of the formats torva reads, as far as can be told (Aiken, GIFT, CSV); "
                   "name one with --format aiken, gift or csv\n"},
        ImportCase{"EncodingNotTold", {}, {{"q.csv", "Z\x81rich?,a,b,c,d,D\n"}}, {"q.csv", "HIST"}, 2, {},
                   "torva: q.csv: cannot tell its encoding: it is not UTF-8, and byte 0x81 on line 1 is not "
                   "Windows-1252 either: name its encoding with --encoding (for example --encoding iso-8859-2, or "
                   "--encoding cp437 for a DOS file)\n",
                   {{"HIST.DAT", ""}, {"HIST.BAK", std::nullopt}}},
        ImportCase{"NoSettings", {{"TORVA.CFG", std::nullopt}}, {{"q.txt", kAiken}}, {"q.txt", "MATH"}, 2, {},
                   "torva: TORVA.CFG: No such file (tvset writes it)\n"},
        ImportCase{"TopicFileTheQuizWouldMisread", {{"MATH.DAT", "\r\n" + kMath}}, {{"q.txt", kAiken}},
                   {"q.txt", "MATH"}, 2, {kSkipLine},
                   "torva: MATH.DAT: its first line is empty, so the quiz takes the topic for one without questions "
                   "and would never show the new ones: nothing imported; torva --check tells what to put right\n",
                   {{"MATH.DAT", "\r\n" + kMath}, {"MATH.BAK", std::nullopt}}},
        ImportCase{"TopicFileIsAFolder", {{"BLANK5.DAT", std::nullopt}, {"BLANK5.DAT/", ""}}, {{"q.txt", kAiken}},
                   {"q.txt", "BLANK5"}, 2, {}, "torva: BLANK5.DAT: is a folder, not a file\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- export ----

struct ExportCase {
  // One export run: the folder changes, the request (topic, then folder and format when given,
  // Aiken when not), the status and the whole output and error text.
  const char* name;
  Files folder;
  ExportRequest request;
  int status;
  // out is compared as one string, each printed line followed by "\n".
  std::string out, err;
};
void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class ExportCommand : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportCommand, WritesAndSays) {
  const ExportCase& c = GetParam();
  ScratchDir dir;
  MakeFolder(dir, c.folder);
  const Outcome r = RunExportWith(c.request);
  EXPECT_EQ(r.status, c.status);
  std::string out;
  // Joining with a newline after every line makes no output at all compare equal to "", as
  // TopicWithoutQuestions expects.
  for (const std::string& line : r.out) out += line + "\n";
  EXPECT_EQ(out, c.out);
  EXPECT_EQ(r.err, c.err);
}

// In SomeLeftOut, Q1's letter E and Q3, cut short after two lines, are reported at the line where
// each question starts (1 and 13). Q2's lower-case "c" is exported as C, and the status is 1. An
// empty topic gives status 0 with a note on standard error; a missing file or unknown topic gives
// 2.
INSTANTIATE_TEST_SUITE_P(
    Check, ExportCommand,
    ::testing::Values(
        ExportCase{"AikenByDefault", {}, {"math"}, 0, "What is 7 x 8?\nA) 54\nB) 56\nC) 58\nD) 64\nANSWER: B\n", ""},
        ExportCase{"GiftTitledByTheTopic", {}, {"MATH", ".", Format::Gift}, 0,
                   "::MATH 1::What is 7 x 8? {\n\t~54\n\t=56\n\t~58\n\t~64\n}\n", ""},
        ExportCase{"SomeLeftOut", {{"MATH.DAT", "Q1\r\na\r\nb\r\nc\r\nd\r\nE\r\nQ2\r\na\r\nb\r\nc\r\nd\r\nc\r\nQ3\r\nx"}},
                   {"MATH"}, 1, "Q2\nA) a\nB) b\nC) c\nD) d\nANSWER: C\n",
                   "MATH.DAT:1: answer letter \"E\" is not A, B, C or D: not exported\n"
                   "MATH.DAT:13: answer letter line is empty: not exported\n1 question exported, 2 not.\n"},
        // Each topic file read in its encoding: code page 437, UTF-8 with its mark.
        ExportCase{"Cp437Topic", {{"MATH.DAT", kCafeCp437}}, {"MATH"}, 0,
                   "Café?\nA) 54\nB) 56\nC) 58\nD) 64\nANSWER: B\n", ""},
        ExportCase{"Utf8Topic", {{"MATH.DAT", "\xEF\xBB\xBFЧто?\r\nа\r\nб\r\nв\r\nг\r\nB\r\n"}}, {"MATH"}, 0,
                   "Что?\nA) а\nB) б\nC) в\nD) г\nANSWER: B\n", ""},
        ExportCase{"TopicWithoutQuestions", {}, {"hist"}, 0, "", "HIST.DAT: no questions (the file is empty)\n"},
        ExportCase{"TopicFileMissing", {{"BLANK3.DAT", std::nullopt}}, {"BLANK3"}, 2, "",
                   "torva: BLANK3.DAT: No such file\n"},
        ExportCase{"UnknownTopic", {}, {"GEO"}, 2, "",
                   "torva: there is no topic \"GEO\" in TORVA.CFG (its topics: MATH, HIST, BLANK3, BLANK4, BLANK5, "
                   "BLANK6)\n"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace check_testing
