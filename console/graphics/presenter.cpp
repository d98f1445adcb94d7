#include "console/graphics/presenter.h"

#include <algorithm>

namespace console::graphics {

PictureArea FitPicture(const TerminalGeometry& g, int usableRows) {
  PictureArea a;
  const int cw = g.cellWidth > 0 ? g.cellWidth : 1, ch = g.cellHeight > 0 ? g.cellHeight : 2;
  const int availW = std::max(1, g.cols) * cw, availH = std::max(1, usableRows) * ch;
  a.width = std::min(availW, availH * 4 / 3);
  a.height = std::max(1, a.width * 3 / 4);
  a.width = std::max(1, a.width);
  a.cols = std::min(g.cols, (a.width + cw - 1) / cw);
  a.rows = std::min(usableRows, (a.height + ch - 1) / ch);
  a.col = 1 + (std::max(1, g.cols) - a.cols) / 2;
  a.row = 1 + (std::max(1, usableRows) - a.rows) / 2;
  return a;
}

}  // namespace console::graphics
