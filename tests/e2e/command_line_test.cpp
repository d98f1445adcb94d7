// The programs' command lines for real: --help, --version and a wrong argument for
// both, and torva --fix on a folder written by a Linux editor in UTF-8, after which
// the quiz shows it as it was meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/test_environment.h"

namespace testing_support {
namespace {

// Runs program with args (words split at blanks) in the current folder, without input.
ProgramRun RunWords(const std::string& program, const std::string& args) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < args.size();) {
    const std::size_t blank = std::min(args.find(' ', at), args.size());
    words.push_back(args.substr(at, blank - at));
    at = blank + 1;
  }
  return RunProgram(program, words);
}

struct ProgramCase {
  const char* name;
  const char* program;
  const char* word;  // as it names itself
};
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(CommandLine, HelpVersionAndWrongArguments) {
  ScratchDir dir;  // nothing to find here: the options never reach the program itself
  const std::string word = GetParam().word;

  const ProgramRun help = RunWords(GetParam().program, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("Usage: " + word + " [", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("TORVA.CFG"), std::string::npos);
  EXPECT_NE(help.out.find(word + "(1)"), std::string::npos);
  EXPECT_EQ(help.out.find('\x1b'), std::string::npos);  // no terminal was set up

  const ProgramRun version = RunWords(GetParam().program, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(std::regex_match(version.out, std::regex(word + R"( \d+\.\d+(\.\d+)*\n)"))) << version.out;

  for (const char* wrong : {"-h", "--helpme", "math", "--version --help"}) {
    const ProgramRun r = RunWords(GetParam().program, wrong);
    EXPECT_EQ(r.status, 2) << wrong;
    EXPECT_EQ(r.out, "") << wrong;
    EXPECT_EQ(r.err, help.out.substr(0, help.out.find('\n') + 1)) << wrong;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 0);
}

INSTANTIATE_TEST_SUITE_P(E2e, CommandLine,
                         ::testing::Values(ProgramCase{"Torva", TORVA_BIN, "torva"},
                                           ProgramCase{"Tvset", TVSET_BIN, "tvset"}),
                         [](const auto& p) { return std::string(p.param.name); });

// The catalogue's texts leave in the locale's character set: German help under a Latin-1
// locale (named only: this machine need not have it) has "ü" as its one byte, and no
// UTF-8 sequence at all.
TEST(CommandLineLanguage, HelpInTheLocalesCharacterSet) {
  ScopedEnv language({{"LANGUAGE", "de"}});
  // env(1) names the locale: a run's own environment keeps the tests' UTF-8.
  const ProgramRun help = RunProgram("/usr/bin/env", {"LANG=de_DE.ISO-8859-1", TORVA_BIN, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("f\xFCr"), std::string::npos) << help.out;  // "für"
  EXPECT_EQ(help.out.find('\xC3'), std::string::npos) << help.out;
}

TEST(CommandLineVersion, BothProgramsTheSame) {
  const std::string torva = RunWords(TORVA_BIN, "--version").out;
  const std::string tvset = RunWords(TVSET_BIN, "--version").out;
  EXPECT_EQ(torva.substr(torva.find(' ')), tvset.substr(tvset.find(' ')));
}

// A folder as a Linux editor writes it: UTF-8 and LF line ends everywhere.
TEST(TorvaFix, Utf8LfFolderBecomesWhatTheQuizShows) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.Path() + "/class");
  const std::string settings =
      "CHIMIE\nHIST\nBLANK3\nBLANK4\nBLANK5\nBLANK6\nÉDITER\nQUIT\nQUESTION\nRÉPONSES\n"
      "Votre réponse : \nFAUX\nVous avez tapé : \nAppuyez sur <ENTRÉE>\nBRAVO\n<ÉCHAP> ou <ENTRÉE>\n";
  const std::string chimie = "Quel élément a le numéro 8 ?\nFer\nOxygène\nCarbone\nHélium\nb\n";
  dir.Put("class/TORVA.CFG", settings);
  dir.Put("class/CHIMIE.DAT", chimie);
  for (const char* f : {"HIST.DAT", "BLANK3.DAT", "BLANK4.DAT", "BLANK5.DAT", "BLANK6.DAT"}) {
    dir.Put(std::string("class/") + f, "");
  }

  const ProgramRun before = RunWords(TORVA_BIN, "--check class");
  EXPECT_EQ(before.status, 1);
  const ProgramRun fixed = RunWords(TORVA_BIN, "--fix class");
  EXPECT_EQ(fixed.status, 0) << fixed.out << fixed.err;
  // Line ends and the letter put right; the files stay UTF-8.
  EXPECT_EQ(fixed.out,
            "class/TORVA.CFG: turned 16 line ends into CR LF; the old version is kept as class/TORVA.BAK\n"
            "class/CHIMIE.DAT: turned 6 line ends into CR LF, upper-cased 1 answer letter; the old version is kept "
            "as class/CHIMIE.BAK\n"
            "Changed 2 files.\n");
  EXPECT_EQ(dir.Get("class/TORVA.BAK"), settings);
  EXPECT_EQ(dir.Get("class/CHIMIE.BAK"), chimie);
  EXPECT_EQ(dir.Get("class/CHIMIE.DAT"),
            "Quel élément a le numéro 8 ?\r\nFer\r\nOxygène\r\nCarbone\r\nHélium\r\nB\r\n");
  EXPECT_EQ(RunWords(TORVA_BIN, "--check class").status, 0);
  const ProgramRun again = RunWords(TORVA_BIN, "--fix class");
  EXPECT_EQ(again.out, "Nothing to fix.\n");
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(dir.Get("class/TORVA.BAK"), settings);

  // The quiz shows the words and the question as they were written, and takes b.
  PtyTerminal t({.program = TORVA_BIN, .cwd = dir.Path() + "/class"});
  ASSERT_TRUE(t.WaitForText("ÉDITER")) << t.Dump();
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText("Quel élément a le numéro 8 ?")) << t.Dump();
  EXPECT_TRUE(t.WaitForText("RÉPONSES"));
  EXPECT_TRUE(t.WaitForText("B: Oxygène"));
  EXPECT_TRUE(t.WaitForText("Votre réponse :"));
  t.SendKeys("b<Enter>");
  EXPECT_TRUE(t.WaitFor([&] { return t.ScreenText().find("RÉPONSES") == std::string::npos; })) << t.Dump();
}

}  // namespace
}  // namespace testing_support
