// The correct-answer celebration: the settings' word for a right answer in a large
// stroked serif font (in bitmaps for the scripts it has no letters of), flashing in a new random colour on every pass, the continue
// prompt in a smaller sans-serif font below it, dots that come and go at random
// places, and the celebration tune in the background, until a key is pressed.
#pragma once

#include <cstdint>
#include <random>
#include <string>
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
// The same with the two texts given in UTF-8.
void CelebrateTexts(std::string_view correctWord, std::string_view continuePrompt);

// The values the celebration keeps while it runs (overwritten by each one).
struct CelebrationValues {
  int graphDriver = 0, graphMode = 0;
  int lastGraphicsResult = 0;
  int maxX = 0, maxY = 0;
  int centreX = 0, centreY = 0;
  // For the figures of a run, and to draw it again:
  std::uint32_t seed = 0;  // the generator's seed
  long passes = 0;         // passes of the loop
  long frames = 0;         // times the loop drew and waited for the next frame
};
const CelebrationValues& LastCelebration();

// The celebration's loop over the current graphics screen, pass by pass: each pass a
// new colour for the words, both texts drawn again, one dot set or cleared. Kept apart
// from the waiting so that tests can run passes with a fixed seed.
class CelebrationPass {
 public:
  // The texts in UTF-8.
  CelebrationPass(std::string_view correctWord, std::string_view continuePrompt, std::uint32_t seed);
  // passes passes, as one frame shows them: only the last one's texts can be seen (each
  // pass draws them over the one before in its own colour), so the texts are drawn once,
  // in the last pass's colour; every pass's colour is drawn all the same and every dot
  // set or cleared in turn. The picture is the one the passes one by one would leave.
  void Run(int passes = 1);
  // A number from 0 to n - 1 (0 when n < 1).
  int Random(int n);

 private:
  void Dot();
  std::string word_, prompt_;
  int maxX_, maxY_, maxColour_, centreX_, centreY_;
  std::mt19937 rng_;
};

// How fast the passes go: as fast as the loop of the original went on the machines it
// was made for, and as the dots have always piled up here. The loop does the passes that
// fell due once a frame (25 a second), not one at a time.
inline constexpr int kPassesPerSecond = 750;

}  // namespace shell
