// How the picture reaches the terminal: a presenter turns the framebuffer into the
// bytes that show it. The graphics layer writes those bytes; presenters never touch
// the terminal themselves, so tests read their output directly.
#pragma once

#include <string>

#include "console/graphics/framebuffer.h"
#include "console/graphics/graphics.h"

namespace console::graphics {

// What is known about the terminal the picture goes to.
struct TerminalGeometry {
  int cols = 80, rows = 25;
  int cellWidth = 0, cellHeight = 0;  // pixels per cell, 0 when unknown
  bool colour = true;                 // false: a monochrome terminal
  bool brightBackground = true;       // the terminal has the bright backgrounds (SGR 100..107)
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual Method Kind() const = 0;
  // Takes the whole terminal for the picture and shows it.
  virtual std::string Begin(const Framebuffer& fb) = 0;
  // Shows the picture again, sending only what changed where the method allows it.
  virtual std::string Frame(const Framebuffer& fb) = 0;
  // Takes every pixel off the terminal again.
  virtual std::string End() = 0;
};

// Where a pixel picture goes on the terminal: kept at the 4:3 shape of a PC screen,
// as large as fits in usableRows rows of the terminal, centred on whole cells.
struct PictureArea {
  int col = 1, row = 1;          // top-left cell, 1-based
  int cols = 1, rows = 1;        // cells it covers
  int width = 1, height = 1;     // pixels
};
PictureArea FitPicture(const TerminalGeometry& g, int usableRows);

}  // namespace console::graphics
