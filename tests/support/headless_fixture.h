// Test helpers: a headless console per test, and a scratch directory to work in.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "tests/support/test_environment.h"

namespace testing_support {

// A text file's bytes: each line followed by CR LF, as the programs write them.
std::string CrLf(const std::vector<std::string>& lines);

// A text file's lines, without their ends (none when it cannot be read).
std::vector<std::string> LinesOfFile(const std::string& path);

// Makes a fresh directory under /tmp, changes into it, and on destruction
// changes back and removes it with everything inside.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return path_; }
  // Whole-file helpers (names relative to the scratch directory).
  void Put(const std::string& name, const std::string& bytes) const;
  std::string Get(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Copies the settings and topic files of a demo class in: the English one (demo/), or
  // the one in a folder of demo/ ("languages").
  void PutDemo(const std::string& folder = "") const;

 private:
  std::string path_, previous_;
};

// The exit code a ProgramExit out of fn carries, or 0 when fn returns.
inline int ExitCodeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const console::ProgramExit& e) {
    return e.code;
  }
  return 0;
}

// A headless console installed for the length of one test.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The virtual wall clock starts at Mon Feb 10 1992 00:00:00, read as UTC.
    utc_.emplace(std::initializer_list<std::pair<const char*, std::string>>{{"TZ", "UTC"}});
    ::tzset();
    Install(console::HeadlessBackend::Options{});
  }
  void TearDown() override { console::Init(nullptr); }
  void Install(console::HeadlessBackend::Options o) {
    auto b = std::make_unique<console::HeadlessBackend>(o);
    hb = b.get();
    console::Init(std::move(b));
  }
  // Runs fn until it returns or waits for input the script does not give.
  // Returns true when fn returned.
  static bool RunUntilStarved(const std::function<void()>& fn) {
    try {
      fn();
      return true;
    } catch (const console::HeadlessInputExhausted&) {
      return false;
    }
  }
  // The screen as the program last presented it, or the model now.
  static std::string Row(int row) { return console::GetScreen().RowText(row); }
  static std::string RowBytes(int row) { return console::GetScreen().RowBytes(row); }
  static std::uint8_t AttrAt(int col, int row) { return console::CellAt(col, row).attr; }
  static std::uint8_t CharAt(int col, int row) { return console::CellAt(col, row).ch; }
  // The screen as last presented: what the user saw when the program waited. (After
  // RunUntilStarved, windows that unwound may have put back the model's cells.)
  std::string ShownRowBytes(int row) const { return hb->Shown().RowBytes(row); }
  std::uint8_t ShownAttrAt(int col, int row) const { return hb->Shown().At(col, row).attr; }

  console::HeadlessBackend* hb = nullptr;

 private:
  std::optional<ScopedEnv> utc_;
};

}  // namespace testing_support
