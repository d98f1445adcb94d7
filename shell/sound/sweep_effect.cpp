#include "shell/sound/sweep_effect.h"

#include "console/console.h"

namespace shell {

void PlaySweepEffect(SweepEffect effect) {
  std::size_t at = 0;
  // A table cut short (no end word) ends where it ends instead of being read past.
  while (at + 4 <= effect.size()) {
    const SweepStep s{effect[at], effect[at + 1], effect[at + 2], effect[at + 3]};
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
    at += 4;
    if (at >= effect.size() || effect[at] == 0) break;
  }
  console::NoSound();
}

}  // namespace shell
