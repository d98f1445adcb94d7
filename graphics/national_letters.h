// The letters of code page 437 beyond ASCII, built for a stroked font from its own
// glyphs: the plain letter with a mark made of strokes (acute, grave, circumflex,
// diaeresis, ring, tilde, cedilla), the ligatures æ and Æ, ß, the currency signs and
// the ordinal indicators. The marks take their size from the font's capitals and their
// weight from its strokes (the triplex and gothic faces draw every line two or three
// times), so an accent looks like part of the face it sits on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "graphics/stroke_font.h"

namespace console::graphics {

// The glyph of a code page 437 byte from 128 up that the font has no glyph for, built
// from its printable ASCII glyphs; nothing for bytes that are not letters or signs the
// settings texts may hold (box drawing, shades, arithmetic).
std::optional<Glyph> ComposeNationalLetter(const StrokeFont& font, std::uint8_t ch);

// The ASCII letter a composed letter is built on ('e' for é, 'A' for Æ), or 0.
char PlainTwin(std::uint8_t ch);

// The Greek letters of code page 437 (alpha, Gamma, pi, Sigma, sigma, mu, tau, Phi,
// Theta, Omega, delta, phi, epsilon), taken from a Greek face and sized to the font's
// capitals; nothing for other bytes.
std::optional<Glyph> GreekLetter(const StrokeFont& font, const StrokeFont& greek, std::uint8_t ch);
// Where a Greek letter of code page 437 stands in a Greek face ('a' for alpha), or 0.
char GreekPlace(std::uint8_t ch);

}  // namespace console::graphics
