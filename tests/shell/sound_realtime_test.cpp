// The sounds on the real machine's paths: the tune player on the real tick, delivered by
// the program's own wake-ups or by the audio device's thread (run this under
// ThreadSanitizer), and the siren and a tune through the real speaker into SDL's disk
// driver, read back and measured.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/sound_output.h"
#include "console/tick_clock.h"
#include "shell/sound/background_tune.h"
#include "shell/sound/sound_tables.h"
#include "shell/sound/sweep_effect.h"
#include "speaker/speaker.h"
#include "speaker/square_voice.h"
#include "system/real_clock.h"
#include "tests/speaker/wave_analysis.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/test_environment.h"

namespace {

using namespace std::chrono_literals;

// A console backend on real time: delays really sleep, the tick is the real one (its
// ticks delivered when a wait ends, and by the audio device's thread where sound is
// heard), and tones are recorded (from whichever thread makes them) and passed on to a
// speaker if there is one, or to the sound output.
class RealTimeBackend : public console::Backend {
 public:
  explicit RealTimeBackend(speaker::Speaker* speaker = nullptr, bool heard = false)
      : speaker_(speaker), sound_(heard) {}
  ~RealTimeBackend() override { sound_.Close(); }

  bool IsColor() const override { return true; }
  bool HasMouse() const override { return false; }
  std::int64_t NowMicros() override { return sys::SteadyMicros(); }
  std::int64_t WallMicros() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  void Present(const console::Frame&) override {}
  std::optional<console::InputEvent> PollEvent() override { return std::nullopt; }
  void WaitUntil(std::int64_t deadline, bool) override {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::microseconds(deadline)));
    sound_.Awake();
  }
  void Tone(int hz) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tones_.push_back(hz);
    }
    if (speaker_ != nullptr) {
      speaker_->SetTone(hz);
    } else {
      sound_.Tone(hz);
    }
  }
  void SetTicking(bool on) override { sound_.SetTicking(on); }

  std::vector<int> Tones() {
    std::lock_guard<std::mutex> lock(mutex_);
    return tones_;
  }

 private:
  speaker::Speaker* speaker_;
  console::SoundOutput sound_;
  std::mutex mutex_;
  std::vector<int> tones_;
};

class RealTime : public ::testing::Test {
 public:
  RealTimeBackend& Install(speaker::Speaker* speaker = nullptr, bool heard = false) {
    auto b = std::make_unique<RealTimeBackend>(speaker, heard);
    RealTimeBackend& ref = *b;
    console::Init(std::move(b));
    return ref;
  }

 protected:
  void TearDown() override { console::Init(nullptr); }
};

TEST_F(RealTime, TunePlayerOnTheProgramsWakeUps) {
  RealTimeBackend& rt = Install();
  shell::InitTunePlayer();
  static const shell::TuneNote kTune[] = {{1, 44}, {1, 0}, {2, 50}, {0, 0}};
  shell::BackgroundTune tune;
  tune.Start(kTune, 2);
  // Two passes of four ticks: about half a second. The deadline only guards a hang.
  const auto giveUp = std::chrono::steady_clock::now() + 10s;
  while (shell::tunePlayer.playing.load() && std::chrono::steady_clock::now() < giveUp) console::Delay(5);
  EXPECT_FALSE(shell::tunePlayer.playing.load());
  tune.Stop();
  EXPECT_EQ(console::GetTickHandler(), nullptr);
  // Each note starts with the instant of silence; the last silence is Stop's own.
  EXPECT_EQ(rt.Tones(), (std::vector<int>{0, 440, 0, 0, 500, 0, 440, 0, 0, 500, 0, 0}));
}

// The audio device's thread as it is when a tune starts: it delivers a tick the moment the
// tick is switched on, before the program has gone on to start the tune, and then tick
// after tick, as often as it can. Tones are recorded from whichever thread makes them.
class AudioThreadBackend : public console::Backend {
 public:
  AudioThreadBackend() : thread_([this](std::stop_token stop) { Run(stop); }) {}
  ~AudioThreadBackend() override {
    thread_.request_stop();
    thread_.join();
  }

  bool IsColor() const override { return true; }
  bool HasMouse() const override { return false; }
  std::int64_t NowMicros() override { return sys::SteadyMicros(); }
  std::int64_t WallMicros() override { return sys::SteadyMicros(); }
  void Present(const console::Frame&) override {}
  std::optional<console::InputEvent> PollEvent() override { return std::nullopt; }
  void WaitUntil(std::int64_t, bool) override {}
  void Tone(int hz) override {
    std::lock_guard<std::mutex> lock(mutex_);
    tones_.push_back(hz);
  }
  // Returns once the thread has delivered a tick since the tick was switched on.
  void SetTicking(bool on) override {
    if (!on) return;
    const std::uint64_t seen = delivered_.load();
    const auto giveUp = std::chrono::steady_clock::now() + 10s;  // guards a hang only
    while (delivered_.load() < seen + 2 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  }

  std::vector<int> Tones() {
    std::lock_guard<std::mutex> lock(mutex_);
    return tones_;
  }

 private:
  void Run(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      console::FireTick();
      delivered_.fetch_add(1);
      std::this_thread::sleep_for(20us);
    }
  }

  std::mutex mutex_;
  std::vector<int> tones_;
  std::atomic<std::uint64_t> delivered_{0};
  std::jthread thread_;
};

// Two tunes told apart by their pitches, stopped midway and started again in turn, with
// the audio device's thread ticking all along: what is heard after a start is the tune
// just started, from its first note, never a note of the tune before.
TEST_F(RealTime, ATuneStartedAsTheAudioThreadTicksIsHeardFromItsOwnFirstNote) {
  auto owned = std::make_unique<AudioThreadBackend>();
  AudioThreadBackend& audio = *owned;
  console::Init(std::move(owned));
  shell::InitTunePlayer();
  // One tick a note, so every tick of a playing tune sounds one.
  static const shell::TuneNote kLow[] = {{1, 20}, {1, 21}, {1, 22}, {0, 0}};
  static const shell::TuneNote kHigh[] = {{1, 50}, {1, 51}, {1, 52}, {0, 0}};
  shell::BackgroundTune tune;
  for (int round = 0; round < 6; ++round) {
    const shell::TuneNote* notes = round % 2 == 0 ? kLow : kHigh;
    const std::size_t from = audio.Tones().size();
    tune.Start(notes, 1000);
    // Some notes of it, then stopped in the middle of a pass.
    std::vector<int> heard;
    const auto giveUp = std::chrono::steady_clock::now() + 10s;  // guards a hang only
    while (heard.size() < 8 && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(1ms);
      heard.clear();
      const std::vector<int> tones = audio.Tones();
      for (std::size_t i = from; i < tones.size(); ++i)
        if (tones[i] != 0) heard.push_back(tones[i]);
    }
    tune.Stop();
    ASSERT_GE(heard.size(), 8u) << "round " << round;
    EXPECT_EQ(heard.front(), notes[0].pitch * 10) << "round " << round << ": the first note heard";
    for (const int hz : heard)
      EXPECT_TRUE(hz == notes[0].pitch * 10 || hz == notes[1].pitch * 10 || hz == notes[2].pitch * 10)
          << "round " << round << ": " << hz << " Hz is not of the tune started";
    EXPECT_FALSE(shell::tunePlayer.playing.load()) << "a stopped tune leaves the player idle";
  }
  console::Init(nullptr);  // the tick off before the backend's thread ends
}

// The siren played once through the real speaker into SDL's disk driver, read back as
// runs of one frequency each.
std::vector<audio_test::ToneRun> CaptureSiren(RealTime& test, const std::string& file) {
  bool opened = false;
  {
    // This process's own environment: SDL reads it when the speaker opens its device
    // (SDL_DISKAUDIOFILE is SDL 2's name, SDL_AUDIO_DISK_FILE a later SDL's).
    testing_support::ScopedEnv env{
        {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file}, {"SDL_AUDIO_DISK_FILE", file}};
    auto speaker = speaker::OpenSpeaker();
    opened = speaker->WarmUp();
    if (opened) {
      test.Install(speaker.get());
      console::Delay(20);
      shell::PlaySweepEffect(shell::Siren);
      EXPECT_TRUE(audio_test::WaitForMoreAudio(file, 200));
      console::Init(nullptr);
    }
  }  // the speaker goes first, closing the device: the file is complete
  EXPECT_TRUE(opened) << "SDL's disk driver did not open";
  const audio_test::Samples s = audio_test::ReadRawFile(file);
  EXPECT_FALSE(s.empty());
  if (!s.empty()) {
    EXPECT_EQ(s.back(), 0);  // silent at the end
  }
  return audio_test::ToneRuns(audio_test::ZeroCrossings(s), 48000);
}

bool SirenHeard(const std::vector<audio_test::ToneRun>& runs) {
  if (runs.size() != 15) return false;
  for (int k = 0; k < 15; ++k)
    if (std::abs(runs[k].hz - (300 + 100 * k)) > (300 + 100 * k) * 0.02) return false;
  return true;
}

TEST_F(RealTime, SirenThroughTheDiskDriverIsFifteenRisingTones) {
  testing_support::ScratchDir dir;
  // The capture runs on real time. On a machine so busy that the driver's thread is held
  // up for longer than the speaker's largest delay (a tenth of a second), a tone can be
  // squeezed out, as it would be on a sound card; such a capture is taken again, at most
  // three times.
  std::vector<audio_test::ToneRun> runs;
  for (int attempt = 0; attempt < 3 && !SirenHeard(runs); ++attempt)
    runs = CaptureSiren(*this, dir.Path() + "/siren" + std::to_string(attempt) + ".raw");
  std::string heard;
  for (const auto& r : runs) heard += " " + std::to_string(std::lround(r.hz));
  ASSERT_EQ(runs.size(), 15u) << "heard:" << heard;
  for (int k = 0; k < 15; ++k) {
    const double hz = 300 + 100 * k;
    EXPECT_NEAR(runs[k].hz, hz, hz * 0.02) << "tone " << k;
  }
}

// A tune while the program sleeps without waking (the exit screen waiting for Enter):
// the audio device's thread delivers the ticks, and each note starts on its tick.
TEST_F(RealTime, TunePlayedByTheAudioDevicesThreadWhileTheProgramSleeps) {
  testing_support::ScratchDir dir;
  static const shell::TuneNote kTune[] = {{2, 0}, {3, 44}, {2, 66}, {3, 29}, {0, 0}};
  const double hz[] = {440, 660, 290};
  // Each note starts where its tick fell: three ticks, then two, after the one before.
  // Its first crossing is half a period after its start; a note that follows a note is
  // struck anew once the one before has faded out. SDL's disk driver runs up to 2 %
  // fast (it sleeps whole milliseconds per buffer), which stretches the tune as heard.
  const double tick = 48000 * console::kTickPeriodMicros / 1e6;
  const double fade = speaker::SquareVoice(48000).RampSamples();
  const double expected[] = {3 * tick + fade, 2 * tick};
  std::vector<audio_test::ToneRun> runs;
  const auto start = [&](int k) { return runs[static_cast<std::size_t>(k)].start - 48000 / (2 * hz[k]); };
  const auto onTime = [&](int k) { return std::abs(start(k + 1) - start(k) - expected[k]) <= 0.02 * expected[k] + 48; };
  // Real time: a machine too busy to run the driver's thread for a tenth of a second moves
  // the sound as a sound card would; such a capture is taken again (three at most).
  for (int attempt = 0; attempt < 3 && !(runs.size() == 3 && onTime(0) && onTime(1)); ++attempt) {
    const std::string file = dir.Path() + "/tune" + std::to_string(attempt) + ".raw";
    {
      testing_support::ScopedEnv env{
        {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file}, {"SDL_AUDIO_DISK_FILE", file}};
      Install(nullptr, /*heard=*/true);
      shell::InitTunePlayer();
      {
        shell::BackgroundTune tune;
        tune.Start(kTune, 1);
        const auto giveUp = std::chrono::steady_clock::now() + 10s;  // guards a hang only
        while (shell::tunePlayer.playing.load() && std::chrono::steady_clock::now() < giveUp)
          std::this_thread::sleep_for(20ms);  // not the console's wait: no tick from here
        EXPECT_FALSE(shell::tunePlayer.playing.load());
        EXPECT_TRUE(audio_test::WaitForMoreAudio(file, 200));
      }
      console::Init(nullptr);  // closes the device: the file is complete
    }
    runs = audio_test::ToneRuns(audio_test::ZeroCrossings(audio_test::ReadRawFile(file)), 48000);
  }
  ASSERT_EQ(runs.size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(runs[static_cast<std::size_t>(k)].hz, hz[k], hz[k] * 0.02) << "note " << k;
  EXPECT_NEAR(start(1) - start(0), expected[0], 0.02 * expected[0] + 48);
  EXPECT_NEAR(start(2) - start(1), expected[1], 0.02 * expected[1] + 48);
}

}  // namespace
