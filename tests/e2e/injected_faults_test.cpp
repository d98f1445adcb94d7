// One system call made to fail at a time, as a failing disk or a full one would, in a
// real torva --fix: each read of TORVA.CFG, each write (of a file or of the report),
// each flush, each rename and each descriptor duplication in turn, one run each, until
// no call is left to fail. Whatever failed, the status is one a script can trust -- 2
// only when no file was changed, 3 when files were changed but the report could not be
// written -- a write or flush that failed is said to be a write error, never a read
// error, a save that failed names the step of the call that failed, a flush that failed
// once the file was in place is said, and no temporary file is left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"
#include "tests/support/program_run.h"

namespace testing_support {
namespace {

constexpr char kStrace[] = "/usr/bin/strace";
// The leak checker of a sanitizer build cannot work under a tracer: it would end the
// program with a status of its own.
constexpr char kNoLeakCheck[] = "ASAN_OPTIONS=detect_leaks=0";
const std::string kOld = "What is 7 x 8?\n54\n56\n58\n64\nB\n";
const std::string kFixed = "What is 7 x 8?\r\n54\r\n56\r\n58\r\n64\r\nB\r\n";

std::string ReadWhole(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Injection {
  const char* name;
  std::vector<std::string> filter;  // strace's options choosing the calls
  std::string call;                 // the system calls made to fail
  std::string err;
  // What a line saying the file cannot be saved puts in its brackets: the step of the
  // call and the reason, one of these.
  std::vector<std::string> said;
};

void PrintTo(const Injection& c, std::ostream* os) { *os << c.name; }

class InjectedFault : public ::testing::TestWithParam<Injection> {};

TEST_P(InjectedFault, GivesAStatusAScriptCanTrust) {
  const Injection& c = GetParam();
  if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "needs strace to make one system call fail";
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's runtime makes writes of its own as the program starts, and stops
  // the program when one of them fails.
  if (c.call == "write") GTEST_SKIP() << "the sanitizer's own writes would be made to fail";
#endif
  int injected = 0;
  for (int n = 1; n < 200; ++n) {
    SCOPED_TRACE(c.call + " number " + std::to_string(n) + " fails with " + c.err);
    ScratchDir dir;
    dir.Put("TORVA.CFG", "MATH\r\n");
    dir.Put("MATH.DAT", kOld);
    const std::string log = dir.Path() + ".strace";
    std::vector<std::string> args = {"-qq", "-f", "-o", log, "-E", kNoLeakCheck};
    args.insert(args.end(), c.filter.begin(), c.filter.end());
    args.insert(args.end(), {"-e", "inject=" + c.call + ":error=" + c.err + ":when=" + std::to_string(n), TORVA_BIN,
                             "--fix"});
    const ProgramRun r = RunProgram(kStrace, args);
    const std::string trace = ReadWhole(log);
    std::filesystem::remove(log);
    if (!Has(trace, "(INJECTED)")) break;  // no such call was left to fail
    ++injected;

    const std::string all = r.out + r.err;
    EXPECT_FALSE(Has(all, "read error")) << all;
    const std::string dat = dir.Get("MATH.DAT");
    ASSERT_TRUE(dat == kOld || dat == kFixed) << dat;
    if (dat == kFixed) {
      EXPECT_NE(r.status, 2) << "status 2 says nothing was changed\n" << all;
      EXPECT_EQ(dir.Get("MATH.BAK"), kOld);
    } else {
      EXPECT_TRUE(r.status == 1 || r.status == 2) << r.status << "\n" << all;
      EXPECT_FALSE(dir.Exists("MATH.BAK")) << all;
    }
    if (Has(r.out, "cannot be saved")) {
      EXPECT_TRUE(std::any_of(c.said.begin(), c.said.end(), [&](const std::string& s) { return Has(r.out, s); }))
          << r.out;
    }
    // Fixed although a flush failed: it was the folder's, once the file had its new
    // text, and the line says what a power cut may do.
    if (c.call == "fsync" && dat == kFixed) {
      EXPECT_TRUE(Has(r.out, "a power cut may undo this (flush: Input/output error)")) << r.out;
    }
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
      EXPECT_NE(e.path().filename().string()[0], '.') << e.path() << " left behind";
    }
  }
  EXPECT_GT(injected, 0) << "strace made no call fail";
}

INSTANTIATE_TEST_SUITE_P(
    E2e, InjectedFault,
    ::testing::Values(
        Injection{"ReadOfTheSettingsFile", {"-P", "TORVA.CFG", "-e", "trace=read"}, "read", "EIO", {}},
        Injection{"WriteMeetsAnIoError", {"-e", "trace=write"}, "write", "EIO",
                  {"(write: disk write error: Input/output error)"}},
        Injection{"WriteFindsTheDiskFull", {"-e", "trace=write"}, "write", "ENOSPC",
                  {"(write: disk write error: No space left on device)"}},
        Injection{"FlushMeetsAnIoError", {"-e", "trace=fsync"}, "fsync", "EIO",
                  {"(flush: disk write error: Input/output error)"}},
        // The backup's name given to it (a rename), and the new text's (an exchange of two
        // names): a backup or a rename. (strace counts each call of a list on its own.)
        Injection{"BackupRenameMeetsAnIoError", {"-e", "trace=rename,renameat"}, "rename,renameat", "EIO",
                  {"(backup: disk write error: MATH.BAK: Input/output error)"}},
        Injection{"ExchangeMeetsAnIoError", {"-e", "trace=renameat2"}, "renameat2", "EIO",
                  {"(backup: disk write error: MATH.BAK: Input/output error)",
                   "(rename: disk write error: Input/output error)"}},
        // Out of descriptors for the one that holds the new file's lock: an open.
        Injection{"DescriptorsRunOut", {"-e", "trace=fcntl"}, "fcntl", "EMFILE",
                  {"(open: too many open files: Too many open files)"}}),
    [](const auto& p) { return std::string(p.param.name); });

// A settings file that cannot be read while --fix reads it gives status 2 and the reason,
// never "Nothing to fix".
TEST(InjectedFaultReason, TheSettingsFileUnreadableIsSaid) {
  if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "needs strace to make one system call fail";
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE("read number " + std::to_string(n));
    ScratchDir dir;
    dir.Put("TORVA.CFG", "MATH\r\n");
    dir.Put("MATH.DAT", kFixed);
    const ProgramRun r = RunProgram(kStrace, {"-qq", "-f", "-o", "/dev/null", "-E", kNoLeakCheck, "-P", "TORVA.CFG",
                                              "-e", "trace=read",
                                              "-e", "inject=read:error=EIO:when=" + std::to_string(n), TORVA_BIN,
                                              "--fix"});
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_TRUE(Has(r.err, "TORVA.CFG") && Has(r.err, "Input/output error")) << r.err;
    EXPECT_FALSE(Has(r.out, "Nothing to fix")) << r.out;
  }
}

}  // namespace
}  // namespace testing_support
