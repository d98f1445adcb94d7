// The texts inside the programs: settings texts, topic names, question lines, typed lines,
// file names, messages. Each is UTF-8, whatever encoding its file has (a code page 437
// file is decoded on reading): a character is a grapheme cluster (a letter with its marks
// is one), taking one or two cells (width.h); case is Unicode's simple mapping (case.h).
// Every place that measures such a text in screen columns, cuts it to columns, finds its
// characters, upper-cases it or compares it regardless of case asks ProgramText.
//
// Centring needs no rule of its own: a text is centred by its Columns, each screen with its
// own rounding (console::CenteredColumn, a frame's title).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/glyph.h"

namespace text {

struct ProgramText {
  static std::size_t Columns(std::string_view s);
  // The longest start of s, in whole characters, that takes at most that many cells.
  static std::string_view TakeColumns(std::string_view s, std::size_t cells);
  static std::string Upper(std::string_view s);
  // The form two texts that differ only in case share.
  static std::string Fold(std::string_view s);
  // Character n (from 0) of s, as its bytes within s; empty when s has no more.
  static std::string_view CharacterAt(std::string_view s, std::size_t n);
  // The first character of a text as a glyph, folded: what a typed key and a menu's hot
  // key are matched by, whatever their case. 0 for an empty text.
  static Glyph FoldedGlyph(std::string_view character);
  // The text of one glyph, as a typed key gives it (a right half gives nothing).
  static std::string TextOf(Glyph g);
};

}  // namespace text
