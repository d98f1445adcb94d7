#include "speaker/square_voice.h"

#include <algorithm>
#include <cmath>

namespace speaker {
namespace {

// The correction that turns the jump of a naive square wave at phase 0 into a
// band-limited step spread over the two samples around it.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

SquareVoice::SquareVoice(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 48000) {
  rampSamples_ = std::max(1, static_cast<int>(std::lround(rate_ * kRampSeconds)));
  rampStep_ = 1.0 / rampSamples_;
}

void SquareVoice::StartNote(int hz) {
  hz_ = hz;
  inc_ = static_cast<double>(hz) / rate_;
  phase_ = 0.0;
  target_ = 1.0;
  released_ = false;
  pendingHz_ = 0;
}

void SquareVoice::SetTone(int hz) {
  if (hz <= 0 || 2LL * hz >= rate_) {
    target_ = 0.0;
    released_ = true;
    pendingHz_ = 0;
    return;
  }
  if (gain_ <= 0.0 && target_ <= 0.0) {
    StartNote(hz);
  } else if (released_) {
    pendingHz_ = hz;
  } else {
    hz_ = hz;
    inc_ = static_cast<double>(hz) / rate_;
  }
}

void SquareVoice::Render(std::int16_t* out, int count) {
  for (int i = 0; i < count; ++i) {
    if (gain_ < target_) {
      gain_ = std::min(target_, gain_ + rampStep_);
    } else if (gain_ > target_) {
      gain_ -= rampStep_;
      if (gain_ <= 0.0) {
        gain_ = 0.0;
        if (pendingHz_ != 0) StartNote(pendingHz_);
      }
    }
    if (gain_ <= 0.0) {
      out[i] = 0;
      continue;
    }
    // The falling edge sits at phase 0.5; its distance is measured as half. Whether the
    // wave is high or low is decided by the same sum, so that rounding can never put a
    // sample on one side of the edge and its correction on the other.
    double half = phase_ + 0.5;
    const bool low = half >= 1.0;
    if (low) half -= 1.0;
    double v = low ? -1.0 : 1.0;
    v += PolyBlep(phase_, inc_);
    v -= PolyBlep(half, inc_);
    // A smooth-step curve along the ramp: no corner where the fade begins or ends.
    const double shaped = gain_ * gain_ * (3.0 - 2.0 * gain_);
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * shaped * kPeak));
    phase_ += inc_;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
}

}  // namespace speaker
