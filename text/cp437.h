// Code page 437 <-> Unicode (and UTF-8, whose decoder and encoder are utf8.h's).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace text {

// The glyph a cell shows for a byte (control codes show their PC glyphs: 1 is a smiling face).
char32_t Cp437ToUnicode(std::uint8_t b);
// The byte for a typed or stored Unicode character, if code page 437 has it.
// Control characters map to themselves.
std::optional<std::uint8_t> UnicodeToCp437(char32_t c);

// Every byte as its glyph, encoded in UTF-8.
std::string Cp437ToUtf8(std::string_view bytes);
// Text as plain output: bytes below 32 and 127 stay themselves, the rest become glyphs.
std::string Cp437TextToUtf8(std::string_view bytes);
// UTF-8 text with its control characters (C0 and DEL) as their code page 437 pictures
// (ESC is "←"), the way a screen cell shows them; every other byte as it is.
std::string WithControlPictures(std::string_view utf8);
// UTF-8 text to code page 437; characters code page 437 lacks are dropped.
std::string Utf8ToCp437(std::string_view utf8);

// The console's upper-case rule: a..z, and the national letters that have a
// capital in code page 437.
std::uint8_t UpCase(std::uint8_t b);

}  // namespace text
