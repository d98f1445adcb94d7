// A rectangle of the picture as a PNG image with a palette: the colours it uses and no
// others (so 2 colours take 1 bit a pixel, up to 16 take 4), and, where asked, one more
// entry that is fully transparent for the pixels left as they are (a terminal blends
// the image over what it shows there). A mostly black or mostly unchanged rectangle
// packs far smaller than as 24-bit pixels. Compressed with zlib (zlib_deflate.h): empty
// when zlib cannot be loaded.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "graphics/framebuffer.h"

namespace graphics {

// The pixel value that stands for "left as it is" in PalettePng's input.
inline constexpr std::uint8_t kKeepPixel = 0xFF;

// The w x h block at (x, y) of pixels (colour numbers 0..15 of palette, a row stride
// wide; kKeepPixel where the pixel is to be transparent).
std::string PalettePng(const std::uint8_t* pixels, int stride, int x, int y, int w, int h,
                       const std::array<Rgb, 16>& palette);

// The CRC-32 of PNG chunks (and zlib's), over bytes, continuing from crc.
std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes);

// A 1 x 1 image of the kind PalettePng makes (a palette, one transparent entry), in
// base64: the probe's question whether the terminal takes such images.
extern const char kProbePngBase64[];

}  // namespace graphics
