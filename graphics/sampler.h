// Fits the picture to a grid of another size (terminal cells, quadrants, or the
// terminal's pixels). Each grid point covers a footprint of picture pixels; a straight
// one-pixel line crossing the footprint must still show, while scattered single pixels
// should show about as densely as they are drawn. So a grid point takes the colour that
// fills its footprint most, when that colour has at least a line's worth of pixels
// there; otherwise the colour of the pixel at the footprint's centre.
//
// Pixels under a mask (the texts, which presenters draw again at their own grid) are
// left out: they count for nothing and read as 0.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/framebuffer.h"

namespace graphics {

class Sampler {
 public:
  Sampler() = default;
  Sampler(int srcWidth, int srcHeight, int dstWidth, int dstHeight);

  int SrcWidth() const { return srcW_; }
  int SrcHeight() const { return srcH_; }
  int Width() const { return dstW_; }
  int Height() const { return dstH_; }
  int Threshold() const { return threshold_; }

  // mask: one byte a picture pixel, non-zero where the pixel is left out; may be null.
  std::uint8_t At(const Framebuffer& fb, int dx, int dy, const std::uint8_t* mask = nullptr) const;
  // Samples the whole grid, row by row, into out.
  void SampleAll(const Framebuffer& fb, std::vector<std::uint8_t>& out, const std::uint8_t* mask = nullptr) const;
  // The grid columns (rows) whose footprints reach into picture columns [from, to):
  // [first, end).
  void ColumnsOver(int from, int to, int& first, int& end) const { Over(xs_, xe_, from, to, first, end); }
  void RowsOver(int from, int to, int& first, int& end) const { Over(ys_, ye_, from, to, first, end); }

 private:
  static void Over(const std::vector<int>& start, const std::vector<int>& stop, int from, int to, int& first, int& end);
  int srcW_ = 0, srcH_ = 0, dstW_ = 0, dstH_ = 0, threshold_ = 1;
  std::vector<int> xs_, ys_;  // footprint starts; footprint i is [xs_[i], xe_[i])
  std::vector<int> xe_, ye_;
};

}  // namespace graphics
