// What the terminal draws text with (its "pen": colours and the bold, underline, blink and
// reverse flags), the pen each attribute byte stands for in each colour mode, and the
// shortest SGR sequence from one pen to another.
#pragma once

#include <cstdint>
#include <string>

#include "console/terminal/term_caps.h"

namespace console::terminal {

struct Pen {
  // A colour: kDefault (the terminal's own), 0..15 the terminal's palette in ANSI order
  // (8..15 bright), or kPc + n for DOS colour n as exact 24-bit RGB.
  static constexpr std::int16_t kDefault = -1;
  static constexpr std::int16_t kPc = 16;
  std::int16_t fg = kDefault, bg = kDefault;
  bool bold = false, underline = false, blink = false, reverse = false;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// Monochrome display rules: black on black shows nothing, black on white is reverse,
// blue on black is underlined.
inline bool MonoInvisible(std::uint8_t attr) { return (attr & 0x07) == 0 && (attr & 0x70) == 0; }
inline bool MonoReverse(std::uint8_t attr) { return (attr & 0x70) == 0x70 && (attr & 0x07) == 0; }
inline bool MonoUnderline(std::uint8_t attr) { return (attr & 0x07) == 1 && (attr & 0x70) == 0; }

// The pen of DOS colours fg and bg (0..15; outside that the terminal's own colour) in a
// colour mode with colours (Mono gives the plain pen). A background of 8..15 is sent
// as 100-107: only for terminals that have them.
Pen PenOfColours(int fg, int bg, ColourMode mode);

// The pen for an attribute byte. terminalColours: light grey text stands for the
// terminal's own foreground and a black background for its own background (a program
// that sets no colours).
Pen PenOf(std::uint8_t attr, ColourMode mode, bool terminalColours);

// Appends the SGR sequence that changes the pen from `from` (nullptr: unknown) to `to`;
// nothing when they are equal. Only what differs is sent; the pen is reset first when a
// flag must be removed or the pen is unknown, or when that is shorter (back to the
// terminal's own colours).
void AppendPenChange(const Pen* from, const Pen& to, std::string& out);

}  // namespace console::terminal
