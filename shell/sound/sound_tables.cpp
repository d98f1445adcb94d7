#include "shell/sound/sound_tables.h"

namespace shell {
namespace {

// Pitches in units of 10 Hz: the equal-tempered notes (A4 = 440 Hz) rounded to the
// nearest 10 Hz. The lowest notes come out a little off pitch at that resolution.
constexpr std::uint8_t R = 0;  // a rest
constexpr std::uint8_t F3 = 17, G3 = 20, A3 = 22, Bb3 = 23, B3 = 25;
// The exit tune's lowest note: F sharp 3 at 190 Hz, a shade sharp of its 185.
constexpr std::uint8_t Fs3 = 19;
constexpr std::uint8_t C4 = 26, Cs4 = 28, D4 = 29, E4 = 33, F4 = 35, Fs4 = 37, G4 = 39, A4 = 44, Bb4 = 47, B4 = 49;
constexpr std::uint8_t C5 = 52, Cs5 = 55, D5 = 59, E5 = 66, F5 = 70, Fs5 = 74, G5 = 78, A5 = 88, Bb5 = 93, B5 = 99;
constexpr std::uint8_t Cs6 = 111, D6 = 117, E6 = 132, Fs6 = 148;

}  // namespace

// A cheerful blues in D, brisk, two beats to the bar: a bar is 16 ticks (about 0.9 s), a
// quarter note 4. A trumpet-call theme (D D D D F, D D D A), answered an octave higher, a
// walking bass chorus down to the low F, the call again, and a plain oom-pah ending:
// four twelve-bar choruses on D, G and A, and a closing bar.
const TuneNote CelebrationTune[kCelebrationTuneNotes + 1] = {
    {36, R},  // the opening rest
    {3, D4}, {1, D4}, {2, D4}, {2, D4},  // pickup
    {8, F4}, {4, D4}, {2, D4}, {2, D4},  // bar 1 D
    {8, A4}, {3, A4}, {1, A4}, {4, Fs4},  // bar 2 D
    {8, D5}, {4, C5}, {4, A4},  // bar 3 D
    {3, D4}, {1, D4}, {2, D4}, {2, D4}, {8, C5},  // bar 4 D7
    {8, B4}, {4, G4}, {2, G4}, {2, G4},  // bar 5 G
    {8, D5}, {3, D5}, {1, D5}, {4, B4},  // bar 6 G
    {4, A4}, {4, Fs4}, {4, D4}, {4, Fs4},  // bar 7 D
    {12, A4}, {4, R},  // bar 8 D
    {8, E5}, {4, Cs5}, {4, A4},  // bar 9 A
    {8, D5}, {4, B4}, {4, G4},  // bar 10 G
    {4, Fs4}, {4, A4}, {4, D5}, {4, A4},  // bar 11 D
    {3, E4}, {1, E4}, {2, G4}, {2, A4}, {8, Cs5},  // bar 12 A
    {3, D5}, {1, D5}, {2, D5}, {2, D5}, {8, F5},  // bar 13 D
    {4, D5}, {2, C5}, {2, A4}, {4, Fs4}, {4, A4},  // bar 14 D
    {3, D5}, {1, D5}, {2, D5}, {2, D5}, {8, F5},  // bar 15 D
    {4, D5}, {4, C5}, {4, A4}, {4, C5},  // bar 16 D7
    {3, B4}, {1, B4}, {2, B4}, {2, B4}, {8, D5},  // bar 17 G
    {4, F5}, {4, D5}, {4, B4}, {4, G4},  // bar 18 G
    {3, A4}, {1, A4}, {2, A4}, {2, A4}, {8, D5},  // bar 19 D
    {4, Fs4}, {2, A4}, {2, Fs4}, {8, D4},  // bar 20 D
    {2, E4}, {2, A4}, {2, Cs5}, {2, E5}, {8, Cs5},  // bar 21 A
    {4, D5}, {4, B4}, {4, G4}, {4, B4},  // bar 22 G
    {4, A4}, {4, D5}, {4, Fs4}, {4, A4},  // bar 23 D
    {4, E4}, {4, G4}, {4, Cs5}, {4, R},  // bar 24 A
    {4, D4}, {4, Fs4}, {4, A4}, {4, B4},  // bar 25 D
    {4, C5}, {4, B4}, {4, A4}, {4, Fs4},  // bar 26 D
    {4, D4}, {4, Fs4}, {8, A4},  // bar 27 D
    {4, D4}, {4, C4}, {4, A3}, {4, F3},  // bar 28 D7
    {4, G3}, {4, B3}, {4, D4}, {4, E4},  // bar 29 G
    {4, F4}, {4, E4}, {4, D4}, {4, B3},  // bar 30 G
    {4, D4}, {4, Fs4}, {4, A4}, {4, B4},  // bar 31 D
    {4, C5}, {4, B4}, {4, A4}, {4, Fs4},  // bar 32 D
    {4, A3}, {4, Cs4}, {4, E4}, {4, G4},  // bar 33 A
    {4, G3}, {4, B3}, {4, D4}, {4, F4},  // bar 34 G
    {4, Fs4}, {4, A4}, {4, D4}, {4, R},  // bar 35 D
    {2, A3}, {2, Cs4}, {2, E4}, {2, G4}, {3, D4}, {1, D4}, {2, D4}, {2, D4},  // bar 36 A
    {8, F4}, {4, D4}, {2, D4}, {2, D4},  // bar 37 D
    {8, A4}, {3, A4}, {1, A4}, {4, C5},  // bar 38 D
    {8, D5}, {4, F5}, {4, D5},  // bar 39 D
    {4, C5}, {4, A4}, {4, Fs4}, {4, A4},  // bar 40 D7
    {3, G4}, {1, G4}, {2, G4}, {2, G4}, {8, B4},  // bar 41 G
    {8, D5}, {4, B4}, {4, G4},  // bar 42 G
    {3, A4}, {1, A4}, {2, A4}, {2, A4}, {8, D5},  // bar 43 D
    {4, Fs4}, {4, A4}, {4, D5}, {4, R},  // bar 44 D
    {8, E5}, {4, Cs5}, {4, A4},  // bar 45 A
    {8, D5}, {4, B4}, {4, G4},  // bar 46 G
    {4, D4}, {2, C4}, {2, B3}, {2, A3}, {2, G3}, {2, D4}, {2, G3},  // bar 47 D G
    {4, D4}, {4, R}, {4, D4}, {4, R},  // bar 48 D
    {16, D4},  // bar 49 D
    {0, 0},
};

// A farewell in D, in the same bars of 16 ticks. A falling theme (F# E D E, D C# B),
// broken chords rippling down to the low F# and back, a climb to the top F#, the theme
// once more with turns, and then the same road in D minor, slowing to a last B flat, A
// and D.
const TuneNote ExitTune[kExitTuneNotes + 1] = {
    {36, R}, {4, R},  // the opening rest
    {4, Fs5}, {4, E5}, {4, D5}, {4, E5},  // bar 1 D
    {4, D5}, {4, Cs5}, {8, B4},  // bar 2 Bm
    {4, Fs5}, {4, E5}, {4, D5}, {2, Fs5}, {2, A5},  // bar 3 D
    {2, B5}, {2, A5}, {2, G5}, {2, Fs5}, {8, E5},  // bar 4 G A
    {4, Fs5}, {4, E5}, {4, D5}, {4, E5},  // bar 5 D
    {2, D5}, {2, Cs5}, {2, B4}, {2, Cs5}, {4, D5}, {4, E5},  // bar 6 Bm Em
    {2, Cs5}, {2, D5}, {2, E5}, {2, Fs5}, {4, G5}, {2, E5}, {2, Cs5},  // bar 7 A7
    {12, D5}, {4, R},  // bar 8 D
    {2, D4}, {2, Fs4}, {2, A4}, {2, D5}, {2, Fs5}, {1, E5}, {1, D5}, {2, A4}, {2, Fs4},  // bar 9 D
    {2, B3}, {2, D4}, {2, Fs4}, {2, B4}, {2, D5}, {2, B4}, {2, Fs4}, {2, D4},  // bar 10 Bm
    {2, G3}, {2, B3}, {2, D4}, {2, G4}, {2, B4}, {2, G4}, {2, D4}, {2, B3},  // bar 11 G
    {2, A3}, {2, Cs4}, {2, E4}, {2, A4}, {1, Cs5}, {1, D5}, {1, E5}, {1, Fs5}, {2, E5}, {2, Cs5},  // bar 12 A
    {2, Fs3}, {2, A3}, {2, Cs4}, {2, Fs4}, {2, A4}, {2, Cs5}, {2, A4}, {2, Fs4},  // bar 13 F#m
    {2, B3}, {2, D4}, {2, Fs4}, {2, B4}, {2, D5}, {2, Fs5}, {2, D5}, {2, B4},  // bar 14 Bm
    {2, E4}, {2, G4}, {2, B4}, {2, E5}, {1, Cs5},  // bar 15 Em A
    {1, B4}, {1, A4}, {1, G4}, {2, E4}, {2, Cs4},
    {2, D4}, {2, Fs4}, {2, A4}, {2, D5}, {2, Fs5}, {2, A5}, {4, R},  // bar 16 D
    {2, B4}, {2, D5}, {2, G5}, {2, B5}, {2, A5}, {2, G5}, {2, Fs5}, {2, G5},  // bar 17 G
    {2, Fs5}, {2, A5}, {2, D6}, {2, A5}, {2, Fs5}, {2, E5}, {2, D5}, {2, E5},  // bar 18 D
    {2, E5}, {2, G5}, {2, B5}, {2, E6}, {2, D6}, {1, B5}, {1, A5}, {2, G5}, {2, E5},  // bar 19 Em
    {2, Cs5}, {2, E5}, {2, A5}, {2, Cs6}, {1, E6}, {1, D6}, {1, Cs6}, {1, B5}, {2, A5}, {2, E5},  // bar 20 A
    {2, D5}, {2, Fs5}, {2, A5}, {2, D6}, {4, Fs6}, {2, E6}, {2, D6},  // bar 21 D
    {2, D6}, {2, B5}, {2, Fs5}, {2, D5}, {1, Cs6}, {1, B5},  // bar 22 Bm A
    {1, A5}, {1, G5}, {1, Fs5}, {1, E5}, {1, D5}, {1, Cs5},
    {2, B5}, {2, A5}, {2, G5}, {2, B5}, {2, A5}, {2, G5}, {2, Fs5}, {2, E5},  // bar 23 G A
    {8, D5}, {4, A4}, {4, R},  // bar 24 D
    {3, Fs5}, {1, G5}, {2, Fs5}, {2, E5}, {2, D5}, {2, E5}, {2, Fs5}, {2, E5},  // bar 25 D
    {2, D5}, {2, E5}, {2, D5}, {2, Cs5}, {8, B4},  // bar 26 Bm
    {3, Fs5}, {1, G5}, {2, Fs5}, {2, E5}, {2, D5}, {2, Fs5}, {2, A5}, {2, D6},  // bar 27 D
    {2, B5}, {2, A5}, {2, G5}, {2, Fs5}, {2, E5}, {2, Fs5}, {2, E5}, {2, D5},  // bar 28 G A
    {3, Fs5}, {1, G5}, {2, Fs5}, {2, E5}, {2, D5}, {2, E5}, {2, Fs5}, {2, E5},  // bar 29 D
    {2, D5}, {2, Cs5}, {2, B4}, {2, Cs5}, {2, D5}, {2, E5}, {2, Fs5}, {2, G5},  // bar 30 Bm Em
    {1, Cs5}, {1, D5}, {1, E5}, {1, Fs5}, {2, G5},  // bar 31 A7
    {2, Fs5}, {2, E5}, {2, D5}, {2, Cs5}, {2, A4},
    {8, D5}, {2, D4}, {2, F4}, {2, A4}, {2, C5},  // bar 32 D
    {2, D5}, {2, F5}, {2, A5}, {2, F5}, {2, D5}, {2, A4}, {1, F4}, {1, G4}, {2, A4},  // bar 33 Dm
    {2, G4}, {2, Bb4}, {2, D5}, {2, G5}, {2, Bb5}, {2, G5}, {2, D5}, {2, Bb4},  // bar 34 Gm
    {2, Bb4}, {2, D5}, {2, F5}, {2, Bb5}, {1, A5}, {1, G5}, {1, F5}, {1, D5}, {2, F5}, {2, D5},  // bar 35 Bb
    {2, A4}, {2, Cs5}, {2, E5}, {2, G5}, {2, E5}, {2, Cs5}, {2, A4}, {2, E4},  // bar 36 A7
    {2, F5}, {2, E5}, {2, D5}, {2, E5}, {2, F5}, {2, E5}, {2, D5}, {2, A4},  // bar 37 Dm
    {2, Bb4}, {2, A4}, {2, G4}, {2, Bb4}, {8, A4},  // bar 38 Gm A
    {1, D5}, {1, E5}, {1, D5}, {1, C5}, {2, Bb4}, {2, A4}, {2, G4}, {2, F4}, {2, E4}, {2, D4},  // bar 39 Dm
    {2, Bb3}, {2, D4}, {2, F4}, {2, Bb4}, {2, A4}, {2, Cs5}, {2, E5}, {2, G5},  // bar 40 Bb A
    {2, F5}, {2, E5}, {2, D5}, {2, Cs5}, {2, D5}, {2, E5}, {2, F5}, {2, E5},  // bar 41 Dm
    {4, D5}, {2, C5}, {2, Bb4}, {4, G4}, {4, R},  // bar 42 Gm
    {8, D4}, {8, F4},  // bar 43 Gm
    {8, Bb4}, {4, R}, {4, Bb4},  // bar 44 Gm
    {8, Bb4}, {8, A4},  // bar 45 Gm A
    {16, A4},  // bar 46 A
    {16, D5},  // bar 47 D
    {0, 0},
};

// Fifteen tones from 300 Hz up to 1700 Hz, 6 ms each.
const std::int16_t Siren[kSirenWords] = {300, 100, 6, 15, 0};

}  // namespace shell
