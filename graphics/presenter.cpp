/*
 * Places a pixel picture on the terminal and gives the text style that pixel presenters draw with.
 */
#include "graphics/presenter.h"

#include <algorithm>
#include <cstdint>

namespace graphics {

PictureArea FitPicture(const TerminalGeometry& g, int usableRows, int maxWidth, int maxHeight) {
  PictureArea a;
  const std::int64_t cw = g.cellWidth > 0 ? g.cellWidth : 1, ch = g.cellHeight > 0 ? g.cellHeight : 2;
  const int cols = std::max(1, g.cols);
  usableRows = std::max(1, usableRows);
  const std::int64_t availW = std::min<std::int64_t>(cols * cw, std::max(1, maxWidth));
  const std::int64_t availH = std::min<std::int64_t>(usableRows * ch, std::max(1, maxHeight));
  // Example: 80 columns of 10 pixels and 24 rows of 20 pixels give room of 800 by 480. That is 640
  // wide at 4:3, so the picture is 640 x 480 over 64 x 24 cells, starting at column 9.
  const std::int64_t w = std::max<std::int64_t>(1, std::min(availW, availH * 4 / 3));
  a.width = static_cast<int>(w);
  a.height = static_cast<int>(std::max<std::int64_t>(1, w * 3 / 4));
  a.cols = static_cast<int>(std::min<std::int64_t>(cols, (a.width + cw - 1) / cw));
  a.rows = static_cast<int>(std::min<std::int64_t>(usableRows, (a.height + ch - 1) / ch));
  a.col = 1 + (cols - a.cols) / 2;
  a.row = 1 + (usableRows - a.rows) / 2;
  return a;
}

OverlayStyle PixelTextStyle() {
  return OverlayStyle{.minCapPx = 10, .minUnitX = 0.4, .thickness = 1, .gap = 1, .quiet = 2, .otherColour = 15};
}

}  // namespace graphics
