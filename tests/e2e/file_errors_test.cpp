// Files that are not what they should be, with the real programs: the run-time error
// report goes to standard error with a line naming the file and the reason, the
// terminal comes back as it was; a named pipe as a topic file blocks neither the
// editor nor the quiz; tvset keeps a read-only settings file and writes through a
// linked one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"
#include "tests/support/pty_terminal.h"

namespace testing_support {
namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A folder of its own for what a test keeps of a program's standard error.
class ErrFile {
 public:
  ErrFile() {
    char tmpl[] = "/tmp/torva-err-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
  }
  ~ErrFile() { std::filesystem::remove_all(dir_); }
  std::string Path() const { return dir_ + "/err"; }
  std::string Text() const { return FileBytes(Path()); }

 private:
  std::string dir_;
};

// torva in the terminal, its standard error into a file.
PtyTerminal::Options TorvaWithStderrTo(const ScratchDir& dir, const ErrFile& err) {
  return {.program = "/bin/sh", .args = {"-c", std::string("exec '") + TORVA_BIN + "' 2>'" + err.Path() + "'"},
          .cwd = dir.Path()};
}

TEST(TorvaFileErrors, RunTimeErrorGoesToStandardErrorNamingTheFile) {
  ScratchDir dir;
  dir.PutDemo();
  std::filesystem::remove(dir.Path() + "/MATH.DAT");
  ASSERT_EQ(::mkdir((dir.Path() + "/MATH.DAT").c_str(), 0755), 0);
  ErrFile err;
  PtyTerminal t(TorvaWithStderrTo(dir, err));
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(35, 2, 11) == " TORVA 2.2 "; })) << t.Dump();
  t.SendKeys("<Enter>");  // MATH, the first topic
  EXPECT_EQ(t.WaitExit(), 5);
  EXPECT_EQ(err.Text(), "Runtime error 005 at 0004:0001.\ntorva: MATH.DAT: Is a directory\n");
  EXPECT_EQ(t.Output().find("Runtime error"), std::string::npos) << "nothing of it on standard output";
  EXPECT_FALSE(t.AltScreen());
  EXPECT_EQ(PtyTerminal::TermiosDiff(t.TermiosAtStart(), t.Termios()), "");
}

TEST(TorvaFileErrors, NamedPipeAsTopicFileBlocksNeitherEditorNorQuiz) {
  ScratchDir dir;
  dir.PutDemo();
  std::filesystem::remove(dir.Path() + "/MATH.DAT");
  ASSERT_EQ(::mkfifo((dir.Path() + "/MATH.DAT").c_str(), 0644), 0);
  ErrFile err;
  PtyTerminal t(TorvaWithStderrTo(dir, err));
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(35, 2, 11) == " TORVA 2.2 "; })) << t.Dump();
  // EDIT, then MATH in its pull-down.
  t.SendKeys("<Right><Right><Right><Right><Right><Right><Enter>");
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(63, 5, 4) == "MATH"; })) << t.Dump();
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText("Unable to open file. Press any key...")) << t.Dump();
  t.SendKeys("x");
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(1, 1, 1) == "╔"; })) << t.Dump();
  // Back on the bar: Left to MATH and the quiz.
  t.SendKeys("<Esc>");
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(63, 5, 4) != "MATH"; })) << t.Dump();  // the pull-down closed
  t.SendKeys("<Home><Enter>");
  EXPECT_EQ(t.WaitExit(), 5) << t.Dump();
  EXPECT_EQ(err.Text(), "Runtime error 005 at 0004:0001.\ntorva: MATH.DAT: Not a regular file\n");
}

// ---- tvset and the settings file ---------------------------------------------------------

struct PipeRun {
  int exitCode = -1;
  std::string err;
};

PipeRun RunTvsetPiped(const std::string& answers) {
  ErrFile io;
  const std::string in = io.Path() + ".in";
  std::ofstream(in, std::ios::binary) << answers;
  const std::string cmd = std::string("'") + TVSET_BIN + "' < '" + in + "' > /dev/null 2> '" + io.Path() + "'";
  const int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, io.Text()};
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

const std::vector<std::string> kLines = {
    "MATH", "BLANK2", "BLANK3", "BLANK4", "BLANK5", "BLANK6", "EDIT", "QUIT", "QUESTION", "ANSWERS",
    "Please Enter the Correct Answer: ", "WRONG", "You Typed: ", "Press <ENTER> to try again", "CORRECT",
    "Press <ESC> to exit or <ENTER> to continue"};

// The change dialogue, renaming topic 2 to PHYSIC and keeping everything else.
std::string RenameSecondTopic() {
  std::string answers = "Y\nN\ny\nphysics\n";
  for (int i = 0; i < 14; ++i) answers += "N\n";
  return answers + "\n";
}

TEST(TvsetSettingsFile, ReadOnlySettingsAreKept) {
  ScratchDir dir;
  dir.Put("TORVA.CFG", CrLf(kLines));
  dir.Put("MATH.DAT", "");
  dir.Put("BLANK2.DAT", "");
  ::chmod("TORVA.CFG", 0444);
  const PipeRun r = RunTvsetPiped(RenameSecondTopic());
  EXPECT_EQ(r.exitCode, 5);
  // Found before any question of the change dialogue is asked: nothing is changed.
  EXPECT_EQ(r.err, "Runtime error 005 at 0005:0010.\ntvset: TORVA.CFG: Read-only file\n");
  EXPECT_EQ(dir.Get("TORVA.CFG"), CrLf(kLines));
  EXPECT_TRUE(dir.Exists("BLANK2.DAT"));
  EXPECT_FALSE(dir.Exists("PHYSIC.DAT"));
  EXPECT_FALSE(dir.Exists("BLANK2.BAK"));
}

TEST(TvsetSettingsFile, LinkedSettingsAreWrittenThroughTheLinkByBothDialogues) {
  ScratchDir dir;
  ::mkdir("shared", 0755);
  ASSERT_EQ(::symlink("shared/TORVA.CFG", "TORVA.CFG"), 0);
  // The first-time setup creates the file the link names...
  std::string firstTime = "y\nmath\n\n\n\n\n\n";
  for (int i = 0; i < 10; ++i) firstTime += "N\n";
  PipeRun r = RunTvsetPiped(firstTime + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(std::filesystem::read_symlink("TORVA.CFG"), "shared/TORVA.CFG");
  EXPECT_EQ(dir.Get("shared/TORVA.CFG"), CrLf(kLines));
  // ...and the change dialogue writes the new text there too, keeping the link.
  r = RunTvsetPiped(RenameSecondTopic());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink("TORVA.CFG"));
  std::vector<std::string> renamed = kLines;
  renamed[1] = "PHYSIC";
  EXPECT_EQ(dir.Get("shared/TORVA.CFG"), CrLf(renamed));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("shared"), {}), 1) << "no temporary file left";
}

}  // namespace
}  // namespace testing_support
