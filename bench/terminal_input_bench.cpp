// The terminal input decoder's throughput on what a terminal sends: typed text, key
// sequences, a bracketed paste, and a flood of reply parameters (the bytes a broken or
// hostile terminal could send during a query), in reads of 4096 bytes as the backend
// reads them.
#include <benchmark/benchmark.h>

#include <string>

#include "console/terminal/input_parser.h"

namespace {

using console::terminal::InputParser;

std::string Repeat(const std::string& unit, std::size_t bytes) {
  std::string s;
  while (s.size() < bytes) s += unit;
  return s;
}

void Decode(benchmark::State& state, const std::string& prefix, const std::string& body, const std::string& suffix) {
  for (auto _ : state) {
    InputParser p;
    p.Feed(prefix, 0);
    for (std::size_t i = 0; i < body.size(); i += 4096) {
      p.Feed(std::string_view(body).substr(i, 4096), 0);
      while (p.TakeEvent()) {
      }
      p.TakeReplies();
    }
    p.Feed(suffix, 0);
    benchmark::DoNotOptimize(p.TakeEvent());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(prefix.size() + body.size() + suffix.size()));
}

constexpr std::size_t kMegabyte = 1 << 20;

void BM_TypedText(benchmark::State& s) { Decode(s, "", Repeat("The quick brown fox \xc3\xa9t\xc3\xa9. ", kMegabyte), ""); }
void BM_KeySequences(benchmark::State& s) {
  Decode(s, "", Repeat("\x1b[A\x1b[1;5C\x1b[15~\x1bOP\x1b[<0;10;5M\x1b[<0;10;5m", kMegabyte), "");
}
void BM_Paste(benchmark::State& s) {
  Decode(s, "\x1b[200~", Repeat("A line of pasted text, with \xe2\x95\x94 and tabs\t.\r\n", kMegabyte), "\x1b[201~");
}
void BM_ReplyParameterFlood(benchmark::State& s) { Decode(s, "\x1b[?62", Repeat(";4", 10 * kMegabyte), "c"); }
void BM_StringFlood(benchmark::State& s) { Decode(s, "\x1b_G", Repeat("AAAA", 10 * kMegabyte), "\x1b\\"); }

BENCHMARK(BM_TypedText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeySequences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyParameterFlood)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringFlood)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
