#include "speaker/speaker.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "speaker/sdl_audio.h"
#include "speaker/tone_synth.h"
#include "speaker/tone_time.h"
#include "system/diagnostic_log.h"
#include "system/real_clock.h"
#include "system/threads.h"

namespace speaker {
namespace {

constexpr int kSampleRate = 48000;
// 2048 samples are 43 ms at 48 kHz: the device's thread wakes about 23 times a second.
// Every tone change is placed on its own sample whatever the buffer (tone_synth.h), so a
// larger buffer only makes a tone asked for by the program sound that much later.
constexpr int kBufferSamples = 2048;
// The device is closed after this much silence.
constexpr auto kIdleClose = std::chrono::seconds(5);

std::int64_t NowMicros() { return sys::SteadyMicros(); }

extern "C" {
// ALSA reports a missing card with a dozen "ALSA lib ..." lines on stderr, also later from
// SDL's device-watching thread; this handler swallows them.
static void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}
static void SDLCALL QuietSdlLog(void*, int, SDL_LogPriority, const char*) {}
}

void QuietAudioLibraries(const speaker::audio::SdlAudioApi& sdl) {
  static std::once_flag once;
  std::call_once(once, [&sdl] {
    sdl.LogSetOutputFunction(&QuietSdlLog, nullptr);
    // Loaded for good: SDL's own loading of the library then finds this copy with the
    // handler already in place.
    if (void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
      using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
      using SetHandler = int (*)(Handler);
      if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsaError);
    }
  });
}

// Sends stderr to /dev/null while it lives: the sound servers' client libraries may
// write to it directly while a device is opened or closed.
class StderrSilenced {
 public:
  StderrSilenced() {
    std::fflush(stderr);
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ < 0) return;
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0 || ::dup2(null, STDERR_FILENO) < 0) {
      if (null >= 0) ::close(null);
      ::close(saved_);
      saved_ = -1;
      return;
    }
    ::close(null);
  }
  ~StderrSilenced() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  StderrSilenced(const StderrSilenced&) = delete;
  StderrSilenced& operator=(const StderrSilenced&) = delete;

 private:
  int saved_ = -1;
};

class SdlSpeaker final : public Speaker {
 public:
  SdlSpeaker(std::chrono::milliseconds idleClose, const char* library)
      : library_(library),
        idleMicros_(std::chrono::duration_cast<std::chrono::microseconds>(idleClose).count()),
        worker_(sys::StartHelperThread([this] { Run(); })) {}

  ~SdlSpeaker() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }

  void SetTone(int hz) override {
    synth_.Post(hz, ToneMicros());
    if (hz > 0 && !running_.load() && !failed_.load()) {
      std::lock_guard<std::mutex> lock(mutex_);
      // Asked again under the lock: the device may have opened meanwhile, and a request
      // left behind would open it again after its next idle close.
      if (!running_.load()) {
        wanted_ = true;
        wake_.notify_all();
      }
    }
  }

  bool WarmUp() override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!running_.load() && !failed_.load()) {
      wanted_ = true;
      wake_.notify_all();
    }
    ready_.wait(lock, [this] { return running_.load() || failed_.load() || stop_; });
    return running_.load();
  }

  void DeliverTicks(TickSource* ticks) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ticks_.store(ticks);
      if (ticks != nullptr && !running_.load()) wanted_ = true;  // a tune: ready for its first note
    }
    wake_.notify_all();
  }

  // Never less than one buffer, also before the first one was asked for.
  double DelayMicros() const override {
    return running_.load() ? std::max(synth_.DelayMicros(), bufferMicros_.load()) : 0.0;
  }

 private:
  // Runs on the audio library's own thread, which also delivers the ticks: the program's
  // code runs there, so a fault in it needs a stack to be handled on.
  static void SDLCALL Callback(void* self, Uint8* stream, int len) {
    sys::EnsureSignalStack();
    auto* s = static_cast<SdlSpeaker*>(self);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const int count = len / static_cast<int>(sizeof(std::int16_t));
    if (!s->armed_.load(std::memory_order_acquire)) {
      std::fill(out, out + count, std::int16_t{0});
      return;
    }
    const std::int64_t now = NowMicros();
    // The ticks due by now first: their tones land on their own samples in this buffer
    // or a later one.
    if (TickSource* ticks = s->ticks_.load()) ticks->Deliver(now);
    s->synth_.Render(out, count, now);
  }

  // The device's life, kept off the callers' threads: opening can take a while.
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
      if (!running_.load()) {
        wake_.wait(lock, [this] { return stop_ || (wanted_ && !failed_.load()); });
        if (stop_) break;
        wanted_ = false;
        lock.unlock();
        const bool ok = OpenDevice();
        lock.lock();
        wanted_ = false;  // asked for again while it opened: served by this opening
        if (ok) {
          running_.store(true);
        } else {
          failed_.store(true);  // no device: silent from now on
        }
        ready_.notify_all();
        continue;
      }
      // Woken when the device may be closed, or when a clock comes or goes.
      const bool ticking = ticks_.load() != nullptr;
      const auto changed = [&] { return stop_ || (ticks_.load() != nullptr) != ticking; };
      if (ticking) {
        wake_.wait(lock, changed);  // open for as long as a tune may play
        continue;
      }
      const std::int64_t now = NowMicros();
      const std::int64_t closeAt = std::max(synth_.LastPostMicros(), openedAt_) + idleMicros_;
      if (synth_.LatestHz() != 0 || now < closeAt) {
        wake_.wait_for(lock, std::chrono::microseconds(synth_.LatestHz() != 0 ? idleMicros_ : closeAt - now), changed);
        continue;
      }
      // Cleared before closing: a tone asked for from now on wakes this thread again.
      running_.store(false);
      lock.unlock();
      CloseDevice();
      lock.lock();
      if (synth_.LatestHz() > 0) wanted_ = true;
    }
    if (running_.load()) {
      running_.store(false);
      lock.unlock();
      CloseDevice();
    }
    // SDL keeps its error text per thread; this thread is not SDL's own.
    if (sdl_ != nullptr) sdl_->TLSCleanup();
  }

  bool OpenDevice() {
    // The library is loaded here, on this thread, when the first tone asks for a device.
    if (sdl_ == nullptr) sdl_ = speaker::audio::LoadSdlAudio(library_);
    if (sdl_ == nullptr) return false;
    QuietAudioLibraries(*sdl_);
    StderrSilenced quiet;
    sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl_->SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "TORVA");
    if (sdl_->InitSubSystem(SDL_INIT_AUDIO) != 0) {
      LogAudio("no audio driver started", true);
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferSamples;
    want.callback = &Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = sdl_->OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      LogAudio("the device did not open", true);
      sdl_->QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    LogAudio("opened, " + std::to_string(have.freq) + " Hz, " + std::to_string(have.samples) + " samples a buffer", false);
    openedAt_ = NowMicros();
    bufferMicros_.store(have.samples * 1e6 / (have.freq > 0 ? have.freq : kSampleRate));
    synth_.Start(have.freq, openedAt_, closedAt_);
    armed_.store(true, std::memory_order_release);
    sdl_->PauseAudioDevice(device_, 0);
    return true;
  }

  // One line of the diagnostic log: the driver SDL took and what became of the device.
  void LogAudio(const std::string& what, bool failed) const {
    if (!sys::LogOpen()) return;
    const char* driver = sdl_->GetCurrentAudioDriver != nullptr ? sdl_->GetCurrentAudioDriver() : nullptr;
    std::string line = "driver " + std::string(driver != nullptr ? driver : "none") + ": " + what;
    if (failed) {
      const char* error = sdl_->GetError != nullptr ? sdl_->GetError() : nullptr;
      if (error != nullptr && *error != '\0') line += " (" + std::string(error) + ")";
    }
    sys::Log("audio", line);
  }

  void CloseDevice() {
    StderrSilenced quiet;
    sdl_->CloseAudioDevice(device_);  // waits for the callback thread to end
    device_ = 0;
    armed_.store(false);
    sdl_->QuitSubSystem(SDL_INIT_AUDIO);
    closedAt_ = NowMicros();
  }

  const char* const library_;
  const speaker::audio::SdlAudioApi* sdl_ = nullptr;  // worker thread only; loaded with the first device
  const std::int64_t idleMicros_;
  ToneSynth synth_;
  std::atomic<bool> armed_{false};    // the callback may render
  std::atomic<bool> running_{false};  // a device is open (or about to close)
  std::atomic<bool> failed_{false};   // no device could be opened
  std::atomic<TickSource*> ticks_{nullptr};  // delivered by the device's thread
  std::atomic<double> bufferMicros_{0.0};
  SDL_AudioDeviceID device_ = 0;      // worker thread only
  std::int64_t openedAt_ = 0;         // worker thread only
  std::int64_t closedAt_ = 0;         // worker thread only

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable ready_;
  bool stop_ = false;
  bool wanted_ = false;
  std::thread worker_;  // last: started once everything above exists; takes no end signal
};

}  // namespace

std::unique_ptr<Speaker> OpenSpeaker() { return OpenSpeaker(kIdleClose); }

std::unique_ptr<Speaker> OpenSpeaker(std::chrono::milliseconds idleClose) {
  return OpenSpeaker(idleClose, speaker::audio::kSdlLibrary);
}

std::unique_ptr<Speaker> OpenSpeaker(std::chrono::milliseconds idleClose, const char* audioLibrary) {
  return std::make_unique<SdlSpeaker>(idleClose, audioLibrary);
}

}  // namespace speaker
