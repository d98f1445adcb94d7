/*
 * Passes ProgramText's questions to the text layer: columns, cutting to columns, upper case and
 * folding go straight to width.h and case.h, while single characters are found by walking a
 * CharacterReader from the start of the text.
 */
#include "text/program_text.h"

#include "text/case.h"
#include "text/characters.h"
#include "text/width.h"

namespace text {

std::size_t ProgramText::Columns(std::string_view s) { return text::Columns(s); }

std::string_view ProgramText::TakeColumns(std::string_view s, std::size_t cells) {
  return text::TakeColumns(s, cells);
}

std::string ProgramText::Upper(std::string_view s) { return text::Upper(s); }

std::string ProgramText::Fold(std::string_view s) { return text::Fold(s); }

std::string_view ProgramText::CharacterAt(std::string_view s, std::size_t n) {
  CharacterReader reader(s);
  Character c;
  // Reads characters from the start up to the nth, so the cost grows with n; a text with n or
  // fewer characters gives the empty view.
  for (std::size_t i = 0; reader.Next(c); ++i)
    if (i == n) return c.bytes;
  return {};
}

Glyph ProgramText::FoldedGlyph(std::string_view character) {
  // Folding one character may give more than one cell; only the first is kept.
  const std::u32string cells = CellsOf(Fold(CharacterAt(character, 0)));
  return cells.empty() ? 0 : cells.front();
}

std::string ProgramText::TextOf(Glyph g) { return Utf8Of(std::u32string_view(&g, 1)); }

}  // namespace text
