// The picture of graphics mode: one palette index (colour number) per pixel, kept in
// memory. Drawing only ever touches this; a presenter shows it on the terminal.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/terminal/colours.h"

namespace graphics {

using console::terminal::Rgb;
// The standard 16 colours of a PC colour display, by colour number.
inline constexpr const std::array<Rgb, 16>& kStandardPalette = console::terminal::kPcPalette;

class Framebuffer {
 public:
  Framebuffer() = default;
  Framebuffer(int width, int height) { Resize(width, height); }

  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Pixels outside the picture read as 0 and are not written.
  std::uint8_t Get(int x, int y) const { return Inside(x, y) ? pixels_[Index(x, y)] : 0; }
  void Put(int x, int y, std::uint8_t colour) {
    if (!Inside(x, y)) return;
    std::uint8_t& p = pixels_[Index(x, y)];
    if (p != colour) {
      p = colour;
      tileStamps_[static_cast<std::size_t>((y / kTile) * tilesX_ + x / kTile)] = ++changes_;
    }
  }
  // A pixel that the presenters drawing texts on their own do not read from here (a
  // stroke of a text written again): its change counts, its tile is not marked.
  void PutUnmarked(int x, int y, std::uint8_t colour) {
    if (!Inside(x, y)) return;
    std::uint8_t& p = pixels_[Index(x, y)];
    if (p != colour) {
      p = colour;
      ++changes_;
    }
  }
  void Clear(std::uint8_t colour = 0);

  const std::uint8_t* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  // Counts every pixel that took a new value: a presenter compares it with the count it
  // last showed to tell whether anything changed.
  std::uint64_t Changes() const { return changes_; }
  // Where: the picture in tiles of kTile x kTile pixels, each with the count of its last
  // change, so a presenter looks again only at the tiles changed since it last looked.
  static constexpr int kTile = 16;
  int TilesX() const { return tilesX_; }
  int TilesY() const { return tilesY_; }
  std::uint64_t TileChanged(int tx, int ty) const {
    return tileStamps_[static_cast<std::size_t>(ty * tilesX_ + tx)];
  }
  // FNV-1a over the size and every pixel: a short fingerprint of the picture.
  std::uint64_t Checksum() const;

  // Which of the 16 standard colours each colour number shows (modes with 2 or 4
  // colours show a chosen few of them).
  using ColourMap = std::array<std::uint8_t, 16>;
  static constexpr ColourMap kIdentity{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  std::uint8_t Shows(std::uint8_t colour) const { return colours_[colour & 15]; }
  const ColourMap& Colours() const { return colours_; }
  void SetColours(const ColourMap& m) {
    colours_ = m;
    TouchAll();
  }

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
  void TouchAll();
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t changes_ = 0;
  int tilesX_ = 0, tilesY_ = 0;
  std::vector<std::uint64_t> tileStamps_;
  ColourMap colours_ = kIdentity;
};

}  // namespace graphics
