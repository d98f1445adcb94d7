// The program's three sounds: the celebration tune, the exit tune and the siren of a
// wrong answer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/sound/sweep_effect.h"
#include "shell/sound/tune_player.h"

namespace shell {

inline constexpr std::size_t kCelebrationTuneNotes = 205;  // without the end pair
inline constexpr std::size_t kExitTuneNotes = 319;
inline constexpr std::size_t kSirenWords = 5;               // one step and the end word

// Played once at tempo 1 by the correct-answer celebration: 828 ticks, about 45.5 s.
extern const TuneNote CelebrationTune[kCelebrationTuneNotes + 1];
// Played twice at tempo 1 by the exit screen: 792 ticks a pass, about 43.5 s.
extern const TuneNote ExitTune[kExitTuneNotes + 1];
// Played over and over by the wrong-answer screen until a key is pressed.
extern const std::int16_t Siren[kSirenWords];

}  // namespace shell
