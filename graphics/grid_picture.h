// The picture as a presenter's grid shows it: the framebuffer fitted to the grid
// (without the texts' strokes), and the texts drawn again over it at the grid's own
// resolution. Kept up to date a frame at a time: only the tiles of the framebuffer that
// changed are sampled again, and only the rows that changed are reported.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/framebuffer.h"
#include "graphics/sampler.h"
#include "graphics/text_overlay.h"

namespace graphics {

// What the graphics layer hands a presenter.
struct Scene {
  const Framebuffer& fb;
  const TextList& texts;
  // One byte a framebuffer pixel, non-zero under a text's strokes; empty when no text.
  const std::vector<std::uint8_t>& textMask;
};

class GridPicture {
 public:
  GridPicture(int width, int height, const OverlayStyle& style);
  int Width() const { return w_; }
  int Height() const { return h_; }

  void Update(const Scene& scene);
  // Colour numbers of the standard 16 colours, row by row.
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  // Whether a row changed in the last Update (every row after the first one).
  bool RowChanged(int y) const { return rowChanged_[static_cast<std::size_t>(y)] != 0; }
  const TextOverlay& Overlay() const { return overlay_; }

 private:
  void SampleRect(const Scene& scene, int x0, int y0, int x1, int y1);

  int w_, h_;
  OverlayStyle style_;
  Sampler sampler_;
  std::vector<std::uint8_t> base_, pixels_, rowChanged_;
  TextOverlay overlay_;
  bool fresh_ = true;
  std::uint64_t seenChanges_ = 0, seenLayout_ = 0;
  int textFirst_ = 0, textEnd_ = 0;  // rows the texts were drawn into last time
};

}  // namespace graphics
