// The PC speaker as a square wave on the machine's audio device.
//
// The device is opened when the first tone is asked for and closed again after a few
// seconds of silence, so a program that makes no sound has no audio thread waking up.
// While a tune plays the device's thread also delivers the timer ticks (console/tick_clock.h): it
// is then the one thread that wakes for sound, once per buffer of 2048 samples.
// The audio library itself is loaded then too (sdl_audio.h), not when the program starts.
// Without the library or a usable device the speaker stays silent; nothing fails and nothing is printed
// (the audio libraries' complaints about a missing sound card are kept off the terminal).
// Whoever owns a speaker destroys it before writing anything to stderr at the end of the
// program: while a device is being opened or closed, stderr goes to /dev/null.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace speaker {

// What the device's thread keeps going while it plays: told the time each time the device
// asks for sound, before the sound is made (the timer tick of a real terminal).
class TickSource {
 public:
  virtual void Deliver(std::int64_t nowMicros) = 0;

 protected:
  ~TickSource() = default;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // hz > 0 sounds a tone, 0 is silence. Safe to call from any thread; never blocks on
  // the device.
  virtual void SetTone(int hz) = 0;
  // Opens the device now instead of at the first tone and waits until it runs (tests
  // and measurements). Returns whether sound reaches a device.
  virtual bool WarmUp() { return false; }
  // How far the sound lags behind the tone calls as the speaker last rendered it, not
  // counting what the device itself still holds (measurements; 0 without a device).
  virtual double DelayMicros() const { return 0.0; }
  // While given a clock, the device opens at once and stays open, and its thread delivers
  // the clock's ticks each time it renders sound; nullptr ends it. The clock outlives it.
  virtual void DeliverTicks(TickSource* /*ticks*/) {}
};

// The audio device's speaker, or a silent one when there is no device.
std::unique_ptr<Speaker> OpenSpeaker();
// The same, closing the device after idleClose of silence instead of five seconds (tests).
std::unique_ptr<Speaker> OpenSpeaker(std::chrono::milliseconds idleClose);
// The same with the audio library of that name, loaded when the first tone opens the
// device (tests: a name that does not exist is a machine without the library).
std::unique_ptr<Speaker> OpenSpeaker(std::chrono::milliseconds idleClose, const char* audioLibrary);

}  // namespace speaker
