#include "console/screen.h"

#include <algorithm>
#include <cstdio>

#include "console/cp437.h"
#include "console/utf8.h"

namespace console {

void Screen::FillRect(const Rect& r, Cell c) {
  for (int row = std::max(1, r.y1); row <= std::min(kRows, r.y2); ++row)
    for (int col = std::max(1, r.x1); col <= std::min(kColumns, r.x2); ++col) At(col, row) = c;
}

std::vector<Cell> Screen::ReadRect(const Rect& r) const {
  std::vector<Cell> out;
  if (r.x2 < r.x1 || r.y2 < r.y1) return out;
  out.reserve(static_cast<std::size_t>(r.Width()) * r.Height());
  for (int row = r.y1; row <= r.y2; ++row)
    for (int col = r.x1; col <= r.x2; ++col) out.push_back(Inside(col, row) ? At(col, row) : Cell{});
  return out;
}

void Screen::WriteRect(const Rect& r, const std::vector<Cell>& cells) {
  std::size_t i = 0;
  for (int row = r.y1; row <= r.y2; ++row)
    for (int col = r.x1; col <= r.x2; ++col, ++i) {
      if (i >= cells.size()) return;
      if (Inside(col, row)) At(col, row) = cells[i];
    }
}

void Screen::ScrollRect(const Rect& r, int lines, std::uint8_t attr) {
  Rect c{std::max(1, r.x1), std::max(1, r.y1), std::min(kColumns, r.x2), std::min(kRows, r.y2)};
  if (c.x2 < c.x1 || c.y2 < c.y1 || lines == 0) return;
  const int h = c.Height();
  const Cell blank{' ', attr};
  if (lines >= h || -lines >= h) {
    FillRect(c, blank);
    return;
  }
  if (lines > 0) {
    for (int row = c.y1; row <= c.y2 - lines; ++row)
      for (int col = c.x1; col <= c.x2; ++col) At(col, row) = At(col, row + lines);
    FillRect({c.x1, c.y2 - lines + 1, c.x2, c.y2}, blank);
  } else {
    const int n = -lines;
    for (int row = c.y2; row >= c.y1 + n; --row)
      for (int col = c.x1; col <= c.x2; ++col) At(col, row) = At(col, row - n);
    FillRect({c.x1, c.y1, c.x2, c.y1 + n - 1}, blank);
  }
}

std::string Screen::RowText(int row) const {
  std::string s;
  for (int col = 1; col <= kColumns; ++col) AppendUtf8(s, Cp437ToUnicode(At(col, row).ch));
  return s;
}

std::string Screen::RowBytes(int row) const {
  std::string s;
  for (int col = 1; col <= kColumns; ++col) s += static_cast<char>(At(col, row).ch);
  return s;
}

std::string Screen::Text() const {
  std::string s;
  for (int row = 1; row <= kRows; ++row) {
    s += RowText(row);
    s += '\n';
  }
  return s;
}

std::string Screen::Attributes() const {
  std::string s;
  char buf[3];
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      std::snprintf(buf, sizeof buf, "%02X", At(col, row).attr);
      s += buf;
    }
    s += '\n';
  }
  return s;
}

}  // namespace console
