// Basic types of the text console: key words, cells, attributes, rectangles.
#pragma once

#include <cstdint>

#include "text/glyph.h"

namespace console {

constexpr int kColumns = 80;
constexpr int kRows = 25;

// A key as the keyboard delivers it. Below 0x10000 a DOS key word: the code page 437
// character in the low byte, or 0 in the low byte and the PC scan code in the high byte
// for an extended key. A typed character code page 437 lacks is its glyph (text/glyph.h),
// which is always above 0xFFFF. Read a key through the helpers below, never by masking
// its low byte: the glyph of Cyrillic "М" (U+041C) ends in 0x1C, Ctrl-\'s byte.
using KeyWord = std::uint32_t;

// Extended keys, by their PC scan codes.
namespace key {
constexpr KeyWord kF1 = 0x3B00, kF2 = 0x3C00, kF3 = 0x3D00, kF4 = 0x3E00, kF5 = 0x3F00,
                  kF6 = 0x4000, kF7 = 0x4100, kF8 = 0x4200, kF9 = 0x4300, kF10 = 0x4400;
constexpr KeyWord kHome = 0x4700, kUp = 0x4800, kPgUp = 0x4900, kLeft = 0x4B00, kRight = 0x4D00,
                  kEnd = 0x4F00, kDown = 0x5000, kPgDn = 0x5100, kIns = 0x5200, kDel = 0x5300;
constexpr KeyWord kCtrlLeft = 0x7300, kCtrlRight = 0x7400, kCtrlEnd = 0x7500, kCtrlPgDn = 0x7600,
                  kCtrlHome = 0x7700, kCtrlPgUp = 0x8400;
// Ctrl-Up / Ctrl-Down as the enhanced keyboard reports them.
constexpr KeyWord kCtrlUp = 0x8D00, kCtrlDown = 0x9100;
constexpr KeyWord kEsc = 27, kEnter = 13, kBackspace = 8, kTab = 9;
// As the PC keyboard gives them; a terminal sends neither (Ctrl-Backspace comes as Backspace).
constexpr KeyWord kCtrlBreak = 0x0000, kCtrlBackspace = 127;
// Mouse buttons read as keys: the largest combination held, on release.
constexpr KeyWord kMouseAll = 0xE900, kMouseRightMiddle = 0xEA00, kMouseLeftMiddle = 0xEB00,
                  kMouseMiddle = 0xEC00, kMouseLeftRight = 0xED00, kMouseRight = 0xEE00,
                  kMouseLeft = 0xEF00;
}  // namespace key

constexpr KeyWord CtrlKey(char letter) { return static_cast<KeyWord>(letter & 0x1F); }

// An extended key (a function key, an arrow, Alt with a key, a mouse button code).
constexpr bool IsExtendedKey(KeyWord k) { return k < 0x10000 && (k & 0xFF) == 0; }
// The scan code of an extended key; 0 for any other key.
constexpr std::uint8_t ScanCode(KeyWord k) { return IsExtendedKey(k) ? static_cast<std::uint8_t>(k >> 8) : 0; }
// The glyph a character key types: its code page 437 byte (control keys as their bytes),
// or the glyph of a character code page 437 lacks; 0 for an extended key.
constexpr text::Glyph KeyGlyph(KeyWord k) { return k < 0x10000 ? (k & 0xFF) : k; }
// The code page 437 byte of a character key; 0 for an extended key and for a character
// code page 437 lacks (the readers that keep to code page 437 pass those over).
constexpr std::uint8_t KeyCp437(KeyWord k) { return k < 0x10000 ? static_cast<std::uint8_t>(k & 0xFF) : 0; }
// The key that types a glyph (a character's, never a right half).
constexpr KeyWord GlyphKey(text::Glyph g) { return static_cast<KeyWord>(g); }

// One screen cell: a glyph (text/glyph.h: a code page 437 character below 256, a
// character code page 437 lacks, a cluster, or the right half of the wide glyph in the
// cell before) and its attribute byte (low four bits foreground, bits 4..6 background,
// bit 7 blink). Four bytes with no padding, so rows compare with memcmp.
struct Cell {
  char32_t ch : 24 = U' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(sizeof(Cell) == 4);

constexpr std::uint8_t MakeAttr(int fg, int bg, bool blink = false) {
  return static_cast<std::uint8_t>((fg & 0x0F) | ((bg & 0x07) << 4) | (blink ? 0x80 : 0));
}

// A rectangle of cells, 1-based, inclusive on both ends.
struct Rect {
  int x1 = 1, y1 = 1, x2 = kColumns, y2 = kRows;
  int Width() const { return x2 - x1 + 1; }
  int Height() const { return y2 - y1 + 1; }
  bool Contains(int col, int row) const { return col >= x1 && col <= x2 && row >= y1 && row <= y2; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

enum class CursorShape : std::uint8_t { Normal = 0, Large = 1, Block = 2, Hidden = 3 };

}  // namespace console
