// The 80 x 25 screen model: a glyph and an attribute per cell. Pure data; nothing here
// touches a terminal.
//
// A wide glyph (an East Asian character, an emoji) takes two cells: the glyph, then its
// right half (text/glyph.h). The writers below keep the pairs whole: a right half always
// follows its own glyph, and writing over either half of a pair leaves the other half a
// blank in its own attribute (as a terminal erases a wide character of which one half is
// written). A wide glyph that would cross column 80 is written as a blank. At() gives
// the raw cells: a write through it is for code page 437 cells, and a pair it breaks
// shows as blanks.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/types.h"

namespace console {

class Screen {
 public:
  Screen() { Fill(Cell{' ', 0x07}); }

  const Cell& At(int col, int row) const { return cells_[Index(col, row)]; }
  Cell& At(int col, int row) { return cells_[Index(col, row)]; }
  static bool Inside(int col, int row) { return col >= 1 && col <= kColumns && row >= 1 && row <= kRows; }

  // Writes one character, keeping the pairs whole; a wide glyph takes col and col + 1.
  // Outside the screen nothing is written; a right half alone is written as a blank.
  void Put(int col, int row, text::Glyph glyph, std::uint8_t attr) {
    if (!Inside(col, row)) return;
    Cell& c = At(col, row);
    // A code page 437 character over one: no pair to mind (the commonest write by far).
    if ((glyph | c.ch) < 0x100) {
      c = Cell{glyph, attr};
      return;
    }
    PutAnyGlyph(col, row, glyph, attr);
  }

  void Fill(Cell c) { cells_.fill(c); }
  // (c a character of one cell; a wide glyph fills as blanks)
  void FillRect(const Rect& r, Cell c);
  // Copies the cells of r row by row (r clipped to the screen by the caller).
  std::vector<Cell> ReadRect(const Rect& r) const;
  // Puts back cells ReadRect gave. A pair that the rectangle's edge cuts is made whole
  // again where the cell outside is still the blank the cut left (a window closing over
  // wide text), and is a blank where something else stands there now.
  void WriteRect(const Rect& r, const std::vector<Cell>& cells);
  // Moves the rows of r up (lines > 0) or down (lines < 0), filling the rows
  // that come free with blanks in attr. |lines| >= height clears r.
  void ScrollRect(const Rect& r, int lines, std::uint8_t attr);

  // Dumps for tests: the characters as 25 UTF-8 lines (trailing blanks kept; a wide
  // character once, its right half as nothing), and the attributes as 25 lines of two
  // hex digits per cell.
  std::string Text() const;
  std::string RowText(int row) const;           // one row as UTF-8
  std::string RowBytes(int row) const;          // one row as raw code page 437 bytes (? for other glyphs)
  std::string Attributes() const;

  friend bool operator==(const Screen&, const Screen&) = default;

 private:
  static int Index(int col, int row) { return (row - 1) * kColumns + (col - 1); }
  // Where a write ended next to cells it left alone: the cells left and right of the
  // boundary after column `left` (0: the screen's left edge; kColumns: its right edge)
  // are made a whole pair, or blanks. The side that was written keeps its glyph; with
  // revive, the other side's blank that a cut left becomes its partner again.
  void MendEdge(int left, int row, bool writtenLeft, bool revive) {
    // Nothing to mend unless a glyph past code page 437 stands on either side.
    const text::Glyph l = left >= 1 ? At(left, row).ch : 0, r = left < kColumns ? At(left + 1, row).ch : 0;
    if ((l | r) >= 0x100) MendPair(left, row, writtenLeft, revive);
  }
  void MendPair(int left, int row, bool writtenLeft, bool revive);
  void PutAnyGlyph(int col, int row, text::Glyph glyph, std::uint8_t attr);
  std::array<Cell, kColumns * kRows> cells_{};
};

}  // namespace console
