#include "console/no_terminal_backend.h"

#include <algorithm>
#include <cstdio>

#include "console/charset.h"
#include "console/console.h"
#include "console/cp437.h"
#include "system/real_clock.h"
#include "text/messages.h"

namespace console {
namespace {

class NoTerminalBackend : public Backend {
 public:
  explicit NoTerminalBackend(std::string programName) : programName_(std::move(programName)) {}

  bool IsColor() const override { return false; }
  bool HasMouse() const override { return false; }
  std::int64_t NowMicros() override { return sys::SteadyMicros(); }
  std::int64_t WallMicros() override { return sys::SystemMicros(); }

  void Present(const Frame& frame) override {
    if (frame.screen == nullptr) return;
    shown_ = *frame.screen;
    presented_ = true;
  }

  std::optional<InputEvent> PollEvent() override { return std::nullopt; }

  void WaitUntil(std::int64_t /*deadline*/, bool wakeOnInput) override {
    // Nobody sees a delay; a wait for a key would last for ever.
    if (wakeOnInput) {
      throw ProgramExit{1,
                        text::Fill(_("{1}: there is no terminal to run on (standard input is not a terminal and "
                                     "there is no controlling terminal)"),
                                   {programName_}) +
                            "\n",
                        true, false};
    }
  }

  void Tone(int) override {}
  void SetTicking(bool) override {}

  void Shutdown(bool keepScreen) override {
    if (!keepScreen || !presented_) return;
    std::string text = ScreenAsLines();
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }

 private:
  // The rows from the first to the last that show something, from the leftmost column
  // anything stands in, without trailing blanks, in UTF-8.
  std::string ScreenAsLines() const {
    int first = 0, last = 0, left = kColumns;
    for (int row = 1; row <= kRows; ++row) {
      for (int col = 1; col <= kColumns; ++col) {
        if (shown_.At(col, row).ch == ' ' || shown_.At(col, row).ch == 0) continue;
        if (first == 0) first = row;
        last = row;
        left = std::min(left, col);
      }
    }
    std::string out;
    if (first == 0) return out;
    for (int row = first; row <= last; ++row) {
      const std::string bytes = shown_.RowBytes(row).substr(static_cast<std::size_t>(left - 1));
      const std::size_t end = bytes.find_last_not_of(std::string(" \0", 2));
      out += Charset::Locale().Text(end == std::string::npos ? std::string() : bytes.substr(0, end + 1));
      out += '\n';
    }
    return out;
  }

  std::string programName_;
  Screen shown_;
  bool presented_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeNoTerminalBackend(std::string programName) {
  return std::make_unique<NoTerminalBackend>(std::move(programName));
}

}  // namespace console
