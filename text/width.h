// How many cells text takes on the 80 x 25 screen, and the cells themselves.
//
// A character takes one cell or two (East Asian wide and fullwidth characters, emoji shown
// as pictures); its marks take none. A byte of a UTF-8 text that is no part of a character
// takes one (it shows as its code page 437 picture). Text of code points below U+0300
// (ASCII, Latin-1, Central European letters) and of code page 437's characters (frames,
// blocks) is measured without the Unicode library and without allocating.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/glyph.h"

namespace text {

// The cells a glyph takes: 1 or 2 for a lead, 0 for a right half.
int Width(Glyph g);
inline bool IsWide(Glyph g) { return Width(g) == 2; }

// UTF-8 text as screen cells: one glyph per cell, a wide glyph followed by its right
// half. A cluster the full table cannot take shows as its first code point.
std::u32string CellsOf(std::string_view utf8);
// The same, appended; false when some cluster found the table full.
bool AppendCells(std::string_view utf8, std::u32string& out);

// The cells UTF-8 text takes.
std::size_t Columns(std::string_view utf8);
// The longest start of the text, in whole characters, that takes at most that many cells.
std::string_view TakeColumns(std::string_view utf8, std::size_t cells);

}  // namespace text
