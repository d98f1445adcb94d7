#include "console/stream_backend.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "console/cp437.h"
#include "console/files.h"
#include "console/real_clock.h"

namespace console {
namespace {

class StreamBackend : public Backend {
 public:
  bool IsColor() const override { return false; }
  bool HasMouse() const override { return false; }
  std::int64_t NowMicros() override { return SteadyMicros(); }
  std::int64_t WallMicros() override { return SystemMicros(); }
  void Present(const Frame&) override { Flushed(); }
  std::optional<InputEvent> PollEvent() override { return std::nullopt; }
  void WaitUntil(std::int64_t deadline, bool) override {
    std::int64_t d = deadline - NowMicros();
    if (d > 0) std::this_thread::sleep_for(std::chrono::microseconds(d));
  }
  void Tone(int) override {}
  void SetTicking(bool) override {}

  bool LineMode() const override { return true; }
  std::optional<std::string> ReadLine() override {
    Flushed();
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
    if (!failed_) std::fwrite(out.data(), 1, out.size(), stdout);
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
  // Standard output gone (a reader that closed the pipe) or full: with SIGPIPE ignored the
  // write fails, and the program ends with the run-time error for it, once.
  void Flushed() {
    errno = 0;
    if (failed_ || std::fflush(stdout) == 0) return;
    failed_ = true;
    RunError(DosErrorFromErrno(errno ? errno : EIO), 0x0002'0001);
  }

  char lastChar_ = 0;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeStreamBackend() { return std::make_unique<StreamBackend>(); }

}  // namespace console
