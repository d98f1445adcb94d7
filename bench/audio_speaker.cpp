// The speaker: what rendering costs (benchmarks), and with --capture a run of notes
// through the real speaker into SDL's disk driver, measured from the file it writes:
// frequencies, how softly notes start and stop (clicks), DC offset, timing, the delay
// from a tone call to the samples that carry it, the cold start and the idle close.
//
//   bench_audio_speaker                  run the benchmarks
//   bench_audio_speaker --capture FILE   capture into FILE (raw 16-bit mono 48 kHz) and report
//   bench_audio_speaker --punctual       the same notes through the speaker's synthesis pulled
//                                        on an exact schedule, as a sound card pulls: latency
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "speaker/speaker.h"
#include "speaker/square_voice.h"
#include "speaker/tone_synth.h"
#include "tests/speaker/wave_analysis.h"

namespace {

constexpr int kRate = 48000;

void BM_VoiceBuffer(benchmark::State& state) {
  speaker::SquareVoice v(kRate);
  v.SetTone(440);
  std::int16_t buf[256];
  for (auto _ : state) {
    v.Render(buf, 256);
    benchmark::DoNotOptimize(buf);
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_VoiceBuffer);

void BM_SynthBufferWithAChange(benchmark::State& state) {
  speaker::ToneSynth synth;
  synth.Start(kRate, 0, 0);
  std::int16_t buf[256];
  std::int64_t now = 0;
  int k = 0;
  for (auto _ : state) {
    now += 5333;
    synth.Post(300 + 100 * (k++ % 15), now - 2000);
    synth.Render(buf, 256, now);
    benchmark::DoNotOptimize(buf);
  }
}
BENCHMARK(BM_SynthBufferWithAChange);

// ---- capture ----

std::int64_t NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct Stats {
  double min = 1e300, max = -1e300, sum = 0;
  int n = 0;
  void Add(double v) {
    min = std::min(min, v);
    max = std::max(max, v);
    sum += v;
    ++n;
  }
  double Mean() const { return n ? sum / n : 0; }
};

struct Call {
  std::int64_t micros;
  int hz;
};

// Phrases as a tune makes them: a note out of silence, a change of pitch, the same pitch
// again after the instant of silence between two notes, and an end.
const int kPitches[][2] = {{290, 350}, {440, 590}, {740, 660}, {1480, 1170}, {190, 200}, {1700, 1600}};

template <class Tone>
std::vector<Call> PlayPhrases(Tone tone) {
  std::vector<Call> fromSilence;
  for (int round = 0; round < 4; ++round) {
    for (const auto& p : kPitches) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      fromSilence.push_back({NowMicros(), p[0]});
      tone(p[0]);
      std::this_thread::sleep_for(std::chrono::milliseconds(55));
      tone(p[1]);
      std::this_thread::sleep_for(std::chrono::milliseconds(55));
      tone(0);
      tone(p[1]);
      std::this_thread::sleep_for(std::chrono::milliseconds(55));
      tone(0);
    }
  }
  return fromSilence;
}

// Note starts: a sound after at least a millisecond of silence.
std::vector<std::size_t> Onsets(const audio_test::Samples& s) {
  std::vector<std::size_t> onsets;
  std::size_t zeros = 1000;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == 0) {
      ++zeros;
      continue;
    }
    if (zeros >= 48) onsets.push_back(i);
    zeros = 0;
  }
  return onsets;
}

// Clicks, DC offset and frequencies of a capture.
void ReportSound(const audio_test::Samples& s) {
  const int peak = speaker::SquareVoice::kPeak;
  std::vector<std::size_t> ends;
  std::size_t zeros = 1000;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != 0) {
      zeros = 0;
    } else if (++zeros == 48 && i >= 48) {
      ends.push_back(i - 48);
    }
  }
  const auto onsets = Onsets(s);
  Stats first250us, first500us, last250us, stepAtEdges;
  for (std::size_t n : onsets) {
    first250us.Add(100.0 * audio_test::PeakAbs(s, n, n + 12) / peak);
    first500us.Add(100.0 * audio_test::PeakAbs(s, n, n + 24) / peak);
    for (std::size_t i = n; i < n + 24 && i < s.size(); ++i)
      stepAtEdges.Add(100.0 * std::abs(s[i] - (i ? s[i - 1] : 0)) / (2.0 * peak));
  }
  for (std::size_t e : ends) {
    last250us.Add(100.0 * audio_test::PeakAbs(s, e > 11 ? e - 11 : 0, e + 1) / peak);
    for (std::size_t i = e > 23 ? e - 23 : 1; i <= e + 1 && i < s.size(); ++i)
      stepAtEdges.Add(100.0 * std::abs(s[i] - s[i - 1]) / (2.0 * peak));
  }
  int maxStep = 0;
  double sum = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
    sum += s[i];
  }
  std::printf("notes started out of silence: %zu, ended into silence: %zu\n", onsets.size(), ends.size());
  std::printf("level in the first 0.25 ms of a note: mean %.1f%%, max %.1f%% of full (a bare switch: 100%%)\n",
              first250us.Mean(), first250us.max);
  std::printf("level in the first 0.5 ms of a note: mean %.1f%%, max %.1f%% of full\n", first500us.Mean(),
              first500us.max);
  std::printf("level in the last 0.25 ms before silence: mean %.1f%%, max %.1f%% of full\n", last250us.Mean(),
              last250us.max);
  std::printf("largest step between samples within 0.5 ms of a note's start or end: %.1f%% of a full edge\n",
              stepAtEdges.max);
  std::printf("largest step between samples anywhere: %.1f%% of a full edge (a bare square wave: 100%%)\n",
              100.0 * maxStep / (2.0 * peak));
  std::printf("DC offset over the whole capture: %.4f%% of full\n", 100.0 * sum / static_cast<double>(s.size()) / peak);
  const auto runs = audio_test::ToneRuns(audio_test::ZeroCrossings(s), kRate);
  Stats freqError;
  for (const auto& r : runs) {
    double best = 1e9;
    for (const auto& p : kPitches)
      for (int hz : p) best = std::min(best, std::abs(r.hz - hz) / hz);
    if (r.halves >= 6) freqError.Add(100.0 * best);
  }
  std::printf("tones measured: %d, frequency error mean %.3f%%, max %.3f%%\n", freqError.n, freqError.Mean(),
              freqError.max);
}

// The real speaker into SDL's disk driver.
int Capture(const std::string& file) {
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ::setenv("SDL_AUDIO_DISK_FILE", file.c_str(), 1);
  auto speaker = speaker::OpenSpeaker();

  // Cold start: the first tone opens the device.
  const std::int64_t coldStart = NowMicros();
  speaker->SetTone(440);
  if (!speaker->WarmUp()) {
    std::fprintf(stderr, "SDL's disk driver did not open\n");
    return 1;
  }
  const double coldMs = (NowMicros() - coldStart) / 1000.0;
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  speaker->SetTone(0);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));

  Stats delay;
  const long paceBytes0 = audio_test::FileSize(file);
  const std::int64_t paceMicros0 = NowMicros();
  PlayPhrases([&](int hz) {
    speaker->SetTone(hz);
    delay.Add(speaker->DelayMicros());
  });
  // How fast the driver took samples: a sound card takes exactly 48000 a second.
  const double pace = (audio_test::FileSize(file) - paceBytes0) / 2.0 / kRate / ((NowMicros() - paceMicros0) / 1e6);
  audio_test::WaitForMoreAudio(file, 200);
  const double delayAfter = speaker->DelayMicros();

  // The device closes by itself after five seconds of silence.
  std::this_thread::sleep_for(std::chrono::milliseconds(6500));
  const bool closedWhenIdle = speaker->DelayMicros() == 0.0;
  speaker.reset();

  const audio_test::Samples s = audio_test::ReadRawFile(file);
  std::printf("== the speaker through SDL's disk driver: %.2f s captured; the driver took samples at %.1f%% of "
              "real time\n",
              static_cast<double>(s.size()) / kRate, 100.0 * pace);
  ReportSound(s);
  std::printf("delay from a tone call to its samples: mean %.2f ms, min %.2f, max %.2f; at the end %.2f ms\n",
              delay.Mean() / 1000, delay.min / 1000, delay.max / 1000, delayAfter / 1000);
  std::printf("cold start (first tone opens the device): %.1f ms until it runs\n", coldMs);
  std::printf("device closed after 6.5 s of silence: %s\n", closedWhenIdle ? "yes" : "no");
  return 0;
}

// The speaker's synthesis pulled by a device that keeps exact time, as a sound card
// does: a buffer of 256 samples every 5.33 ms on a fixed schedule. Each note's start is
// found in the capture and timed from the call that asked for it to the moment its first
// sample leaves for the card.
int Punctual() {
  speaker::ToneSynth synth;
  audio_test::Samples out;
  std::vector<std::int64_t> handedOut;  // per buffer
  std::atomic<bool> stop{false};
  synth.Start(kRate, NowMicros(), NowMicros());
  std::thread device([&] {
    const auto period = std::chrono::duration<double, std::micro>(256 * 1e6 / kRate);
    const auto start = std::chrono::steady_clock::now();
    for (long n = 1; !stop.load(); ++n) {
      std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(period * n));
      std::int16_t b[256];
      const std::int64_t now = NowMicros();
      synth.Render(b, 256, now);
      out.insert(out.end(), b, b + 256);
      handedOut.push_back(now);
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto calls = PlayPhrases([&](int hz) { synth.Post(hz, NowMicros()); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  stop.store(true);
  device.join();

  std::printf("== the speaker's synthesis pulled by a punctual device (256-sample buffers at 48 kHz)\n");
  ReportSound(out);
  const auto onsets = Onsets(out);
  if (onsets.size() != calls.size()) {
    std::printf("note starts found: %zu, expected %zu\n", onsets.size(), calls.size());
    return 1;
  }
  Stats latency, spacing;
  for (std::size_t k = 0; k < calls.size(); ++k) {
    const std::size_t n = onsets[k];
    const double leaves = static_cast<double>(handedOut[n / 256]);
    const double plays = leaves + (n % 256) * 1e6 / kRate;  // on a card with nothing queued
    latency.Add((plays - calls[k].micros) / 1000.0);
    if (k > 0) {
      const double captured = (static_cast<double>(n) - static_cast<double>(onsets[k - 1])) * 1e6 / kRate;
      spacing.Add((captured - static_cast<double>(calls[k].micros - calls[k - 1].micros)) / 1000.0);
    }
  }
  std::printf("from the call to the note's first sample (before the card's own queue): mean %.2f ms, min %.2f, "
              "max %.2f\n",
              latency.Mean(), latency.min, latency.max);
  std::printf("note-to-note spacing in the capture against the calls: %+.3f .. %+.3f ms\n", spacing.min,
              spacing.max);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--capture") == 0) return Capture(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "--punctual") == 0) return Punctual();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
