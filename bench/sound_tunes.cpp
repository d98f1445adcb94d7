// The tune player's cost per tick and the siren's, and a renderer that turns the three
// sound tables into WAV files through the speaker's own synthesis, for listening and for
// checking with sox.
//
//   bench_sound_tunes                     run the benchmarks
//   bench_sound_tunes --render DIR        write DIR/celebration.wav (one pass),
//                                         DIR/exit.wav (two passes), DIR/siren.wav (a second)
//   sox DIR/celebration.wav -n stat
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "shell/sound/background_tune.h"
#include "shell/sound/sound_tables.h"
#include "shell/sound/sweep_effect.h"
#include "shell/sound/tune_player.h"
#include "speaker/tone_synth.h"

namespace {

constexpr int kRate = 48000;

// A console that throws every tone away: only the player's own work is measured.
class QuietBackend : public console::HeadlessBackend {
 public:
  QuietBackend() : HeadlessBackend(Endless()) {}
  void Tone(int) override {}

 private:
  static Options Endless() {
    Options o;
    o.limitMicros = INT64_MAX / 2;  // benchmarks run many virtual hours of sirens
    return o;
  }
};

void BM_TuneTick(benchmark::State& state) {
  console::Init(std::make_unique<QuietBackend>());
  shell::InitTunePlayer();
  shell::StartTune(shell::CelebrationTune, 32767, 1);
  for (auto _ : state) shell::TuneTick();
  console::Init(nullptr);
}
BENCHMARK(BM_TuneTick);

void BM_SirenOnce(benchmark::State& state) {
  console::Init(std::make_unique<QuietBackend>());
  for (auto _ : state) shell::PlaySweepEffect(shell::Siren);
  console::Init(nullptr);
}
BENCHMARK(BM_SirenOnce);

// ---- rendering ----

// Plays fn on the virtual clock and returns the tones it made.
std::vector<console::HeadlessBackend::ToneEvent> TonesOf(void (*fn)(console::HeadlessBackend&)) {
  auto backend = std::make_unique<console::HeadlessBackend>();
  console::HeadlessBackend& hb = *backend;
  console::Init(std::move(backend));
  fn(hb);
  auto tones = hb.Tones();
  console::Init(nullptr);
  return tones;
}

void PlayTune(console::HeadlessBackend& hb, shell::Tune tune, int passes, int ticks) {
  shell::InitTunePlayer();
  shell::BackgroundTune bg;
  bg.Start(tune, static_cast<std::int16_t>(passes));
  hb.AdvanceMicros(static_cast<std::int64_t>(ticks / console::kTicksPerSecond * 1e6) + 200000);
  bg.Stop();
}

// The tones through the speaker's synthesis, as a device asking for 256 samples at a time.
std::vector<std::int16_t> Synthesize(const std::vector<console::HeadlessBackend::ToneEvent>& tones) {
  speaker::ToneSynth synth;
  synth.Start(kRate, 0, 0);
  std::int64_t end = 0;
  std::size_t next = 0;
  std::vector<std::int16_t> out;
  const int buffer = 256;
  const double bufferMicros = buffer * 1e6 / kRate;
  for (int n = 1;; ++n) {
    const auto now = static_cast<std::int64_t>(n * bufferMicros);
    while (next < tones.size() && tones[next].micros <= now) {
      synth.Post(tones[next].hz, tones[next].micros);
      end = tones[next].micros;
      ++next;
    }
    std::vector<std::int16_t> b(buffer);
    synth.Render(b.data(), buffer, now);
    out.insert(out.end(), b.begin(), b.end());
    if (next == tones.size() && now > end + 300000) break;
  }
  return out;
}

bool WriteWav(const std::string& path, const std::vector<std::int16_t>& samples) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto u32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  std::fwrite(samples.data(), 2, samples.size(), f);
  return std::fclose(f) == 0;
}

int Render(const std::string& dir) {
  struct Piece {
    const char* name;
    void (*play)(console::HeadlessBackend&);
  };
  const Piece pieces[] = {
      {"celebration.wav", [](console::HeadlessBackend& hb) { PlayTune(hb, shell::CelebrationTune, 1, 830); }},
      {"exit.wav", [](console::HeadlessBackend& hb) { PlayTune(hb, shell::ExitTune, 2, 1586); }},
      {"siren.wav",
       [](console::HeadlessBackend&) {
         while (console::MonotonicMicros() < 1000000) shell::PlaySweepEffect(shell::Siren);
       }},
  };
  for (const Piece& p : pieces) {
    const auto samples = Synthesize(TonesOf(p.play));
    const std::string path = dir + "/" + p.name;
    if (!WriteWav(path, samples)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s: %.1f s\n", path.c_str(), static_cast<double>(samples.size()) / kRate);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--render") == 0) return Render(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
