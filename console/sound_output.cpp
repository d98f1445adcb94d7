/*
 * Opens the speaker once, at the first tone or tick start, and only where sound is heard; an
 * atomic pointer publishes it to any thread.
 */
#include "console/sound_output.h"

#include "system/real_clock.h"

namespace console {

speaker::Speaker* SoundOutput::TheSpeaker() {
  // Concurrent first calls open one device, and the release store pairs with the acquire loads in
  // the callers.
  std::call_once(once_, [this] {
    owned_ = speaker::OpenSpeaker();
    speaker_.store(owned_.get(), std::memory_order_release);
  });
  return speaker_.load(std::memory_order_acquire);
}

void SoundOutput::Tone(int hz) {
  if (!heard_) return;
  speaker::Speaker* s = speaker_.load(std::memory_order_acquire);
  if (s == nullptr) {
    if (hz <= 0) return;  // silence needs no audio device
    s = TheSpeaker();
  }
  if (s != nullptr) s->SetTone(hz);
}

void SoundOutput::SetTicking(bool on) {
  ticks_.SetRunning(on, sys::SteadyMicros());
  if (!heard_) return;
  speaker::Speaker* s = on ? TheSpeaker() : speaker_.load(std::memory_order_acquire);
  if (s != nullptr) s->DeliverTicks(on ? &ticks_ : nullptr);
}

void SoundOutput::Awake() { ticks_.Deliver(sys::SteadyMicros()); }

void SoundOutput::Close() {
  ticks_.SetRunning(false, 0);
  if (speaker::Speaker* s = speaker_.load()) {
    s->DeliverTicks(nullptr);
    s->SetTone(0);
  }
  // Cleared before the device is freed, so later loads see null rather than a freed speaker.
  speaker_.store(nullptr);
  owned_.reset();
}

}  // namespace console
