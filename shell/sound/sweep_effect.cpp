#include "shell/sound/sweep_effect.h"

#include <algorithm>

#include "console/console.h"

namespace shell {
namespace {

// Calls play for each step of the effect, in order.
template <typename Play>
void ForEachStep(SweepEffect effect, Play play) {
  std::size_t at = 0;
  // A table cut short (no end word) ends where it ends instead of being read past.
  while (at + 4 <= effect.size()) {
    play(SweepStep{effect[at], effect[at + 1], effect[at + 2], effect[at + 3]});
    at += 4;
    if (at >= effect.size() || effect[at] == 0) break;
  }
}

}  // namespace

void PlaySweepEffect(SweepEffect effect) {
  ForEachStep(effect, [](const SweepStep& s) {
    int frequency = s.startFrequency;
    for (int i = 0; i < s.count; ++i) {
      if (frequency < 0) {
        console::NoSound();
      } else {
        console::Sound(frequency);
      }
      console::Delay(s.delay);
      frequency += s.step;
    }
  });
  console::NoSound();
}

std::int64_t SweepEffectMillis(SweepEffect effect) {
  std::int64_t ms = 0;
  ForEachStep(effect, [&](const SweepStep& s) {
    if (s.count > 0 && s.delay > 0) ms += static_cast<std::int64_t>(s.count) * s.delay;
  });
  return ms;
}

void PlaySweepEffectUntilKey(SweepEffect effect) {
  if (console::TonesHeard()) {
    do {
      PlaySweepEffect(effect);
    } while (!console::KeyPressed());
    return;
  }
  const std::int64_t start = console::MonotonicMicros();
  const std::int64_t length = SweepEffectMillis(effect) * 1000;
  while (!console::KeyPressed()) console::Idle();
  if (length <= 0) return;
  // The key ends the screen where the playing it came in would have ended.
  const std::int64_t played = std::max<std::int64_t>(1, (console::MonotonicMicros() - start + length - 1) / length);
  const std::int64_t left = start + played * length - console::MonotonicMicros();
  if (left > 0) console::Delay(static_cast<int>((left + 999) / 1000));
}

}  // namespace shell
