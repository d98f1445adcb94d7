// Helpers for the configuration program's tests: a headless console that also keeps
// a transcript of everything written (a clear as '\f', bells as '\a'), a scratch
// directory, and the pictures written out in the row notation of the screen tables:
//   "text" itself, "N blanks" (or "1 blank") that many spaces, a bare number the code
//   page 437 character with that code, "C x N" (or "C × N") N copies of it, and in the
//   menu bar rows N1..N6 and E the settled names right-aligned in six columns.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "files/settings.h"
#include "tests/support/headless_fixture.h"

namespace setup_testing {

class RecordingBackend : public console::HeadlessBackend {
 public:
  void TeletypeOut(std::string_view text) override { transcript += text; }
  void ScreenCleared() override { transcript += '\f'; }
  std::string transcript;
};

// Lines piped in: a backend that hands out whole lines, as standard input does.
class LineBackend : public RecordingBackend {
 public:
  bool LineMode() const override { return true; }
  std::optional<std::string> ReadLine() override {
    if (lines.empty()) return std::nullopt;
    std::string l = lines.front();
    lines.pop_front();
    return l;
  }
  std::deque<std::string> lines;
};

// One row in the notation above; names fills N1..N6 and E.
std::string Notation(std::string_view row, const files::StudySettings* names = nullptr);

// The pictures as the screen tables give them.
std::vector<std::string> ExpectedMenuBar(int variant /*0..7*/, const files::StudySettings& names);
std::vector<std::string> ExpectedErrorScreen();
std::vector<std::string> ExpectedQuestionScreen();

// What the program writes for rows: each row and a line end.
std::string AsLines(const std::vector<std::string>& rows);

class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto b = std::make_unique<RecordingBackend>();
    rb = b.get();
    console::Init(std::move(b));
  }
  void TearDown() override { console::Init(nullptr); }

  // Types each answer followed by Enter.
  void Answer(std::initializer_list<std::string_view> lines) {
    for (auto l : lines) {
      rb->AddText(l);
      rb->AddKey(13);
    }
  }
  // Runs RunConfiguration until it ends or waits for input the script does not give.
  // Returns the exit code (0 on a normal end), or -1 when it waits for input.
  int RunTvset();
  // The same for any dialogue body.
  static int RunBody(const std::function<void()>& body);

  // Row r of the screen as code page 437 bytes, trailing blanks dropped.
  static std::string ScreenRow(int r);
  // The number of 800 Hz bell tones sounded.
  int Bells() const;

  testing_support::ScratchDir dir;
  RecordingBackend* rb = nullptr;
};

}  // namespace setup_testing
