// Standard output that cannot be written: a reader that went away (tvset | head -c 1)
// or a full disk (torva --check > /dev/full). Each program says so on standard error
// with a status of its own, and never aborts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"

namespace {

using testing_support::ScratchDir;

std::string ReadWhole(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A program started in the current folder with a small fixed environment: standard
// input from a pipe the test writes, standard output to outFd (a pipe's write end, or
// a file), standard error to a file.
class Child {
 public:
  Child(const std::string& program, const std::vector<std::string>& args, int outFd) : errPath_(ErrPath()) {
    int in[2];
    if (::pipe(in) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> argStrings = {program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      const int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err < 0) ::_exit(126);
      ::dup2(in[0], 0);
      ::dup2(outFd, 1);
      ::dup2(err, 2);
      for (int fd = 3; fd < 64; ++fd) ::close(fd);
      ::signal(SIGPIPE, SIG_DFL);  // as a shell starts it
      std::vector<char*> argv;
      for (auto& a : argStrings) argv.push_back(a.data());
      argv.push_back(nullptr);
      char path[] = "PATH=/usr/bin:/bin";
      char lang[] = "LANG=C.UTF-8";
      char* env[] = {path, lang, nullptr};
      ::execve(program.c_str(), argv.data(), env);
      ::_exit(127);
    }
    ::close(in[0]);
    in_ = in[1];
    ::signal(SIGPIPE, SIG_IGN);  // in the test: a child that ended makes a write fail, no more
  }
  ~Child() {
    if (in_ >= 0) ::close(in_);
    if (pid_ > 0) Wait();
    ::unlink(errPath_.c_str());
  }

  void Send(const std::string& bytes) { ASSERT_EQ(::write(in_, bytes.data(), bytes.size()), (ssize_t)bytes.size()); }
  void CloseInput() {
    ::close(in_);
    in_ = -1;
  }
  // The exit status, or 128 + the signal that ended it (as a shell shows it).
  int Wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string Err() const { return ReadWhole(errPath_); }

 private:
  static std::string ErrPath() {
    char tmpl[] = "/tmp/torva-err-XXXXXX";
    const int fd = ::mkstemp(tmpl);
    if (fd >= 0) ::close(fd);
    return tmpl;
  }
  std::string errPath_;
  pid_t pid_ = -1;
  int in_ = -1;
};

// Enough of a settings file for tvset to offer a change, and for torva --check to read.
const std::string kSettings = "MATH\r\n";

// The reader takes tvset's question and goes away; the answer comes after. The echo of
// the answer is the program's last output: it fails at the very end, which once
// aborted tvset (status 134) from outside its error handling.
TEST(ClosedOutput, TvsetWhoseReaderLeavesBeforeItsLastWrite) {
  ScratchDir dir;
  dir.Put("TORVA.CFG", kSettings);
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  Child tvset(TVSET_BIN, {}, out[1]);
  ::close(out[1]);
  std::string seen;
  char buf[256];
  while (seen.find("[Y/N] ") == std::string::npos) {
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    ASSERT_GT(n, 0) << seen;
    seen.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  tvset.Send("n\n");
  tvset.CloseInput();
  EXPECT_EQ(tvset.Wait(), 5);
  EXPECT_EQ(tvset.Err(), "Runtime error 005 at 0006:0001.\ntvset: standard output: Broken pipe\n");
  EXPECT_EQ(dir.Get("TORVA.CFG"), kSettings);
}

// Nobody reads at all, in an empty folder: the report names standard output, not the
// TORVA.CFG that tvset looked for (and did not find) before.
TEST(ClosedOutput, TvsetWithoutAReaderSaysWhatFailed) {
  ScratchDir dir;
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  ::close(out[0]);
  Child tvset(TVSET_BIN, {}, out[1]);
  ::close(out[1]);
  tvset.CloseInput();
  EXPECT_EQ(tvset.Wait(), 5);
  EXPECT_EQ(tvset.Err(), "Runtime error 005 at 0006:0001.\ntvset: standard output: Broken pipe\n");
  EXPECT_FALSE(dir.Exists("TORVA.CFG"));
}

// torva --check and --fix on a full disk or a reader gone: the reason, and status 2 --
// or 3 for --fix, which had changed TORVA.CFG before its report could not be written
// (said on standard error); it changes no file after that.
struct CommandCase {
  const char* name;
  const char* option;
  bool fullDisk;  // else a pipe nobody reads
  const char* err;
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class ClosedOutputCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ClosedOutputCommands, StatusAndTheReason) {
  const CommandCase& c = GetParam();
  ScratchDir dir;
  dir.Put("TORVA.CFG", "MATH\n");  // something to say, and to fix
  const std::string math = "What is 7 x 8?\n54\n56\n58\n64\nB\n";
  dir.Put("MATH.DAT", math);
  int out[2] = {-1, -1};
  if (c.fullDisk) {
    out[1] = ::open("/dev/full", O_WRONLY);
    if (out[1] < 0) GTEST_SKIP() << "no /dev/full here";
  } else {
    ASSERT_EQ(::pipe(out), 0);
    ::close(out[0]);
  }
  Child torva(TORVA_BIN, {c.option, "."}, out[1]);
  ::close(out[1]);
  torva.CloseInput();
  const bool fix = std::string(c.option) == "--fix";
  EXPECT_EQ(torva.Wait(), fix ? 3 : 2);
  EXPECT_EQ(torva.Err(), std::string(c.err) + (fix ? "torva: changed TORVA.CFG (the old versions are kept as NAME.BAK); "
                                                      "only the report of it could not be written\n"
                                                    : ""));
  if (fix) {
    EXPECT_EQ(dir.Get("TORVA.CFG"), "MATH\r\n");
    EXPECT_EQ(dir.Get("MATH.DAT"), math);
  }
}

INSTANTIATE_TEST_SUITE_P(
    E2e, ClosedOutputCommands,
    ::testing::Values(
        CommandCase{"CheckOnAFullDisk", "--check", true, "torva: standard output: No space left on device\n"},
        CommandCase{"CheckWithoutAReader", "--check", false, "torva: standard output: Broken pipe\n"},
        CommandCase{"FixOnAFullDisk", "--fix", true, "torva: standard output: No space left on device\n"},
        CommandCase{"FixWithoutAReader", "--fix", false, "torva: standard output: Broken pipe\n"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// torva --import q.aiken MATH > /dev/full: the questions are saved, and then the report
// cannot be written. The status says the files were changed (3, not "nothing was
// imported"), standard error says what was saved, and a script that retries on status
// 2 does not import the questions twice.
TEST(ClosedOutput, ImportOnAFullDiskSavesOnceAndSaysSo) {
  ScratchDir dir;
  dir.Put("TORVA.CFG", "MATH\r\n");
  dir.Put("MATH.DAT", "");
  dir.Put("q.aiken", "What is 7 x 8?\nA. 54\nB. 56\nC. 58\nD. 64\nANSWER: B\n");
  const int full = ::open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  Child torva(TORVA_BIN, {"--import", "q.aiken", "MATH"}, full);
  ::close(full);
  torva.CloseInput();
  EXPECT_EQ(torva.Wait(), 3);
  EXPECT_EQ(torva.Err(), "torva: standard output: No space left on device\n"
                         "torva: MATH.DAT was saved with 1 question imported; do not import it again\n");
  EXPECT_EQ(dir.Get("MATH.DAT"), "What is 7 x 8?\r\n54\r\n56\r\n58\r\n64\r\nB\r\n");
}

}  // namespace
