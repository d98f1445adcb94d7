#include "text/program_text.h"

#include "text/case.h"
#include "text/characters.h"
#include "text/cp437.h"
#include "text/width.h"

namespace text {

std::string Cp437ProgramText::Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(UpCase(static_cast<std::uint8_t>(c)));
  return out;
}

std::string Cp437ProgramText::Fold(std::string_view s) { return Upper(s); }

Glyph Cp437ProgramText::FoldedGlyph(std::string_view character) {
  return character.empty() ? 0 : UpCase(static_cast<std::uint8_t>(character.front()));
}

std::string Cp437ProgramText::TextOf(Glyph g) {
  return IsCp437(g) ? std::string(1, static_cast<char>(g)) : std::string();
}

std::size_t Utf8ProgramText::Columns(std::string_view s) { return text::Columns(s); }

std::string_view Utf8ProgramText::TakeColumns(std::string_view s, std::size_t cells) {
  return text::TakeColumns(s, cells);
}

std::string Utf8ProgramText::Upper(std::string_view s) { return text::Upper(s); }

std::string Utf8ProgramText::Fold(std::string_view s) { return text::Fold(s); }

std::string_view Utf8ProgramText::CharacterAt(std::string_view s, std::size_t n) {
  CharacterReader reader(s);
  Character c;
  for (std::size_t i = 0; reader.Next(c); ++i)
    if (i == n) return c.bytes;
  return {};
}

Glyph Utf8ProgramText::FoldedGlyph(std::string_view character) {
  const std::u32string cells = CellsOf(Fold(CharacterAt(character, 0)));
  return cells.empty() ? 0 : cells.front();
}

std::string Utf8ProgramText::TextOf(Glyph g) { return Utf8Of(std::u32string_view(&g, 1)); }

}  // namespace text
