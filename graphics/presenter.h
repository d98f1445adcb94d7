// How the picture reaches the terminal: a presenter turns the scene (the framebuffer and
// the texts written on it) into the bytes that show it, appending them to a string the
// graphics layer writes. Presenters never touch the terminal themselves, so tests read
// their output directly.
#pragma once

#include <string>

#include "graphics/detect.h"
#include "graphics/graphics.h"
#include "graphics/grid_picture.h"

namespace graphics {

class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual Method Kind() const = 0;
  // Takes the whole terminal for the picture and shows all of it: the text cursor
  // hidden, everything the terminal showed before covered.
  virtual void Begin(const Scene& scene, std::string& out) = 0;
  // Shows the picture again, sending only what changed where the method allows it.
  virtual void Frame(const Scene& scene, std::string& out) = 0;
  // Takes every pixel off the terminal again.
  virtual void End(std::string& out) = 0;
};

// Where a pixel picture goes on the terminal: kept at the 4:3 shape of a PC screen,
// as large as fits in usableRows rows of the terminal (and in maxWidth x maxHeight
// pixels), centred on whole cells.
struct PictureArea {
  int col = 1, row = 1;          // top-left cell, 1-based
  int cols = 1, rows = 1;        // cells it covers
  int width = 1, height = 1;     // pixels
};
PictureArea FitPicture(const TerminalGeometry& g, int usableRows, int maxWidth = 1 << 20, int maxHeight = 1 << 20);

// How the texts are drawn again at the pixels of a terminal (sixel, kitty): strokes at
// least a pixel wide, capitals at least 10 pixels tall, and the texts smaller than the
// largest in steady white, legible in every frame (the largest takes a new colour every
// frame, dark ones too, which thin strokes of its colour would vanish in).
OverlayStyle PixelTextStyle();

}  // namespace graphics
