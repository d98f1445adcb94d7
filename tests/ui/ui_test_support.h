// Helpers shared by the window and menu tests.
#pragma once

#include <memory>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "tests/support/headless_fixture.h"

namespace ui_test {

// A headless backend that keeps every presented screen, so the steps of an
// animation (each presented by its delay) can be looked at one by one.
class RecordingBackend : public console::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  void Present(const console::Frame& frame) override {
    HeadlessBackend::Present(frame);
    screens.push_back(*frame.screen);
    times.push_back(NowMicros());
  }
  std::vector<console::Screen> screens;
  std::vector<std::int64_t> times;
};

struct ConsoleState {
  console::Rect window;
  std::uint8_t attr;
  int col, row;
  console::CursorShape shape;
  friend bool operator==(const ConsoleState&, const ConsoleState&) = default;
};

inline ConsoleState CurrentConsoleState() {
  return {console::GetWindow(), console::TextAttr(), console::CursorCol(), console::CursorRow(),
          console::GetCursorShape()};
}

// Every cell a different character and attribute, and a console state of its own.
inline void FillBusyScreen() {
  for (int row = 1; row <= console::kRows; ++row)
    for (int col = 1; col <= console::kColumns; ++col)
      console::GetScreen().At(col, row) = console::Cell{static_cast<std::uint8_t>(1 + (col * 7 + row * 13) % 254),
                                                        static_cast<std::uint8_t>((col * 5 + row * 11) % 256)};
  console::SetWindow({2, 2, 79, 24});
  console::SetTextAttr(0x1E);
  console::SetCursorCell(10, 12);
  console::SetCursorShape(console::CursorShape::Large);
}

class RecordingTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override { InstallRecording(console::HeadlessBackend::Options{}); }
  void InstallRecording(console::HeadlessBackend::Options o) {
    auto b = std::make_unique<RecordingBackend>(o);
    rb = b.get();
    hb = b.get();
    console::Init(std::move(b));
  }
  RecordingBackend* rb = nullptr;
};

}  // namespace ui_test
