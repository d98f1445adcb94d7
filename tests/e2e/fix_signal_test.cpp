// torva --fix ended by a signal while it writes a large file on a file system without
// unnamed temporary files (a USB stick's exFAT): the named temporary goes with it, as
// it does in the programs, and the file stays as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/headless_fixture.h"
#include "tests/support/test_mounts.h"

namespace testing_support {
namespace {

std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

bool TemporaryThere() {
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    if (e.path().filename().string().ends_with(".tvsave")) return true;
  }
  return false;
}

class FixEndedBy : public ::testing::TestWithParam<int> {};

TEST_P(FixEndedBy, SignalLeavesNoTemporaryFile) {
  ScratchDir dir;
  std::string whyNot;
  const std::unique_ptr<TestMount> mount = TestMount::Make(MountKind::kExFat, whyNot);
  if (!mount) GTEST_SKIP() << whyNot;
  std::filesystem::current_path(mount->Path());
  std::string settings;
  for (const char* line : {"MATH", "", "", "", "", "", "EDIT", "QUIT", "Q", "A", "P", "W", "Y", "T", "C", "N"}) {
    settings += std::string(line) + "\r\n";
  }
  { std::ofstream("TORVA.CFG", std::ios::binary) << settings; }
  std::string math;
  while (math.size() < (24u << 20)) math += "What is 7 x 8?\n54\n56\n58\n64\nB\n";
  { std::ofstream("MATH.DAT", std::ios::binary) << math; }

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char* const argv[] = {const_cast<char*>(TORVA_BIN), const_cast<char*>("--fix"), nullptr};
    char* const envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    std::freopen("/dev/null", "w", stdout);
    ::execve(TORVA_BIN, argv, envp);
    std::_Exit(127);
  }
  // Once its temporary file is being written, the signal comes.
  bool seen = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (!seen && std::chrono::steady_clock::now() < until && ::waitpid(child, &status, WNOHANG) == 0) {
    seen = TemporaryThere();
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(seen) << "torva --fix ended before its temporary file was seen";
  ::kill(child, GetParam());
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
  EXPECT_FALSE(TemporaryThere());
  EXPECT_EQ(Bytes("MATH.DAT"), math);
  if (std::filesystem::exists("MATH.BAK")) {
    EXPECT_EQ(Bytes("MATH.BAK"), math);  // made just before the end: the old text
  }
  std::filesystem::current_path(dir.Path());
}

INSTANTIATE_TEST_SUITE_P(E2e, FixEndedBy, ::testing::Values(SIGTERM, SIGINT, SIGHUP), [](const auto& p) {
  return std::string(p.param == SIGTERM ? "Term" : p.param == SIGINT ? "Int" : "Hangup");
});

}  // namespace
}  // namespace testing_support
