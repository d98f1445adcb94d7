// What the text layer costs: measuring and building the cells of a line of text in
// Western letters, in Cyrillic and in Chinese, and the first load of the Unicode library
// (in a fresh process each time, since a process loads it once).
//
//   out/release/bench/bench_text_width_bench
//   out/release/bench/bench_text_width_bench --first-load   # one fresh load, in microseconds
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "text/unicode.h"
#include "text/width.h"
#include "text/wrap.h"

extern char** environ;

namespace {

// A question line of 70-odd characters in each script.
const std::string kAscii = "Which planet of the solar system is the nearest to the Sun, and why?";
const std::string kWestern = "Quelle planète du système solaire est la plus proche du Soleil, et pourquoi ?";
const std::string kFrame = "╔══════════════════════════════════════════════════════════════════════╗";
const std::string kCyrillic = "Какая планета Солнечной системы находится ближе всего к Солнцу и почему?";
const std::string kChinese = "太阳系中哪颗行星离太阳最近？为什么？请说明你的理由并举出例子。";

void Columns(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(text::Columns(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void CellsOf(benchmark::State& state, const std::string& text) {
  std::u32string cells;
  for (auto _ : state) {
    cells.clear();
    text::AppendCells(text, cells);
    benchmark::DoNotOptimize(cells.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void Wrap(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(text::Wrap(text, 40));
}

BENCHMARK_CAPTURE(Columns, Ascii, kAscii);
BENCHMARK_CAPTURE(Columns, Western, kWestern);
BENCHMARK_CAPTURE(Columns, Cp437Frame, kFrame);
BENCHMARK_CAPTURE(Columns, Cyrillic, kCyrillic);
BENCHMARK_CAPTURE(Columns, Chinese, kChinese);
BENCHMARK_CAPTURE(CellsOf, Ascii, kAscii);
BENCHMARK_CAPTURE(CellsOf, Western, kWestern);
BENCHMARK_CAPTURE(CellsOf, Cp437Frame, kFrame);
BENCHMARK_CAPTURE(CellsOf, Cyrillic, kCyrillic);
BENCHMARK_CAPTURE(CellsOf, Chinese, kChinese);
BENCHMARK_CAPTURE(Wrap, Ascii, kAscii);
BENCHMARK_CAPTURE(Wrap, Chinese, kChinese);

// The first character that needs the library, in a process that has not loaded it: the
// load (dlopen, its relocations, seven symbols) and the first answer.
double FirstLoadMicroseconds() {
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(text::CharWidth(U'中'));
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(end - start).count();
}

void FirstLoad(benchmark::State& state) {
  for (auto _ : state) {
    int out[2];
    if (::pipe(out) != 0) state.SkipWithError("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char self[] = "/proc/self/exe";
    char flag[] = "--first-load";
    char* argv[] = {self, flag, nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char buf[64] = {};
    const ssize_t n = spawned == 0 ? ::read(out[0], buf, sizeof buf - 1) : -1;
    ::close(out[0]);
    if (spawned == 0) ::waitpid(pid, nullptr, 0);
    if (n <= 0) {
      state.SkipWithError("no figure from the child");
      break;
    }
    state.SetIterationTime(std::strtod(buf, nullptr) / 1e6);
  }
}
BENCHMARK(FirstLoad)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--first-load") == 0) {
    const double us = FirstLoadMicroseconds();
    std::printf("%.1f\n", us);
    return text::UnicodeLibrary() == text::LibraryState::Loaded ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
