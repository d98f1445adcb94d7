// The glyph: what one screen cell, one typed character key and one unit of the editor's
// text hold. A number below 2^24:
//
//   0x000000-0x0000FF  the code page 437 character of that byte (the frames, shades and the
//                      face are drawn with these; ASCII and the control bytes as themselves)
//   0x200000 + cp      a Unicode character cp that code page 437 lacks
//   0x400000 + n       grapheme cluster n of the cluster table (clusters.h): two or more
//                      code points shown as one character (a letter with its marks, an
//                      emoji sequence, a flag)
//   0x600000 + b       byte b of a UTF-8 text that is no part of a character (kept as found,
//                      shown as b's code page 437 picture)
//   0x800000 | lead    the right half of the wide glyph lead (a cell that shows nothing of
//                      its own)
//
// Every character has one form: one that code page 437 has is always its byte, so text in
// Western letters gives exactly the cells and bytes it gave before Unicode. The tags start
// above 0xFFFF, so a glyph is never taken for a DOS key word (character or scan code).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

using Glyph = char32_t;

inline constexpr Glyph kUnicodeTag = 0x200000;
inline constexpr Glyph kClusterTag = 0x400000;
inline constexpr Glyph kRawByteTag = 0x600000;
inline constexpr Glyph kRightHalfBit = 0x800000;
inline constexpr Glyph kGlyphLimit = 0x1000000;

constexpr bool IsCp437(Glyph g) { return g < 0x100; }
constexpr bool IsRightHalf(Glyph g) { return (g & kRightHalfBit) != 0 && g < kGlyphLimit; }
constexpr bool IsUnicode(Glyph g) { return g >= kUnicodeTag && g < kUnicodeTag + 0x110000; }
constexpr bool IsCluster(Glyph g) { return g >= kClusterTag && g < kRawByteTag; }
constexpr bool IsRawByte(Glyph g) { return g >= kRawByteTag && g < kRawByteTag + 0x100; }

constexpr Glyph RawByteGlyph(std::uint8_t b) { return kRawByteTag + b; }
constexpr std::uint8_t RawByteOf(Glyph g) { return static_cast<std::uint8_t>(g - kRawByteTag); }
// The right half of a wide glyph, and the glyph a right half belongs to.
constexpr Glyph RightHalf(Glyph lead) { return lead | kRightHalfBit; }
constexpr Glyph LeadOf(Glyph half) { return half & ~kRightHalfBit; }

// The glyph of a Unicode character: its code page 437 byte when it has one (a control
// character is its own byte; U+263A, the picture of byte 1, is not), else the tagged code
// point. No scalar value (a surrogate, past U+10FFFF) gives U+FFFD's glyph.
Glyph GlyphOf(char32_t c);

// The character a glyph stands for: a code page 437 byte's (the control bytes as
// themselves), a Unicode glyph's code point, a cluster's first code point, the code page
// 437 picture of a raw byte; 0 for a right half.
char32_t CodePointOf(Glyph g);

// Appends a glyph as UTF-8 text: its character (a cluster as its exact bytes, a raw byte
// as that byte itself); a right half appends nothing.
void AppendGlyph(std::string& out, Glyph g);
std::string Utf8Of(std::u32string_view glyphs);

}  // namespace text
