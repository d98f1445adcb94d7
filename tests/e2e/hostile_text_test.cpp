// Text from outside that means to act on the terminal: ESC starting a CSI (clear the
// screen, ask for the cursor's place, whose answer would then arrive as typed input), an
// OSC (set the window's title, write to the clipboard), a DCS; BEL and DEL; C1 controls,
// raw and in UTF-8. Fed through every message of the programs that quotes a file, a file
// name or an argument -- the import's reports of skipped lines (Aiken, GIFT, CSV), the
// FILE, TOPIC and FOLDER arguments, --check's and --fix's findings and folder, --export's
// notes, the usage line, the run-time error report -- none of it reaches the output as
// a control: it is all shown (^[, \x9b).
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "console/utf8.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/program_run.h"

namespace testing_support {
namespace {

// Each way a terminal is made to act, in one text without a "/" (it is also a name).
const std::string kEscapes =
    "\x1b[2J\x1b]0;owned\a\x1b]52;c;ZWNobyBoaQ==\a\x1bP1$r\x1b\\\x1b[6n\x7f\x08";
const std::string kRawC1 = "\x9b" "2J\x9d" "0;t\x9c";
const std::string kUtf8C1 = "\xC2\x9b" "2J\xC2\x9d" "0;t\xC2\x9c";
const std::string kAll = kEscapes + kRawC1 + kUtf8C1;

// The controls in text a terminal would act on, described; empty when there is none. A
// line end is the messages' own.
std::string ControlsIn(const std::string& text) {
  std::string found;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    char32_t c = b;
    std::size_t length = 1;
    if (b >= 0x80) {
      const console::Utf8Step step = console::DecodeUtf8(std::string_view(text).substr(i));
      if (step.kind == console::Utf8Step::Kind::Char) {
        c = step.c;
        length = step.length;
      }
    }
    if ((c < 0x20 && c != '\n') || (c >= 0x7F && c <= 0x9F)) {
      found += "U+" + std::to_string(static_cast<unsigned>(c)) + " at " + std::to_string(i) + "; ";
    }
    i += length;
  }
  return found;
}

std::string Settings(const std::vector<std::string>& topics) {
  std::string s;
  for (const std::string& t : topics) s += t + "\r\n";
  for (const char* line : {"EDIT", "QUIT", "QUESTION", "ANSWERS", "Answer: ", "WRONG", "You Typed: ",
                           "Press <ENTER>", "CORRECT", "Press <ESC>"}) {
    s += line;
    s += "\r\n";
  }
  return s;
}

struct HostileCase {
  const char* name;
  std::function<void(ScratchDir&)> put;  // the files, in the scratch folder
  std::vector<std::string> args;         // "@" is replaced by the hostile text
  bool outIsData = false;                // --export: standard output is the questions
  int status;
  bool tvset = false;
  std::string input;
  const char* shown = "^[";  // how the quoted text shows, where it is quoted byte for byte
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

void PutFolder(ScratchDir& dir) {
  dir.Put("TORVA.CFG", Settings({"MATH", "\x1b[2J", "\x1b]0;x", "\x7f\x9b" "2J", "HIST", "\a"}));
  dir.Put("MATH.DAT", "What is " + kEscapes + "?\r\n54\r\n56\r\n58\r\n64\r\n" + "\x1b[6n" + "\r\n");
  dir.Put("HIST.DAT", "When?\n1066\n" + kUtf8C1 + "\n1492\n1789\nA\n");
}

const HostileCase kCases[] = {
    {"ImportAikenAnswerLine",
     [](ScratchDir& d) {
       PutFolder(d);
       d.Put("q.aiken", "Which?\nA. one\nB. two\nANSWER: " + kAll + "\n\nWhat?\nA. x\nB. y\nANSWER: A\n");
     },
     // Named so, the raw bytes 0x80..0x9F are C1 controls in the text read.
     {"--import", "q.aiken", "MATH", "--dry-run", "--encoding", "iso-8859-1"}, false, 1},
    {"ImportGiftText",
     [](ScratchDir& d) {
       PutFolder(d);
       d.Put("q.gift", "::T" + kAll + ":: Pick " + kAll + " {=a" + kUtf8C1 + " ~b ~c ~d ~e ~f}\n\nOK? {=y ~n}\n");
     },
     {"--import", "q.gift", "MATH", "--dry-run", "--format", "gift", "--encoding", "cp437"}, false, 1, false, {},
     nullptr},
    {"ImportCsvCells",
     [](ScratchDir& d) {
       PutFolder(d);
       d.Put("q.csv", "Question,A,B,C,D,Correct\nQ" + kUtf8C1 + ",a,b,c,d," + kUtf8C1 +
                          "\nQ2,a,b,c,d,B\n\"open " + kUtf8C1 + ",a\n");
     },
     {"--import", "q.csv", "MATH", "--dry-run", "--format", "csv"}, false, 1, false, {}, "\\x9b2J\\x9d0;t\\x9c"},
    {"ImportFileArgument", PutFolder, {"--import", "q@.aiken", "MATH"}, false, 2},
    {"ImportTopicArgument",
     [](ScratchDir& d) {
       PutFolder(d);
       d.Put("q.aiken", "What?\nA. x\nB. y\nANSWER: A\n");
     },
     {"--import", "q.aiken", "@"}, false, 2},
    {"ImportFolderArgument", PutFolder, {"--import", "-", "MATH", "@"}, false, 2},
    {"ImportEncodingArgument", PutFolder, {"--import", "-", "MATH", "--encoding", "@"}, false, 2},
    {"CheckFolderArgument", PutFolder, {"--check", "@"}, false, 2},
    // The checker quotes what torva will show: the code page 437 glyphs of the bytes.
    {"CheckFindings", PutFolder, {"--check"}, false, 1, false, {}, "\xE2\x86\x90[6n"},
    // Turned into code page 437, a C1 control is listed by its code point.
    {"FixFindings", PutFolder, {"--fix", "--to-cp437", "HIST.DAT"}, false, 1, false, {}, "U+009B"},
    {"ExportTopicArgument", PutFolder, {"--export", "@"}, false, 2},
    {"ExportNotes", PutFolder, {"--export", "MATH"}, true, 1, false, {}, "\xE2\x86\x90[6n"},
    {"UsageLine", PutFolder, {"--export", "MATH", "--format", "@"}, false, 2},
    // tvset's change dialogue gives up the old file of a topic whose name holds an
    // escape, and meets a folder under that name: the run-time error report names it.
    {"RunTimeErrorReport",
     [](ScratchDir& d) {
       PutFolder(d);
       // (The name as the file system spells it: the code page 437 byte as UTF-8, an arrow.)
       std::filesystem::create_directory(d.Path() + "/\xE2\x86\x90[2J.DAT");
     },
     {}, false, 5, true, "y\nn\ny\nnew\n", ".DAT: Is a directory"},
};

class HostileText : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileText, IsShownNeverSent) {
  const HostileCase& c = GetParam();
  ScratchDir dir;
  c.put(dir);
  std::vector<std::string> args;
  for (std::string a : c.args) {
    if (const std::size_t at = a.find('@'); at != std::string::npos) a.replace(at, 1, kAll);
    args.push_back(a);
  }
  const ProgramRun r = c.tvset ? RunProgramWithInput(TVSET_BIN, args, c.input) : RunProgram(TORVA_BIN, args);
  EXPECT_EQ(r.status, c.status) << r.out << r.err;
  EXPECT_EQ(ControlsIn(r.err), "") << r.err;
  if (!c.outIsData) {
    EXPECT_EQ(ControlsIn(r.out), "") << r.out;
  }
  if (c.shown != nullptr) {
    EXPECT_NE((r.out + r.err).find(c.shown), std::string::npos) << r.out << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(E2e, HostileText, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace testing_support
