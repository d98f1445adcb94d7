// The letters and signs beyond ASCII, built for a stroked font from its own glyphs and its
// companions, so that a word in any of the scripts the faces cover is drawn in one face:
//
// - code page 437's letters and signs as they have always been drawn: the plain letter with
//   a mark made of strokes (acute, grave, circumflex, diaeresis, ring, tilde, cedilla), the
//   ligatures æ and Æ, ß, the currency signs and the ordinal indicators;
// - the Greek letters from the Greek companion and the Cyrillic ones from the Cyrillic
//   companions (Hershey drew Cyrillic in one design, the complex one), sized to the font's
//   capitals;
// - every other letter whose canonical decomposition is a letter of the face and marks
//   the face can draw (the seven above, caron, ogonek, double acute, breve, dot above,
//   macron, comma below, dot below, hook above, horn), several marks stacked above or below
//   as Vietnamese writes them (ệ, ầ); Czech ď ľ ť take the caron as a stroke beside the stem;
// - letters without a decomposition built from a plain one: ł Ł ø Ø đ Đ ħ Ħ (a stroke through
//   them), ı (the i without its dot), œ Œ, the Cyrillic і ј ѕ (the Latin letters), є Є (an E
//   turned about), ґ Ґ, the small э (the font has only the capital), the final sigma; and the
//   signs ¡ ¿ « » ° ± · that the settings texts of Western languages use.
//
// The marks take their size from the font's capitals and their weight from its strokes (the
// triplex and gothic faces draw every line two or three times), so an accent looks like part
// of the face it sits on.
#pragma once

#include <optional>
#include <string_view>

#include "graphics/stroke_font.h"

namespace graphics {

// The glyph of a character the font's records do not have (a code point, or a letter and
// its combining marks); nothing for what it cannot draw (box drawing, shades, other
// scripts, marks it has no recipe for).
std::optional<Glyph> BuildLetter(const StrokeFont& font, std::u32string_view character);

// The ASCII letter a letter of code page 437 is built on ('e' for é, 'A' for Æ), or 0.
char PlainTwin(char32_t c);

// Where a Greek letter stands in a Greek face ('a' for alpha, 'C' for Gamma; the micro sign
// is mu), or 0. The final sigma has no place: it is built.
char GreekPlace(char32_t c);

// Where a Cyrillic letter stands in the Cyrillic companions, or nothing (the small э is
// built from its capital, which is where the face has both).
struct CyrillicPlace {
  StrokeFont::Script face;
  char at;
};
std::optional<CyrillicPlace> CyrillicPlaceOf(char32_t c);

}  // namespace graphics
