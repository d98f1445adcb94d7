#include "console/stream_backend.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "console/cp437.h"
#include "console/real_clock.h"

namespace console {
namespace {

class StreamBackend : public Backend {
 public:
  bool IsColor() const override { return false; }
  bool HasMouse() const override { return false; }
  std::int64_t NowMicros() override { return SteadyMicros(); }
  std::int64_t WallMicros() override { return SystemMicros(); }
  void Present(const Frame&) override { std::fflush(stdout); }
  std::optional<InputEvent> PollEvent() override { return std::nullopt; }
  void WaitUntil(std::int64_t deadline, bool) override {
    std::int64_t d = deadline - NowMicros();
    if (d > 0) std::this_thread::sleep_for(std::chrono::microseconds(d));
  }
  void Tone(int) override {}
  void SetTicking(bool) override {}

  bool LineMode() const override { return true; }
  std::optional<std::string> ReadLine() override {
    std::fflush(stdout);
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

  void TeletypeOut(std::string_view text) override {
    std::string out;
    for (char ch : text) {
      unsigned char b = static_cast<unsigned char>(ch);
      if (b == '\n') {
        out += '\n';
      } else if (b == '\r' || b == 7 || b == 8) {
        // the line end is the LF; bell and backspace mean nothing on paper
      } else {
        AppendUtf8(out, Cp437ToUnicode(b));
      }
    }
    if (!out.empty()) lastChar_ = out.back();
    std::fwrite(out.data(), 1, out.size(), stdout);
  }

  void ScreenCleared() override {
    // A new screen starts on a fresh line after a blank one.
    if (lastChar_ != '\n' && lastChar_ != 0) std::fputc('\n', stdout);
    if (lastChar_ != 0) std::fputc('\n', stdout);
    lastChar_ = '\n';
  }

  void Shutdown(bool) override {
    if (lastChar_ != '\n' && lastChar_ != 0) std::fputc('\n', stdout);
    std::fflush(stdout);
  }

 private:
  char lastChar_ = 0;
};

}  // namespace

std::unique_ptr<Backend> MakeStreamBackend() { return std::make_unique<StreamBackend>(); }

}  // namespace console
