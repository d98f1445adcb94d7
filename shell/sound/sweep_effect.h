// Sweep effects: short runs of rising or falling tones played in the foreground.
#pragma once

#include <cstdint>
#include <span>

namespace shell {

// count tones, the first at startFrequency Hz (a negative one makes every tone of the
// step a silence), each lasting delay milliseconds, the frequency moving by step Hz after
// each tone. A count of 0 or less plays none.
struct SweepStep {
  std::int16_t startFrequency;
  std::int16_t step;
  std::int16_t delay;
  std::int16_t count;
};

// A sweep effect as stored: the four words of each step one after another, then a 0
// word where the next step's start frequency would stand.
using SweepEffect = std::span<const std::int16_t>;

// Plays the effect to its end and returns with the speaker silent. Blocks.
void PlaySweepEffect(SweepEffect effect);

// How long one playing of the effect lasts, in milliseconds.
std::int64_t SweepEffectMillis(SweepEffect effect);

// Plays the effect over and over until a key is waiting, at least once; the key is not
// taken. Where tones cannot be heard it keeps the same time without sounding: it sleeps
// until the key comes and returns when the playing under way would have ended.
void PlaySweepEffectUntilKey(SweepEffect effect);

}  // namespace shell
