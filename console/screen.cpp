#include "console/screen.h"

#include <algorithm>
#include <cstdio>

#include "console/cp437.h"
#include "console/utf8.h"
#include "text/width.h"

namespace console {

void Screen::MendPair(int left, int row, bool writtenLeft, bool revive) {
  Cell* l = left >= 1 ? &At(left, row) : nullptr;
  Cell* r = left < kColumns ? &At(left + 1, row) : nullptr;
  // A right half whose own glyph is not before it.
  if (r && text::IsRightHalf(r->ch) && !(l && l->ch == text::LeadOf(r->ch))) {
    if (!writtenLeft && revive && l && l->ch == U' ' && l->attr == r->attr) {
      l->ch = text::LeadOf(r->ch);
    } else {
      r->ch = U' ';
    }
  }
  // A wide glyph whose right half is not after it (code page 437 cells are never wide).
  if (l && l->ch >= 0x100 && !text::IsRightHalf(l->ch) && !(r && r->ch == text::RightHalf(l->ch)) &&
      text::IsWide(l->ch)) {
    if (writtenLeft && revive && r && r->ch == U' ' && r->attr == l->attr) {
      r->ch = text::RightHalf(l->ch);
    } else {
      l->ch = U' ';
    }
  }
}

void Screen::PutAnyGlyph(int col, int row, text::Glyph glyph, std::uint8_t attr) {
  bool wide = false;
  if (glyph >= 0x100) {
    if (text::IsRightHalf(glyph) || glyph >= text::kGlyphLimit) {
      glyph = U' ';
    } else if (text::IsWide(glyph)) {
      wide = col < kColumns;
      if (!wide) glyph = U' ';
    }
  }
  At(col, row) = Cell{glyph, attr};
  if (wide) At(col + 1, row) = Cell{text::RightHalf(glyph), attr};
  MendEdge(col - 1, row, false, false);
  MendEdge(wide ? col + 1 : col, row, true, false);
}

void Screen::FillRect(const Rect& r, Cell c) {
  if (c.ch >= 0x100 && (text::IsRightHalf(c.ch) || c.ch >= text::kGlyphLimit || text::IsWide(c.ch))) c.ch = U' ';
  const int x1 = std::max(1, r.x1), x2 = std::min(kColumns, r.x2);
  if (x2 < x1) return;
  for (int row = std::max(1, r.y1); row <= std::min(kRows, r.y2); ++row) {
    for (int col = x1; col <= x2; ++col) At(col, row) = c;
    MendEdge(x1 - 1, row, false, false);
    MendEdge(x2, row, true, false);
  }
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
  for (int row = r.y1; row <= r.y2 && i < cells.size(); ++row)
    for (int col = r.x1; col <= r.x2 && i < cells.size(); ++col, ++i)
      if (Inside(col, row)) At(col, row) = cells[i];
  const int x1 = std::max(1, r.x1), x2 = std::min(kColumns, r.x2);
  if (x2 < x1) return;
  for (int row = std::max(1, r.y1); row <= std::min(kRows, r.y2); ++row) {
    MendEdge(x1 - 1, row, false, true);
    MendEdge(x2, row, true, true);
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
  // Rows moved past the cells beside the rectangle: a pair cut by its edges is blanked.
  for (int row = c.y1; row <= c.y2; ++row) {
    MendEdge(c.x1 - 1, row, false, false);
    MendEdge(c.x2, row, true, false);
  }
}

std::string Screen::RowText(int row) const {
  std::string s;
  for (int col = 1; col <= kColumns; ++col) {
    const text::Glyph g = At(col, row).ch;
    if (g < 0x100) {
      AppendUtf8(s, Cp437ToUnicode(static_cast<std::uint8_t>(g)));
    } else if (text::IsRawByte(g)) {
      AppendUtf8(s, Cp437ToUnicode(text::RawByteOf(g)));  // shown as its picture
    } else {
      text::AppendGlyph(s, g);  // a right half appends nothing
    }
  }
  return s;
}

std::string Screen::RowBytes(int row) const {
  std::string s;
  for (int col = 1; col <= kColumns; ++col) {
    const text::Glyph g = At(col, row).ch;
    s += g < 0x100 ? static_cast<char>(g) : '?';
  }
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
      std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(At(col, row).attr));
      s += buf;
    }
    s += '\n';
  }
  return s;
}

}  // namespace console
