// The tune on an audio device, in the device's time: the device asks for a buffer now and
// then, the ticks due by then are delivered first (by the device's thread, or earlier by
// the program's own wake-ups), and every tone change a tick makes lands on the tick's own
// sample, however late in its buffer the tick was delivered. Checked sample for sample
// against a voice whose tone is changed exactly at each tick's sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/tick_clock.h"
#include "shell/sound/background_tune.h"
#include "speaker/square_voice.h"
#include "speaker/tone_synth.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBuffer = 2400;                // 50 ms
constexpr std::int64_t kBufferMicros = 50000;
constexpr std::int64_t kDeviceStart = 20'000'000;

// Tones go to the synth, stamped as the real speaker stamps them.
class SynthBackend : public console::Backend {
 public:
  explicit SynthBackend(speaker::ToneSynth& synth) : synth_(synth) {}
  bool IsColor() const override { return true; }
  bool HasMouse() const override { return false; }
  std::int64_t NowMicros() override { return 0; }
  std::int64_t WallMicros() override { return 0; }
  void Present(const console::Frame&) override {}
  std::optional<console::InputEvent> PollEvent() override { return std::nullopt; }
  void WaitUntil(std::int64_t, bool) override {}
  void Tone(int hz) override {
    synth_.Post(hz, speaker::ToneMicros());
    changes.push_back({speaker::ToneMicros(), hz});
  }
  void SetTicking(bool) override {}
  std::vector<speaker::ToneSynth::Change> changes;

 private:
  speaker::ToneSynth& synth_;
};

struct ScheduleCase {
  const char* name;
  std::int64_t programWakeMicros;  // the program also delivers ticks this often (0: never)
};

class ToneSchedule : public ::testing::TestWithParam<ScheduleCase> {
 protected:
  void TearDown() override { console::Init(nullptr); }
};

TEST_P(ToneSchedule, EachChangeLandsOnItsTicksSample) {
  speaker::ToneSynth synth;
  auto backend = std::make_unique<SynthBackend>(synth);
  SynthBackend& b = *backend;
  console::Init(std::move(backend));
  console::TickClock clock;
  synth.Start(kRate, kDeviceStart, kDeviceStart);

  // Rests, repeated pitches (each note is struck anew), pitch changes, two passes.
  static const shell::TuneNote kTune[] = {{2, 44}, {1, 0}, {3, 66}, {1, 66}, {2, 148}, {1, 29}, {0, 0}};
  shell::InitTunePlayer();
  console::SetTickHandler(&shell::TuneTick);
  const std::int64_t tickStart = kDeviceStart + 17'000;  // between two buffers
  clock.SetRunning(true, tickStart);
  shell::StartTune(kTune, 2, 1);

  std::vector<std::int16_t> out;
  std::int64_t nextWake = tickStart;
  for (int i = 1; i <= 40; ++i) {  // two seconds of sound
    const std::int64_t now = kDeviceStart + i * kBufferMicros;
    for (; GetParam().programWakeMicros > 0 && nextWake <= now; nextWake += GetParam().programWakeMicros)
      clock.Deliver(nextWake);
    clock.Deliver(now);
    std::vector<std::int16_t> buffer(kBuffer);
    synth.Render(buffer.data(), kBuffer, now);
    out.insert(out.end(), buffer.begin(), buffer.end());
  }
  console::SetTickHandler(nullptr);
  ASSERT_GE(b.changes.size(), 20u) << "the tune did not play";
  // Every change belongs to the time of the tick that made it, not to when that tick was
  // delivered.
  for (const auto& c : b.changes) {
    const double ticks = static_cast<double>(c.micros - tickStart) / console::kTickPeriodMicros;
    EXPECT_EQ(c.micros - tickStart, std::llround(std::round(ticks) * console::kTickPeriodMicros)) << c.hz;
  }
  EXPECT_FALSE(shell::tunePlayer.playing.load());

  // The first buffer covers the 50 ms before the device's first request.
  const double streamStart = static_cast<double>(kDeviceStart);
  speaker::SquareVoice voice(kRate);
  std::vector<std::int16_t> want;
  std::size_t next = 0;
  while (want.size() < out.size()) {
    while (next < b.changes.size() && std::lround((static_cast<double>(b.changes[next].micros) - streamStart) * kRate / 1e6) <=
                                          static_cast<long>(want.size()))
      voice.SetTone(b.changes[next++].hz);
    std::int16_t s;
    voice.Render(&s, 1);
    want.push_back(s);
  }
  std::size_t firstDiff = 0;
  while (firstDiff < out.size() && out[firstDiff] == want[firstDiff]) ++firstDiff;
  EXPECT_EQ(firstDiff, out.size()) << "the rendered sound leaves the schedule at sample " << firstDiff;
}

INSTANTIATE_TEST_SUITE_P(Deliveries, ToneSchedule,
                         ::testing::Values(ScheduleCase{"ByTheDeviceAlone", 0},
                                           ScheduleCase{"AlsoByTheProgramsFrames", 40000},
                                           ScheduleCase{"AlsoByTheProgramOftenerThanTicks", 7000}),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
