// Tries the correct-answer celebration by hand in a real terminal, before the quiz is
// there: a text screen, the celebration until a key, the text screen again.
//
//   bench_graphics_celebration_demo [--seconds N] [--word TEXT] [--prompt TEXT]
//
// The texts are UTF-8 (any script).
//
// --seconds N ends the celebration by itself after N seconds (a key is put in the
// queue), for screenshots and measurements. At the end the figures of the run are
// written to standard error: method, frames a second, bytes a frame and a second,
// passes of the loop, CPU use.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/forwarding_backend.h"
#include "console/program_kind.h"
#include "console/terminal/terminal_backend.h"
#include "graphics/graphics.h"
#include "shell/celebration.h"
#include "shell/graphics_setup.h"
#include "shell/sound/tune_player.h"

namespace {

// The terminal backend with one key added to its input after a given time.
class TimedKeyBackend : public console::ForwardingBackend {
 public:
  TimedKeyBackend(std::unique_ptr<console::Backend> inner, std::int64_t keyAfterMicros)
      : ForwardingBackend(std::move(inner)),
        keyAt_(keyAfterMicros > 0 ? Inner().NowMicros() + keyAfterMicros : -1) {}
  std::optional<console::InputEvent> PollEvent() override {
    if (keyAt_ >= 0 && Inner().NowMicros() >= keyAt_) {
      keyAt_ = -1;
      return console::InputEvent{console::InputEvent::Kind::Key, 13};
    }
    return Inner().PollEvent();
  }
  void WaitUntil(std::int64_t deadline, bool wakeOnInput) override {
    if (keyAt_ >= 0 && wakeOnInput) deadline = std::min(deadline, keyAt_);
    Inner().WaitUntil(deadline, wakeOnInput);
  }

 private:
  std::int64_t keyAt_;
};

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void TextScreen(const char* line) {
  console::SetTextAttr(0x1F);
  console::ClearScreen();
  console::WriteCentered(3, "TORVA graphics demo", 0x1E);
  console::WriteCentered(12, line, 0x1F);
  console::WriteCentered(25, "This text screen must come back exactly after the celebration.", 0x17);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 0;
  std::string word = "CORRECT", prompt = "Press <ESC> to exit or <ENTER> to continue";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
    if (!std::strcmp(argv[i], "--word")) word = argv[i + 1];
    if (!std::strcmp(argv[i], "--prompt")) prompt = argv[i + 1];
  }

  auto backend = console::MakeTerminalBackend(console::ProgramKind::FullScreen);
  if (!backend) {
    std::fprintf(stderr, "no terminal\n");
    return 2;
  }
  console::Init(std::make_unique<TimedKeyBackend>(std::move(backend), static_cast<std::int64_t>(seconds * 1e6)));

  console::ProgramExit end;
  double wall = 0, cpu = 0;
  try {
    shell::InitTunePlayer();
    shell::InstallGraphicsDrivers();
    shell::InstallVectorFonts();
    console::SetCursorShape(console::CursorShape::Hidden);
    TextScreen("Press a key for the celebration.");
    if (seconds <= 0) console::ReadKey();
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = CpuSeconds();
    shell::CelebrateTexts(word, prompt);
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu = CpuSeconds() - c0;
    console::ReadKey();
    TextScreen("Back in text mode. Press a key to end.");
    if (seconds <= 0) console::ReadKey();
    else console::Delay(1000);
  } catch (const console::ProgramExit& e) {
    end = e;
  }
  console::Shutdown(end.keepScreen);
  if (!end.message.empty()) std::fputs(end.message.c_str(), stdout);

  const auto s = graphics::Stats();
  const double span = (s.lastMicros - s.firstMicros) / 1e6;
  std::fprintf(stderr, "method: %s\n", graphics::MethodName(s.method));
  std::fprintf(stderr, "celebration: %.2f s, CPU %.2f s (%.1f%% of one core)\n", wall, cpu, wall > 0 ? 100 * cpu / wall : 0);
  std::fprintf(stderr, "passes: %ld = %.0f a second\n", shell::LastCelebration().passes,
               wall > 0 ? shell::LastCelebration().passes / wall : 0);
  std::fprintf(stderr, "frames: %d in %.2f s = %.1f a second\n", s.frames, span, span > 0 ? (s.frames - 1) / span : 0);
  std::fprintf(stderr, "bytes: %llu = %.0f a frame, %.0f a second\n", static_cast<unsigned long long>(s.bytes),
               s.frames ? static_cast<double>(s.bytes) / s.frames : 0, wall > 0 ? s.bytes / wall : 0);
  return end.code;
}
