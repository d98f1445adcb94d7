/*
 * Runs a program in a child process and collects its exit status, peak memory and both outputs.
 * Standard input comes from a file or /dev/null, and standard output and error go to files in a
 * private folder under /tmp. RunProgram and RunProgramWithInput differ only in where input comes
 * from; both go through RunIn, which removes the folder after reading it, so each folder serves
 * one run. The child gets the caller's environment with the locale fixed to C.UTF-8.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {
namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A folder of its own for the output files, so the current folder holds only what
// the program writes.
std::string MakeIoDir() {
  char tmpl[] = "/tmp/torva-run-XXXXXX";
  if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  return tmpl;
}

// The caller's environment, but the character set fixed: what the programs write follows
// the locale, and a test must not depend on the desk it runs at.
std::vector<std::string> Environment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view v = *e;
    // Every variable that could set the character set is dropped before LANG is added, since
    // LC_ALL or LC_CTYPE would take precedence over LANG.
    if (v.rfind("LANG=", 0) == 0 || v.rfind("LC_ALL=", 0) == 0 || v.rfind("LC_CTYPE=", 0) == 0) continue;
    env.emplace_back(v);
  }
  env.emplace_back("LANG=C.UTF-8");
  return env;
}

ProgramRun RunIn(const std::string& io, const std::string& program, const std::vector<std::string>& args,
                 const std::string& inputFile) {
  const std::string out = io + "/out", err = io + "/err";
  // argv and envp are built before the fork and point into program, args and envStrings, so the
  // child only opens files and calls execve.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = Environment();
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open(inputFile.empty() ? "/dev/null" : inputFile.c_str(), O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // In the child, exit code 126 marks a file that could not be opened and 127 an execve failure;
    // both reach the test as status.
    if (in < 0 || o < 0 || e < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ProgramRun r;
  int status = 0;
  rusage usage{};
  // wait4 also fills rusage, whose ru_maxrss is in kilobytes on Linux. A failed fork or wait
  // throws instead of returning a result.
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("cannot run " + program);
  // Status -1 means the child did not exit normally, for example because a signal ended it.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.peakKb = usage.ru_maxrss;
  r.out = ReadWhole(out);
  r.err = ReadWhole(err);
  // Removing io also removes the input file that RunProgramWithInput wrote there.
  std::filesystem::remove_all(io);
  return r;
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& inputFile) {
  return RunIn(MakeIoDir(), program, args, inputFile);
}

ProgramRun RunProgramWithInput(const std::string& program, const std::vector<std::string>& args,
                               std::string_view input) {
  const std::string io = MakeIoDir();
  // The temporary stream is closed at the end of this statement, so the input file is complete
  // before the child opens it.
  std::ofstream(io + "/in", std::ios::binary) << input;
  return RunIn(io, program, args, io + "/in");
}

}  // namespace testing_support
