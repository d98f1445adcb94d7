// The speaker on SDL audio: with no usable device it is silent and quiet, and through
// SDL's disk driver (a file in place of a sound card) its tones can be read back.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "speaker/speaker.h"
#include "tests/speaker/wave_analysis.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/test_environment.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ScopedEnv;

// Everything written to stderr while it lives goes to a file.
class StderrCapture {
 public:
  explicit StderrCapture(const std::string& path) {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~StderrCapture() {
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }

 private:
  int saved_;
};

// A machine without sound: no card (ALSA with a card that does not exist, which is what
// SDL meets on such a machine, and ALSA complains about it on stderr), or no audio
// library at all.
struct SilentCase {
  const char* name;
  const char* library;
};

class SpeakerWithoutSound : public ::testing::TestWithParam<SilentCase> {};

TEST_P(SpeakerWithoutSound, IsSilentAndPrintsNothing) {
  testing_support::ScratchDir dir;
  ScopedEnv env{{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "hw:99,0"}};
  {
    StderrCapture capture(dir.Path() + "/stderr.txt");
    auto speaker = speaker::OpenSpeaker(std::chrono::seconds(5), GetParam().library);
    speaker->SetTone(440);
    EXPECT_FALSE(speaker->WarmUp());
    speaker->SetTone(0);
    speaker->SetTone(880);  // still nothing, and no new attempt
    EXPECT_EQ(speaker->DelayMicros(), 0.0);
    speaker.reset();
    std::fprintf(stderr, "end\n");
  }
  EXPECT_EQ(dir.Get("stderr.txt"), "end\n");
}

INSTANTIATE_TEST_SUITE_P(Machines, SpeakerWithoutSound,
                         ::testing::Values(SilentCase{"NoSoundCard", "libSDL2-2.0.so.0"},
                                           SilentCase{"NoAudioLibrary", "libSDL2-missing.so.0"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// A few tones through SDL's disk driver, read back from the file it writes.
audio_test::Samples CaptureTones(const std::string& file, const std::vector<std::pair<int, int>>& tonesMs) {
  ScopedEnv env{{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file}, {"SDL_AUDIO_DISK_FILE", file}};
  auto speaker = speaker::OpenSpeaker();
  if (!speaker->WarmUp()) return {};
  for (const auto& [hz, ms] : tonesMs) {
    speaker->SetTone(hz);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  audio_test::WaitForMoreAudio(file, 200);
  speaker.reset();  // closes the device: the file is complete
  return audio_test::ReadRawFile(file);
}

TEST(Speaker, TonesReachTheDiskDriverAtTheirFrequencies) {
  testing_support::ScratchDir dir;
  // Real time: on a machine too busy to run the driver's thread for a tenth of a second a
  // tone can be lost, as on a sound card; such a capture is taken again (three at most).
  audio_test::Samples s;
  std::vector<audio_test::ToneRun> runs;
  for (int attempt = 0; attempt < 3 && runs.size() != 2; ++attempt) {
    StderrCapture capture(dir.Path() + "/stderr.txt");
    s = CaptureTones(dir.Path() + "/out.raw", {{0, 30}, {440, 120}, {0, 40}, {1000, 120}, {0, 60}});
    runs = audio_test::ToneRuns(audio_test::ZeroCrossings(s), 48000);
  }
  EXPECT_EQ(dir.Get("stderr.txt"), "");  // not even SDL's notice about the disk driver
  ASSERT_FALSE(s.empty()) << "the disk driver did not open";
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NEAR(runs[0].hz, 440, 440 * 0.02);
  EXPECT_NEAR(runs[1].hz, 1000, 1000 * 0.02);
  // Silence before, between and after.
  EXPECT_EQ(s.front(), 0);
  EXPECT_EQ(s.back(), 0);
  EXPECT_EQ(audio_test::PeakAbs(s, static_cast<std::size_t>(runs[0].end) + 300,
                                static_cast<std::size_t>(runs[1].start) - 300),
            0);
}

// Waits until the device is open (true) or closed (false); the deadline guards a hang.
bool WaitForDevice(speaker::Speaker& speaker, bool open) {
  const auto giveUp = std::chrono::steady_clock::now() + 10s;
  while ((speaker.DelayMicros() > 0) != open && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(5ms);
  return (speaker.DelayMicros() > 0) == open;
}

TEST(Speaker, ClosesTheDeviceAfterSilenceAndOpensItAgainForATone) {
  testing_support::ScratchDir dir;
  const std::string file = dir.Path() + "/out.raw";
  ScopedEnv env{{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file}, {"SDL_AUDIO_DISK_FILE", file}};
  auto speaker = speaker::OpenSpeaker(200ms);
  // Tones asked for again and again while the device opens.
  std::atomic<bool> opened{false};
  std::atomic<int> calls{0};
  std::thread caller([&] {
    while (!opened.load()) {
      speaker->SetTone(440);
      ++calls;
    }
  });
  while (calls.load() == 0) std::this_thread::yield();
  EXPECT_TRUE(speaker->WarmUp());
  opened.store(true);
  caller.join();
  speaker->SetTone(0);
  ASSERT_TRUE(WaitForDevice(*speaker, false));
  // Nothing asks for it: it stays closed (an opening would last the 200 ms at least).
  bool reopened = false;
  for (int i = 0; i < 120; ++i) {
    reopened |= speaker->DelayMicros() > 0;
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_FALSE(reopened);
  // A tone opens it again, and is heard (the device opens a new file).
  speaker->SetTone(880);
  EXPECT_TRUE(WaitForDevice(*speaker, true));
  EXPECT_TRUE(audio_test::WaitForMoreAudio(file, 150));
  speaker.reset();
  const auto runs = audio_test::ToneRuns(audio_test::ZeroCrossings(audio_test::ReadRawFile(file)), 48000);
  ASSERT_FALSE(runs.empty());
  EXPECT_NEAR(runs.back().hz, 880, 880 * 0.02);
}

// Tones asked for from several threads at once while the device opens: no call blocks or
// breaks the speaker, and the tone asked for last is the one heard. (The data race it
// would have shows under ThreadSanitizer: scripts/test.sh runs this test there too.)
TEST(Speaker, ManyThreadsMayChangeTheTone) {
  testing_support::ScratchDir dir;
  const std::string file = dir.Path() + "/out.raw";
  ScopedEnv env{{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file}, {"SDL_AUDIO_DISK_FILE", file}};
  auto speaker = speaker::OpenSpeaker();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) speaker->SetTone(i % 3 == 0 ? 0 : 200 + 100 * t);
    });
  for (auto& th : threads) th.join();
  speaker->SetTone(0);
  ASSERT_TRUE(speaker->WarmUp()) << "the disk driver did not open";
  speaker->SetTone(1000);
  EXPECT_TRUE(audio_test::WaitForMoreAudio(file, 150));
  speaker->SetTone(0);
  EXPECT_TRUE(audio_test::WaitForMoreAudio(file, 50));
  speaker.reset();  // closes the device: the file is complete
  const auto runs = audio_test::ToneRuns(audio_test::ZeroCrossings(audio_test::ReadRawFile(file)), 48000);
  ASSERT_FALSE(runs.empty());
  EXPECT_NEAR(runs.back().hz, 1000, 1000 * 0.02);
}

}  // namespace
