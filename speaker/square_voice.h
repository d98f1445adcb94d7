// The speaker's voice: a square wave with soft edges, rendered sample by sample.
//
// A bare square wave that is switched on and off clicks: it jumps from silence to full
// height, and a tone cut off in the middle of a half-cycle leaves a step behind. So the
// voice fades in and out over a few milliseconds, changes pitch without a break in its
// phase, and is symmetric about zero (no DC offset). Its edges are band-limited
// (polynomial BLEP) so high tones do not fold back into the audible range as noise.
//
// A silence followed by a tone re-articulates: the voice fades out, then starts the new
// note from the beginning of its cycle, so two notes of the same pitch sound as two
// notes. A tone that follows a tone glides over without a gap (sweeps, the siren).
#pragma once

#include <cstdint>

namespace speaker {

class SquareVoice {
 public:
  // Peak level as a fraction of full scale: loud enough, with headroom.
  static constexpr double kLevel = 0.25;
  static constexpr int kPeak = static_cast<int>(32767 * kLevel);
  // Length of the fade in and the fade out.
  static constexpr double kRampSeconds = 0.002;

  explicit SquareVoice(int sampleRate);

  // hz > 0 sounds a tone, 0 (or a tone the sample rate cannot carry) fades to silence.
  // Takes effect at the next rendered sample.
  void SetTone(int hz);
  void Render(std::int16_t* out, int count);

  // Fully silent with nothing pending.
  bool Idle() const { return gain_ <= 0.0 && target_ <= 0.0 && pendingHz_ == 0; }
  int SampleRate() const { return rate_; }
  int RampSamples() const { return rampSamples_; }

 private:
  void StartNote(int hz);

  int rate_;
  int rampSamples_;
  double rampStep_;
  int hz_ = 0;             // pitch of the oscillator
  double inc_ = 0.0;       // phase step per sample
  double phase_ = 0.0;     // 0..1, the wave is high in the first half
  double gain_ = 0.0;      // 0..1 along the ramp
  double target_ = 0.0;    // 0 or 1
  bool released_ = true;   // a silence was asked for since the last tone
  int pendingHz_ = 0;      // the note that starts when the fade out ends
};

}  // namespace speaker
