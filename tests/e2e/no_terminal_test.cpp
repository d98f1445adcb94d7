// The programs where a terminal is missing: standard input redirected (the keys come
// from the controlling terminal), no terminal at all (as `setsid torva </dev/null`: it
// says why on standard error and does not wait); and writes that fail where a signal used
// to end the program: a file size limit on a save, a closed output pipe.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/headless_fixture.h"
#include "tests/support/pty_terminal.h"

namespace testing_support {
namespace {

struct Detached {
  int code = PtyTerminal::kTimedOut;  // exit code, -signal, or still running when given up on
  std::string out, err;
};

// Runs torva in a session of its own without a controlling terminal, standard input from
// /dev/null, standard output and error into pipes.
Detached RunWithoutTerminal(const std::string& cwd) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execl(TORVA_BIN, "torva", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  Detached r;
  // Only a bound on failure: the program is expected to end by itself at once.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0 && std::chrono::steady_clock::now() < giveUp) {
    if (::poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  int status = 0;
  if (open > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    for (pollfd& f : fds)
      if (f.fd >= 0) ::close(f.fd);
    return r;  // still running: timed out
  }
  ::waitpid(pid, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return r;
}

TEST(NoTerminal, WithoutSettingsTheMessageGoesToStandardError) {
  ScratchDir dir;
  const Detached r = RunWithoutTerminal(dir.Path());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "  Program Can't Locate the TORVA.CFG File.\n"
            "You MUST run the configuration program before\n"
            "  starting this program. Please run tvset.\n");
}

TEST(NoTerminal, WithSettingsItSaysWhyAndEndsWithOne) {
  ScratchDir dir;
  dir.PutDemo();
  const Detached r = RunWithoutTerminal(dir.Path());
  EXPECT_EQ(r.code, 1) << "(" << PtyTerminal::kTimedOut << ": it waited)";
  EXPECT_EQ(r.out, "") << "no frames drawn to a file";
  EXPECT_EQ(r.err,
            "torva: there is no terminal to run on (standard input is not a terminal and there is no controlling "
            "terminal)\n");
}

// Standard input not a terminal: the keys come from the controlling terminal, as other
// full-screen programs take them.
TEST(NoTerminal, RedirectedInputReadsTheControllingTerminal) {
  ScratchDir dir;
  dir.PutDemo();
  PtyTerminal t({.program = "/bin/sh", .args = {"-c", "exec \"$0\" </dev/null", TORVA_BIN}, .cwd = dir.Path()});
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(35, 2, 11) == " TORVA 2.2 "; }));
  t.SendKeys("<End><Enter>");
  ASSERT_TRUE(t.WaitForText("Press <ENTER> to Exit"));
  t.SendKeys("<Enter>");
  EXPECT_EQ(t.WaitExit(), 0);
  EXPECT_EQ(PtyTerminal::TermiosDiff(t.TermiosAtStart(), t.Termios()), "");
  EXPECT_FALSE(t.AltScreen());
}

// Past the file size limit the write fails (SIGXFSZ ignored): the editor says so and stays,
// with the text; the topic file is unchanged and no temporary file is left.
TEST(FileSizeLimit, ASaveFailsAsAWriteErrorAndTheEditorStays) {
  ScratchDir dir;
  dir.PutDemo();
  std::string big;
  while (big.size() < 10000) big += "What is the capital of a country far away from here?\r\n";
  dir.Put("HIST.DAT", big);
  PtyTerminal t({.program = "prlimit", .args = {"--fsize=4096", TORVA_BIN}, .cwd = dir.Path()});
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(35, 2, 11) == " TORVA 2.2 "; }));
  t.SendKeys("<End><Left><Enter>");
  ASSERT_TRUE(t.WaitForText("NATURE │"));
  t.SendKeys("<Down><Down><Down><Down><Enter>");
  ASSERT_TRUE(t.WaitForText("HOW TO EDIT"));
  t.SendKeys("x<F2>");
  ASSERT_TRUE(t.WaitForText("Error writing to file"));
  EXPECT_TRUE(t.Running());
  t.SendKeys(" ");
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(2, 4, 2) == "xW"; })) << t.Dump();
  EXPECT_EQ(dir.Get("HIST.DAT"), big);
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
  t.SendKeys("<Esc>");
  ASSERT_TRUE(t.WaitForText("Did you want to save"));
  t.SendKeys("n");
  ASSERT_TRUE(t.WaitFor([&] { return t.Text(35, 2, 11) == " TORVA 2.2 "; }));
  t.SendKeys("<C-c>");
  EXPECT_EQ(t.WaitExit(), 130);
  EXPECT_EQ(PtyTerminal::TermiosDiff(t.TermiosAtStart(), t.Termios()), "");
}

// tvset with its output piped to a reader that has gone: the write fails and is reported
// as a run-time error, instead of the process being killed by SIGPIPE.
TEST(ClosedStandardOutput, IsAWriteErrorNotADeathBySignal) {
  ScratchDir dir;
  dir.Put("answers", std::string(40, '\n'));
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  ::close(out[0]);  // nobody will read
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int in = ::open("answers", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out[1], 1);
    ::execl(TVSET_BIN, "tvset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 5);
}

}  // namespace
}  // namespace testing_support
