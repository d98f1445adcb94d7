// Attribute pairs and colour sets. A pair holds the attribute for colour screens
// and the one for monochrome screens; the console's colour-or-mono choice picks one
// of them at the moment of drawing.
#pragma once

#include <array>
#include <cstdint>

#include "console/console.h"

namespace ui {

struct AttrPair {
  std::uint8_t colour = 0x07;
  std::uint8_t mono = 0x07;
  std::uint8_t Attr() const { return console::ColorOrMono(colour, mono); }
  friend bool operator==(const AttrPair&, const AttrPair&) = default;
};

// 31 pairs in 62 bytes. Pairs with a use here: 0 window text and normal menu item,
// 1 control characters of the memo editor, 2 frame, 3 second frame pair, 4 shadow,
// 20 highlighted menu item, 21 disabled menu item, 22 hot-key character,
// 30 the mouse pointer.
struct ColorSet {
  static constexpr int kBytes = 62;
  static constexpr int kPairs = 31;
  std::array<std::uint8_t, kBytes> bytes{};

  std::uint8_t operator[](int i) const { return bytes[static_cast<std::size_t>(i)]; }
  std::uint8_t& operator[](int i) { return bytes[static_cast<std::size_t>(i)]; }
  AttrPair Pair(int n) const { return {bytes[static_cast<std::size_t>(2 * n)], bytes[static_cast<std::size_t>(2 * n + 1)]}; }
  void SetPair(int n, AttrPair p) {
    bytes[static_cast<std::size_t>(2 * n)] = p.colour;
    bytes[static_cast<std::size_t>(2 * n + 1)] = p.mono;
  }
  friend bool operator==(const ColorSet&, const ColorSet&) = default;
};

inline constexpr int kPairText = 0;
inline constexpr int kPairControl = 1;
inline constexpr int kPairFrame = 2;
inline constexpr int kPairFrame2 = 3;
inline constexpr int kPairShadow = 4;
inline constexpr int kPairSelected = 20;
inline constexpr int kPairDisabled = 21;
inline constexpr int kPairHotKey = 22;
inline constexpr int kPairMousePointer = 30;

// The one colour set TORVA gives its windows (red windows, green highlight).
extern const ColorSet SharedColors;
// The window services' own colour set: grey on black; the base of a pull-down's colours.
extern const ColorSet DefaultColorSet;

}  // namespace ui
