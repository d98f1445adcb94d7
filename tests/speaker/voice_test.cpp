// The square-wave voice and the timing of tone changes, sample by sample.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "speaker/square_voice.h"
#include "speaker/tone_synth.h"
#include "tests/speaker/wave_analysis.h"

namespace {

using audio_test::Samples;
using speaker::SquareVoice;
using speaker::ToneSynth;

constexpr int kRate = 48000;

Samples Render(speaker::SquareVoice& v, int count) {
  Samples s(static_cast<std::size_t>(count));
  v.Render(s.data(), count);
  return s;
}

double Shaped(double g) {
  g = std::clamp(g, 0.0, 1.0);
  return g * g * (3 - 2 * g);
}

class VoicePitch : public ::testing::TestWithParam<int> {};

TEST_P(VoicePitch, SteadyToneHasItsFrequencyFullLevelAndNoOffset) {
  const int hz = GetParam();
  speaker::SquareVoice v(kRate);
  v.SetTone(hz);
  const Samples s = Render(v, kRate / 2);
  const auto runs = audio_test::ToneRuns(audio_test::ZeroCrossings(s), kRate);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(runs[0].hz, hz, hz * 0.002);
  EXPECT_NEAR(audio_test::PeakAbs(s, v.RampSamples(), s.size()), speaker::SquareVoice::kPeak, 2);
  // Mean over whole periods, from the first rising crossing on: no DC offset.
  const auto c = audio_test::ZeroCrossings(s);
  const std::size_t from = static_cast<std::size_t>(std::ceil(c[2]));
  const std::size_t to = static_cast<std::size_t>(std::ceil(c[c.size() - 1 - (c.size() - 3) % 2]));
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += s[i];
  EXPECT_LT(std::abs(sum / static_cast<double>(to - from)), speaker::SquareVoice::kPeak * 0.005);
}

INSTANTIATE_TEST_SUITE_P(Pitches, VoicePitch, ::testing::Values(170, 190, 290, 440, 1480, 1700, 3000),
                         [](const auto& p) { return "Hz" + std::to_string(p.param); });

TEST(Voice, StartsAndStopsAlongTheRampWithoutAJump) {
  speaker::SquareVoice v(kRate);
  const int ramp = v.RampSamples();
  ASSERT_GE(ramp, kRate / 1000);  // at least a millisecond
  v.SetTone(440);
  const Samples on = Render(v, kRate / 10);
  for (int i = 0; i < ramp; ++i)
    ASSERT_LE(std::abs(int{on[i]}), speaker::SquareVoice::kPeak * Shaped((i + 1.0) / ramp) + 1) << "sample " << i;
  v.SetTone(0);
  const Samples off = Render(v, 2 * ramp);
  for (int i = 0; i < ramp; ++i)
    ASSERT_LE(std::abs(int{off[i]}), speaker::SquareVoice::kPeak * Shaped(1.0 - i / static_cast<double>(ramp)) + 1)
        << "sample " << i;
  EXPECT_EQ(audio_test::PeakAbs(off, ramp, off.size()), 0);
  EXPECT_TRUE(v.Idle());
}

TEST(Voice, ToneAfterToneGlidesWithoutADip) {
  speaker::SquareVoice v(kRate);
  v.SetTone(440);
  Render(v, kRate / 10);
  v.SetTone(660);
  const Samples s = Render(v, kRate / 10);
  // Every millisecond keeps the full level.
  for (std::size_t ms = 0; ms + 48 <= s.size(); ms += 48)
    ASSERT_GE(audio_test::PeakAbs(s, ms, ms + 48), speaker::SquareVoice::kPeak - 2) << "at " << ms / 48 << " ms";
  const auto runs = audio_test::ToneRuns(audio_test::ZeroCrossings(s), kRate);
  ASSERT_FALSE(runs.empty());
  EXPECT_NEAR(runs.back().hz, 660, 1.5);
}

TEST(Voice, SilenceThenToneSoundsAsANewNote) {
  speaker::SquareVoice v(kRate);
  v.SetTone(440);
  Render(v, kRate / 20);
  v.SetTone(0);
  v.SetTone(440);  // what a tune does between two notes of one pitch
  const int ramp = v.RampSamples();
  const Samples s = Render(v, kRate / 20);
  // The voice fades out completely, then in again.
  int quietest = speaker::SquareVoice::kPeak;
  for (int i = 0; i + ramp / 4 < 2 * ramp; ++i) quietest = std::min(quietest, audio_test::PeakAbs(s, i, i + ramp / 4));
  EXPECT_LT(quietest, speaker::SquareVoice::kPeak / 10);
  EXPECT_GE(audio_test::PeakAbs(s, 3 * ramp, s.size()), speaker::SquareVoice::kPeak - 2);
}

TEST(Voice, EveryEdgeIsSoftened) {
  // A band-limited edge moves at most 1.5 times the peak from one sample to the next; a
  // bare square wave jumps twice the peak. This glide, with its changes on these very
  // samples, once put an edge's correction on the wrong side of the edge.
  const std::pair<int, int> changes[] = {{1400, 300},  {1694, 400},  {2168, 500},  {2460, 600},  {2938, 700},
                                         {3232, 800},  {3527, 900},  {3831, 1000}, {4142, 1100}, {4446, 1200},
                                         {4749, 1300}, {5053, 1400}, {5518, 1500}, {5824, 1600}, {6316, 1700}};
  speaker::SquareVoice v(kRate);
  Samples s;
  for (const auto& [at, hz] : changes) {
    const Samples part = Render(v, at - static_cast<int>(s.size()));
    s.insert(s.end(), part.begin(), part.end());
    v.SetTone(hz);
  }
  const Samples tail = Render(v, kRate / 10);
  s.insert(s.end(), tail.begin(), tail.end());
  int jump = 0;
  for (std::size_t i = 1; i < s.size(); ++i) jump = std::max(jump, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(jump, speaker::SquareVoice::kPeak * 3 / 2 + 2);
}

TEST(Voice, ToneTheRateCannotCarryIsSilence) {
  speaker::SquareVoice v(kRate);
  v.SetTone(kRate / 2);
  EXPECT_EQ(audio_test::PeakAbs(Render(v, 1000), 0, 1000), 0);
}

// ---- ToneSynth: changes rendered at the times they were made ----

struct Device {
  speaker::ToneSynth synth;
  Samples out;
  double clock = 0;  // microseconds
  static constexpr int kBuffer = 256;
  static constexpr double kBufferMicros = kBuffer * 1e6 / kRate;

  explicit Device(std::int64_t start = 0) : clock(static_cast<double>(start)) {}
  void Start(std::int64_t since = 0) { synth.Start(kRate, static_cast<std::int64_t>(clock), since); }
  // One callback at the current time.
  void Callback() {
    Samples b(kBuffer);
    synth.Render(b.data(), kBuffer, static_cast<std::int64_t>(clock));
    out.insert(out.end(), b.begin(), b.end());
  }
  // A device that asks for a buffer each buffer period, up to time t.
  void RunUntil(double t) {
    while (clock + kBufferMicros <= t) {
      clock += kBufferMicros;
      Callback();
    }
  }
};

// The sample position where each tone of `runs` starts, matched against the times the
// changes were made.
TEST(ToneSynth, KeepsTheTimingOfShortTonesAtAFixedDelay) {
  Device d;
  d.Start();
  // Fifteen 6 ms tones, as the siren makes them.
  for (int k = 0; k < 15; ++k) d.synth.Post(300 + 100 * k, 10000 + 6000 * k);
  d.synth.Post(0, 10000 + 6000 * 15);
  d.RunUntil(200000);
  const auto runs = audio_test::ToneRuns(audio_test::ZeroCrossings(d.out), kRate);
  ASSERT_EQ(runs.size(), 15u);
  for (int k = 0; k < 15; ++k) EXPECT_NEAR(runs[k].hz, 300 + 100 * k, (300 + 100 * k) * 0.01) << k;
  // The stream's first sample stands for the moment one buffer before the first
  // callback, so a change lands on the sample of the moment it was made (the first
  // sample of a note is a zero crossing), and each sample leaves one buffer later.
  EXPECT_NEAR(d.synth.DelayMicros(), Device::kBufferMicros, 1.0);
  const std::size_t onset = audio_test::FirstLoud(d.out, 0);
  EXPECT_EQ(onset, 10000u * kRate / 1000000 + 1);
  // And the sound stops 90 ms later (plus the fade).
  std::size_t last = d.out.size();
  while (last > 0 && d.out[last - 1] == 0) --last;
  EXPECT_NEAR(static_cast<double>(last - onset), 0.090 * kRate + speaker::SquareVoice(kRate).RampSamples(), 2.0);
}

TEST(ToneSynth, ADeviceThatAsksForSeveralBuffersAtOnceLosesNothing) {
  Device d;
  d.Start();
  for (int k = 0; k < 15; ++k) d.synth.Post(300 + 100 * k, 10000 + 6000 * k);
  d.synth.Post(0, 100000);
  // Four buffers at a time, every four buffer periods, and once 20 ms late: the delay
  // takes the hiccup in rather than losing tones.
  double most = 0;
  for (int round = 0; round < 12; ++round) {
    for (int i = 0; i < 4; ++i) {
      d.Callback();
      most = std::max(most, d.synth.DelayMicros());
    }
    d.clock += 4 * Device::kBufferMicros + (round == 2 ? 20000 : 0);
  }
  const auto runs = audio_test::ToneRuns(audio_test::ZeroCrossings(d.out), kRate);
  ASSERT_EQ(runs.size(), 15u);
  for (int k = 0; k < 15; ++k) EXPECT_NEAR(runs[k].hz, 300 + 100 * k, (300 + 100 * k) * 0.01) << k;
  EXPECT_GT(most, 20000);
  // The delay the hiccup added is worked off again within a few seconds.
  for (int round = 0; round < 2000; ++round) {
    for (int i = 0; i < 4; ++i) d.Callback();
    d.clock += 4 * Device::kBufferMicros;
  }
  EXPECT_LE(d.synth.DelayMicros(), 4 * Device::kBufferMicros + speaker::ToneSynth::kSkipMicros);
}

TEST(ToneSynth, ABeepMadeWhileTheDeviceOpenedIsPlayedLate) {
  Device d(150000);
  d.synth.Post(700, 1000);
  d.synth.Post(0, 101000);
  d.Start(/*since=*/0);
  d.RunUntil(400000);
  const auto runs = audio_test::ToneRuns(audio_test::ZeroCrossings(d.out), kRate);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(runs[0].hz, 700, 3);
  EXPECT_NEAR(runs[0].end - runs[0].start, 0.1 * kRate, kRate / 700.0);
}

TEST(ToneSynth, ToneMadeBeforeTheRunBeganIsNotReplayed) {
  Device d(150000);
  d.synth.Post(700, 1000);
  d.synth.Post(0, 101000);
  d.Start(/*since=*/120000);
  d.RunUntil(300000);
  EXPECT_EQ(audio_test::PeakAbs(d.out, 0, d.out.size()), 0);
}

TEST(ToneSynth, AFullQueueKeepsTheLatestTone) {
  Device d;
  d.Start();
  for (int i = 0; i < 3000; ++i) d.synth.Post(i % 2 ? 400 : 0, 0);
  d.synth.Post(523, 0);
  d.RunUntil(300000);
  const auto runs = audio_test::ToneRuns(audio_test::ZeroCrossings(d.out), kRate);
  ASSERT_FALSE(runs.empty());
  EXPECT_NEAR(runs.back().hz, 523, 2);
  EXPECT_EQ(d.synth.LatestHz(), 523);
}

}  // namespace
