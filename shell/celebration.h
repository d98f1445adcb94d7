// The correct-answer celebration: the settings' word for a right answer in a large
// stroked serif font, flashing in a new random colour on every pass, the continue
// prompt in a smaller sans-serif font below it, dots that come and go at random
// places, and the celebration tune in the background, until a key is pressed.
#pragma once

#include <cstdint>
#include <random>
#include <string_view>

#include "files/settings.h"

namespace shell {

// Enters graphics mode with the detected driver and mode, or writes
// "Graphics Error: " and the graphics layer's message, then "Progam Aborted", and ends
// the program with exit code 1.
void EnterGraphicsMode();

// Runs the celebration with the settings' correctWord and continuePrompt. Returns in
// text mode, with the cursor hidden and the text background 0, once a key is waiting;
// the key is left for the caller. The text screen is the caller's to redraw.
void Celebrate(const files::StudySettings& settings);

// The values the celebration keeps while it runs (overwritten by each one).
struct CelebrationValues {
  int graphDriver = 0, graphMode = 0;
  int lastGraphicsResult = 0;
  int maxX = 0, maxY = 0;
  int centreX = 0, centreY = 0;
  long passes = 0;  // passes of the loop (for the figures of a run)
};
const CelebrationValues& LastCelebration();

// One pass of the celebration's loop over the current graphics screen: a new colour
// for the words, both texts drawn again, one dot set or cleared. Kept apart from the
// waiting so that tests can run passes with a fixed seed.
class CelebrationPass {
 public:
  CelebrationPass(std::string_view correctWord, std::string_view continuePrompt, std::uint32_t seed);
  // wait: the 1 ms pause between choosing the colour and drawing.
  void Run(bool wait);
  // A number from 0 to n - 1 (0 when n < 1).
  int Random(int n);

 private:
  std::string_view word_, prompt_;
  int maxX_, maxY_, maxColour_, centreX_, centreY_;
  std::mt19937 rng_;
};

}  // namespace shell
