// The PC's sixteen colours, as DOS numbers them (1 blue, 4 red, 6 brown, 8..15 the
// bright ones): their exact RGB and their place in a terminal's ANSI palette. One table
// for every writer of colours: the text screen's pens and the pictures' presenters.
#pragma once

#include <array>
#include <cstdint>

namespace console::terminal {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr std::array<Rgb, 16> kPcPalette{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// DOS colour n (0..15) in ANSI order (0 black, 1 red, ... 7 white, 8..15 bright):
// blue and red, cyan and brown change places.
constexpr int AnsiOfDos(int n) {
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[n & 7] + (n & 8);
}

}  // namespace console::terminal
