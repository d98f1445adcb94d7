// The command line both programs take: what each argument list runs, prints and ends with.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace {

using app::CommandLine;

// The formats a program knows are its own: the parser only asks.
bool KnownFormat(std::string_view name) { return name == "aiken" || name == "gift" || name == "csv" || name == "CSV"; }
// KnownEncoding takes only these two names, so "latin-7x" in the cases below ends in the encoding
// message, while iso-8859-2 and cp437 pass and are kept as typed.
bool KnownEncoding(std::string_view name) { return name == "iso-8859-2" || name == "cp437"; }
// torva's description: the true lets --check, --fix, --import and --export through, "aiken, gift
// or csv" is the text that UnknownFormat expects after "--format takes", and the two predicates
// answer the parser's questions about names.
constexpr app::ProgramDescription kWithFolders{"torva", "Usage: torva [...]", "Help text.\n", true,
                                               "aiken, gift or csv", KnownFormat, KnownEncoding};
// tvset's description turns folder modes off, so every one of them ends in status 2 with tvset's
// usage line; its left-out fields are never reached, since no tvset case names a format or an
// encoding.
constexpr app::ProgramDescription kPlain{"tvset", "Usage: tvset [...]", "Other help.\n", false};

// One argument list and what it must give; the fields after err are defaulted and filled in
// declaration order, so FixToCp437 must spell out file, topic, format, dryRun and encoding to
// reach toCp437.
struct ArgsCase {
  const char* name;
  bool folderModes;
  std::vector<std::string_view> args;
  CommandLine::Mode mode;
  // For --fix of one file, the folder that file is in: "class/MATH.DAT" gives "class", "/X.DAT"
  // gives "/", and a bare "hist.dat" gives ".".
  std::string folder;  // Check, Fix, Import and Export
  // Compared only for Exit: 0 for --help and --version, 2 for any misuse.
  int status;          // Exit
  // The exact texts printed: misuse puts the usage line on err, after a one-line reason only for
  // an unknown format or encoding.
  std::string out, err;
  // Import and Export.
  std::string file = {}, topic = {}, format = {};
  // Only --import takes --dry-run; ExportDryRun shows --export refusing it.
  bool dryRun = false;
  // Taken by --import and by --fix of one file; --export and --check refuse it.
  std::string encoding = {};
  // Needs --fix with one file: "class/" ends in a slash and is refused as a folder, and two files
  // are refused too.
  bool toCp437 = false;  // Fix
};
// gtest prints a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.name; }

// One parameterised test that runs over every case listed below.
class Args : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(Args, ModeStatusAndOutput) {
  const ArgsCase& c = GetParam();
  // The same arguments are parsed as torva's or tvset's, so one list can pass for one program and
  // fail for the other.
  const CommandLine line = app::ParseCommandLine(c.args, c.folderModes ? kWithFolders : kPlain);
  EXPECT_EQ(line.mode, c.mode);
  // The request fields are compared only for the folder modes; Run and Exit cases leave them at
  // their defaults and they are not checked.
  if (c.mode != CommandLine::Mode::Exit && c.mode != CommandLine::Mode::Run) {
    EXPECT_EQ(line.folder, c.folder);
    EXPECT_EQ(line.file, c.file);
    EXPECT_EQ(line.topic, c.topic);
    EXPECT_EQ(line.format, c.format);
    EXPECT_EQ(line.dryRun, c.dryRun);
    EXPECT_EQ(line.encoding, c.encoding);
    EXPECT_EQ(line.toCp437, c.toCp437);
  }
  // For Exit, status and both texts must match exactly; nothing else is compared.
  if (c.mode == CommandLine::Mode::Exit) {
    EXPECT_EQ(line.status, c.status);
    EXPECT_EQ(line.out, c.out);
    EXPECT_EQ(line.err, c.err);
  }
}

// --version prints the program name, a space, the version and a newline; built from ProgramVersion
// so no number is written into the test.
const std::string kVersion = "torva " + std::string(app::ProgramVersion()) + "\n";
using M = CommandLine::Mode;

// The lambda makes each case's name the test's name, so names must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Args,
    ::testing::Values(
        ArgsCase{"NoneRunsAsAlways", true, {}, M::Run, "", 0, "", ""},
        ArgsCase{"Help", true, {"--help"}, M::Exit, "", 0, "Help text.\n", ""},
        ArgsCase{"Version", true, {"--version"}, M::Exit, "", 0, kVersion, ""},
        ArgsCase{"CheckHere", true, {"--check"}, M::Check, ".", 0, "", ""},
        ArgsCase{"CheckAFolder", true, {"--check", "class 4b"}, M::Check, "class 4b", 0, "", ""},
        ArgsCase{"FixAFolder", true, {"--fix", "../demo/"}, M::Fix, "../demo/", 0, "", ""},
        ArgsCase{"UnknownOption", true, {"-h"}, M::Exit, "", 2, "", "Usage: torva [...]\n"},
        ArgsCase{"AStrayWord", true, {"math"}, M::Exit, "", 2, "", "Usage: torva [...]\n"},
        ArgsCase{"HelpWithMore", true, {"--help", "x"}, M::Exit, "", 2, "", "Usage: torva [...]\n"},
        ArgsCase{"TwoFolders", true, {"--check", "a", "b"}, M::Exit, "", 2, "", "Usage: torva [...]\n"},
        ArgsCase{"AnOptionIsNoFolder", true, {"--check", "--fix"}, M::Exit, "", 2, "", "Usage: torva [...]\n"},
        ArgsCase{"EmptyFolderName", true, {"--fix", ""}, M::Exit, "", 2, "", "Usage: torva [...]\n"},
        ArgsCase{"NoFolderModesInTvset", false, {"--check"}, M::Exit, "", 2, "", "Usage: tvset [...]\n"},
        ArgsCase{"Import", true, {"--import", "q.txt", "math"}, M::Import, ".", 0, "", "", "q.txt", "math"},
        ArgsCase{"ImportAllOptionsAnywhere", true, {"--import", "--dry-run", "q.csv", "MATH", "--format=CSV", "class"},
                 M::Import, "class", 0, "", "", "q.csv", "MATH", "CSV", true},
        ArgsCase{"ImportFromStandardInput", true, {"--import", "-", "MATH", "--format", "gift"}, M::Import, ".", 0, "",
                 "", "-", "MATH", "gift"},
        ArgsCase{"Export", true, {"--export", "MATH", "--format", "aiken", "../class"}, M::Export, "../class", 0, "",
                 "", "", "MATH", "aiken"},
        // The import itself says which topics there are.
        ArgsCase{"ImportWithoutTopic", true, {"--import", "q.txt"}, M::Import, ".", 0, "", "", "q.txt", ""},
        ArgsCase{"ImportWithoutFile", true, {"--import"}, M::Exit, "", 2, "", "Usage: torva [...]\n"},
        ArgsCase{"ImportTooManyWords", true, {"--import", "q", "MATH", "dir", "x"}, M::Exit, "", 2, "",
                 "Usage: torva [...]\n"},
        ArgsCase{"ExportDryRun", true, {"--export", "MATH", "--dry-run"}, M::Exit, "", 2, "", "Usage: torva [...]\n"},
        ArgsCase{"UnknownFormat", true, {"--export", "MATH", "--format", "xml"}, M::Exit, "", 2, "",
                 "torva: --format takes aiken, gift or csv, not \"xml\"\nUsage: torva [...]\n"},
        ArgsCase{"FormatWithoutAName", true, {"--export", "MATH", "--format"}, M::Exit, "", 2, "",
                 "Usage: torva [...]\n"},
        ArgsCase{"FormatTwice", true, {"--export", "MATH", "--format=csv", "--format=gift"}, M::Exit, "", 2, "",
                 "Usage: torva [...]\n"},
        ArgsCase{"ImportEncodingNamed", true, {"--import", "q.txt", "--encoding", "iso-8859-2", "MATH"}, M::Import,
                 ".", 0, "", "", "q.txt", "MATH", "", false, "iso-8859-2"},
        ArgsCase{"ImportEncodingWithEquals", true, {"--import", "q.txt", "MATH", "--encoding=cp437"}, M::Import, ".", 0,
                 "", "", "q.txt", "MATH", "", false, "cp437"},
        ArgsCase{"UnknownEncoding", true, {"--import", "q.txt", "MATH", "--encoding", "latin-7x"}, M::Exit, "", 2, "",
                 "torva: --encoding takes the name of an encoding, such as windows-1252, iso-8859-2, utf-16 or cp437 "
                 "(iconv --list names them all), not \"latin-7x\"\nUsage: torva [...]\n"},
        ArgsCase{"EncodingWithoutAName", true, {"--import", "q.txt", "MATH", "--encoding"}, M::Exit, "", 2, "",
                 "Usage: torva [...]\n"},
        ArgsCase{"EncodingTwice", true, {"--import", "q", "MATH", "--encoding=cp437", "--encoding=cp437"}, M::Exit, "",
                 2, "", "Usage: torva [...]\n"},
        // The export always writes UTF-8.
        ArgsCase{"NoEncodingForExport", true, {"--export", "MATH", "--encoding", "cp437"}, M::Exit, "", 2, "",
                 "Usage: torva [...]\n"},
        // One file's encoding fixed: the folder is the one it is in.
        ArgsCase{"FixReadAsCp437", true, {"--fix", "--encoding", "cp437", "class/MATH.DAT"}, M::Fix, "class", 0, "", "",
                 "MATH.DAT", "", "", false, "cp437"},
        ArgsCase{"FixToCp437", true, {"--fix", "hist.dat", "--to-cp437"}, M::Fix, ".", 0, "", "", "hist.dat", "", "",
                 false, "", true},
        ArgsCase{"FixFileAtTheRoot", true, {"--fix", "--to-cp437", "--encoding=iso-8859-2", "/X.DAT"}, M::Fix, "/", 0, "",
                 "", "X.DAT", "", "", false, "iso-8859-2", true},
        ArgsCase{"FixEncodingNeedsAFile", true, {"--fix", "--encoding", "cp437"}, M::Exit, "", 2, "",
                 "Usage: torva [...]\n"},
        ArgsCase{"FixAFolderIsNoFile", true, {"--fix", "--to-cp437", "class/"}, M::Exit, "", 2, "",
                 "Usage: torva [...]\n"},
        ArgsCase{"FixTwoFiles", true, {"--fix", "--to-cp437", "A.DAT", "B.DAT"}, M::Exit, "", 2, "",
                 "Usage: torva [...]\n"},
        ArgsCase{"FixUnknownEncoding", true, {"--fix", "--encoding=latin-7x", "A.DAT"}, M::Exit, "", 2, "",
                 "torva: --encoding takes the name of an encoding, such as windows-1252, iso-8859-2, utf-16 or cp437 "
                 "(iconv --list names them all), not \"latin-7x\"\nUsage: torva [...]\n"},
        ArgsCase{"NoEncodingForCheck", true, {"--check", "--encoding", "cp437"}, M::Exit, "", 2, "",
                 "Usage: torva [...]\n"},
        ArgsCase{"AMistypedOption", true, {"--import", "q.txt", "MATH", "--dryrun"}, M::Exit, "", 2, "",
                 "Usage: torva [...]\n"},
        ArgsCase{"NoImportInTvset", false, {"--import", "q.txt", "MATH"}, M::Exit, "", 2, "", "Usage: tvset [...]\n"},
        ArgsCase{"TvsetHelp", false, {"--help"}, M::Exit, "", 0, "Other help.\n", ""}),
    [](const auto& p) { return std::string(p.param.name); });

// A version must be non-empty and made only of digits and dots.
TEST(ProgramVersion, IsTheProjectsDottedNumber) {
  const std::string_view v = app::ProgramVersion();
  ASSERT_FALSE(v.empty());
  // find_first_not_of gives npos only when every character is a digit or a dot; on failure the
  // version itself is printed.
  EXPECT_EQ(v.find_first_not_of("0123456789."), std::string_view::npos) << v;
}

}  // namespace
