// How the screen's characters are sent to a terminal whose locale is not UTF-8: each
// character as one byte of the locale's set (charset.h), frames and the few
// other characters the set lacks but the terminal's line-drawing set has (a diamond, a
// degree sign, ...) in that set, switched into and out of as the terminal's description
// says (terminfo smacs / rmacs, the characters by acsc, enacs once at the start). A
// terminal without a description of its own gets its family's: ESC ( 0 / ESC ( B, or on
// the Linux console SO / SI after ESC ) 0. Double frame lines become single ones there.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "console/charset.h"
#include "console/terminal/term_caps.h"
#include "console/terminal/terminfo.h"

namespace console::terminal {

struct TextEncoding {
  // A character sent in the line-drawing set: this bit and the byte to send there.
  static constexpr char32_t kLineDrawing = 0x100;
  std::array<char32_t, 256> glyph{};  // for each code page 437 byte
  std::string smacs, rmacs, enacs;
  // The set, for the characters code page 437 lacks (not owned: the locale's lives as
  // long as the program, and whoever makes an encoding of another keeps it meanwhile).
  const Charset* charset = nullptr;
};

// The line-drawing set's characters (acsc) of a terminal: for each VT100 line-drawing
// character, the byte that draws it, 0 where there is none.
std::array<char, 128> LineDrawingChars(const std::optional<TermInfo>& info, Family family);

std::shared_ptr<const TextEncoding> MakeTextEncoding(const Charset& charset, Family family,
                                                     const std::optional<TermInfo>& info);

}  // namespace console::terminal
