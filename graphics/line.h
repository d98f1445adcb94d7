// The pixels of a straight line, both ends included, in the order they are drawn
// (Bresenham's walk). Every stroke goes through here, on the picture and on a
// presenter's grid alike, so a text drawn again at a grid the size of the picture
// falls on exactly its own pixels.
#pragma once

#include <cstdlib>

namespace graphics {

template <typename PlotFn>
void ForEachLinePoint(int x0, int y0, int x1, int y1, PlotFn&& plot) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x0, y0);
    if (x0 == x1 && y0 == y1) return;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace graphics
