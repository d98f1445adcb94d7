// The 80 x 25 screen model: a code page 437 byte and an attribute per cell.
// Pure data; nothing here touches a terminal.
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

  void Fill(Cell c) { cells_.fill(c); }
  void FillRect(const Rect& r, Cell c);
  // Copies the cells of r row by row (r clipped to the screen by the caller).
  std::vector<Cell> ReadRect(const Rect& r) const;
  void WriteRect(const Rect& r, const std::vector<Cell>& cells);
  // Moves the rows of r up (lines > 0) or down (lines < 0), filling the rows
  // that come free with blanks in attr. |lines| >= height clears r.
  void ScrollRect(const Rect& r, int lines, std::uint8_t attr);

  // Dumps for tests: the characters as 25 UTF-8 lines (trailing blanks kept),
  // and the attributes as 25 lines of two hex digits per cell.
  std::string Text() const;
  std::string RowText(int row) const;           // one row as UTF-8, 80 characters
  std::string RowBytes(int row) const;          // one row as raw code page 437 bytes
  std::string Attributes() const;

  friend bool operator==(const Screen&, const Screen&) = default;

 private:
  static int Index(int col, int row) { return (row - 1) * kColumns + (col - 1); }
  std::array<Cell, kColumns * kRows> cells_{};
};

}  // namespace console
