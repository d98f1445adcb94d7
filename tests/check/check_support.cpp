/*
 * Builds checker fixture folders and runs the command-line commands into memory. MakeFolder starts
 * from a clean folder's files, applies the test's changes by name and writes the result into the
 * scratch directory. Each Run wrapper hands one command a pair of in-memory streams through
 * Capture and returns its status, its output as lines and its error text.
 */
#include "tests/check/check_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "check/command.h"

namespace check_testing {
namespace {

// Runs fn with two in-memory streams and collects what it wrote.
template <typename Fn>
Outcome Capture(Fn fn) {
  char* outBuf = nullptr;
  char* errBuf = nullptr;
  std::size_t outLen = 0, errLen = 0;
  // open_memstream's buffer and length are only up to date after fflush or fclose, which is why
  // both streams are closed before anything is read.
  std::FILE* out = ::open_memstream(&outBuf, &outLen);
  std::FILE* err = ::open_memstream(&errBuf, &errLen);
  Outcome r;
  r.status = fn(out, err);
  std::fclose(out);
  std::fclose(err);
  // Output is split into lines with the newlines dropped; err is kept as one string.
  std::istringstream lines(std::string(outBuf, outLen));
  for (std::string line; std::getline(lines, line);) r.out.push_back(line);
  r.err.assign(errBuf, errLen);
  // open_memstream allocates its buffers with malloc, and the caller frees them.
  std::free(outBuf);
  std::free(errBuf);
  return r;
}

}  // namespace

std::vector<std::string> CleanSettingsLines() {
  return {"MATH", "HIST", "BLANK3", "BLANK4", "BLANK5", "BLANK6", "EDIT", "QUIT", "QUESTION", "ANSWERS",
          "Please Enter the Correct Answer: ", "WRONG", "You Typed: ", "Press <ENTER> to try again", "CORRECT",
          "Press <ESC> to exit or <ENTER> to continue"};
}

void MakeFolder(const testing_support::ScratchDir& dir, const Files& changes) {
  // std::map keeps names sorted and unique, so a change with the same name replaces the clean file
  // and a new name adds one.
  Files files = {{"TORVA.CFG", CrLf(CleanSettingsLines())},
                 {"MATH.DAT", "What is 7 x 8?\r\n54\r\n56\r\n58\r\n64\r\nB\x1a"},
                 {"HIST.DAT", ""}};
  for (int k = 3; k <= 6; ++k) files["BLANK" + std::to_string(k) + ".DAT"] = "";
  for (const auto& [name, bytes] : changes) files[name] = bytes;
  for (const auto& [name, bytes] : files) {
    // A change of std::nullopt leaves no bytes, so that file is not written at all.
    if (!bytes) continue;
    // A name ending in "/" becomes an empty folder, not a file.
    if (name.ends_with('/')) {
      std::filesystem::create_directory(dir.Path() + "/" + name);
    } else {
      dir.Put(name, *bytes);
    }
  }
}

Outcome RunCheckIn(const std::string& folder) {
  // status is whatever RunCheck returns; the folder is passed as given.
  return Capture([&](std::FILE* out, std::FILE* err) { return check::RunCheck(folder, out, err); });
}

Outcome RunFixIn(const std::string& folder) {
  return Capture([&](std::FILE* out, std::FILE* err) { return check::RunFix(folder, out, err); });
}

Outcome RunFixWith(const check::FixRequest& request) {
  return Capture([&](std::FILE* out, std::FILE* err) { return check::RunFix(request, out, err); });
}

Outcome RunImportWith(const check::exchange::ImportRequest& request) {
  return Capture([&](std::FILE* out, std::FILE* err) { return check::exchange::RunImport(request, out, err); });
}

Outcome RunExportWith(const check::exchange::ExportRequest& request) {
  return Capture([&](std::FILE* out, std::FILE* err) { return check::exchange::RunExport(request, out, err); });
}

}  // namespace check_testing
