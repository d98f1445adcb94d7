/*
 * Resizing and clearing stamp every tile with one new change count, so every tile reads as
 * changed; the checksum hashes the size, then each pixel.
 */
#include "graphics/framebuffer.h"

#include <algorithm>

namespace graphics {

void Framebuffer::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
  // Rounds up so a partial edge tile still counts: a width of 20 gives 2 tiles.
  tilesX_ = (width_ + kTile - 1) / kTile;
  tilesY_ = (height_ + kTile - 1) / kTile;
  tileStamps_.assign(static_cast<std::size_t>(tilesX_) * tilesY_, 0);
  TouchAll();
}

void Framebuffer::Clear(std::uint8_t colour) {
  std::fill(pixels_.begin(), pixels_.end(), colour);
  TouchAll();
}

void Framebuffer::TouchAll() {
  ++changes_;
  std::fill(tileStamps_.begin(), tileStamps_.end(), changes_);
}

std::uint64_t Framebuffer::Checksum() const {
  std::uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](std::uint8_t b) {
    h ^= b;
    h *= 1099511628211ULL;
  };
  // Size bytes go in low byte first, so the same pixels at another size hash differently.
  for (int v : {width_, height_}) {
    for (int i = 0; i < 4; ++i) mix(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  for (std::uint8_t p : pixels_) mix(p);
  return h;
}

}  // namespace graphics
