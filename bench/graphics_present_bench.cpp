// What each presentation method costs per frame while the celebration runs: the time to
// turn the picture into bytes, and the bytes sent. Between two frames the loop makes the
// passes that fall due in 40 ms (--passes, default 30).
//
//   bench_graphics_present_bench [--passes N] [benchmark flags]
//
// Counters: bytes_per_frame, and bytes_per_second at the layer's 25 frames a second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "console/console.h"
#include "console/headless.h"
#include "graphics/block_presenter.h"
#include "graphics/graphics.h"
#include "graphics/kitty_presenter.h"
#include "graphics/sixel_presenter.h"
#include "shell/celebration.h"
#include "shell/graphics_setup.h"

namespace {

namespace gfx = graphics;

int passesPerFrame = shell::kPassesPerSecond * 40 / 1000;

std::unique_ptr<gfx::Presenter> Make(int method, int cols, int rows) {
  gfx::TerminalGeometry g{.cols = cols, .rows = rows, .cellWidth = 10, .cellHeight = 20};
  switch (method) {
    case 0: return std::make_unique<gfx::BlockPresenter>(g, false);
    case 1: return std::make_unique<gfx::BlockPresenter>(g, true);
    case 2: return std::make_unique<gfx::SixelPresenter>(g);
    default: return std::make_unique<gfx::KittyPresenter>(g, true);
  }
}

void BM_Frame(benchmark::State& state) {
  console::Init(std::make_unique<console::HeadlessBackend>());
  shell::InstallGraphicsDrivers();
  shell::InstallVectorFonts();
  int d = gfx::kDetect, m = 0;
  gfx::Initialize(d, m);
  gfx::SetMode(gfx::GetMode());
  shell::CelebrationPass pass("CORRECT", "Press <ESC> to exit or <ENTER> to continue", 1);
  auto p = Make(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  // A few seconds into the celebration, so the dots have gathered.
  pass.Run(3000);
  const gfx::Scene scene{gfx::Picture(), gfx::Texts(), gfx::TextMask()};
  std::string out;
  p->Begin(scene, out);
  std::uint64_t bytes = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pass.Run(passesPerFrame);
    out.clear();
    state.ResumeTiming();
    p->Frame(scene, out);
    bytes += out.size();
    ++frames;
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
  state.counters["bytes_per_second"] = 25.0 * static_cast<double>(bytes) / static_cast<double>(frames);
  gfx::Close();
  console::Init(nullptr);
}

// Methods: 0 quadrants, 1 half blocks, 2 sixel, 3 kitty; then columns and rows.
BENCHMARK(BM_Frame)
    ->ArgNames({"method", "cols", "rows"})
    ->Args({0, 80, 25})
    ->Args({0, 200, 60})
    ->Args({1, 80, 25})
    ->Args({2, 80, 25})
    ->Args({2, 200, 60})
    ->Args({3, 80, 25})
    ->Unit(benchmark::kMicrosecond);

void BM_CelebrationPass(benchmark::State& state) {
  console::Init(std::make_unique<console::HeadlessBackend>());
  shell::InstallGraphicsDrivers();
  shell::InstallVectorFonts();
  int d = gfx::kDetect, m = 0;
  gfx::Initialize(d, m);
  gfx::SetMode(gfx::GetMode());
  shell::CelebrationPass pass("CORRECT", "Press <ESC> to exit or <ENTER> to continue", 1);
  for (auto _ : state) pass.Run(passesPerFrame);
  gfx::Close();
  console::Init(nullptr);
}
// One frame's passes.
BENCHMARK(BM_CelebrationPass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (!std::strcmp(argv[i], "--passes")) passesPerFrame = std::atoi(argv[i + 1]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
