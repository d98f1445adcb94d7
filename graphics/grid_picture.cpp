/*
 * Keeps a grid-sized copy of the framebuffer up to date frame by frame and lays the texts over it.
 * base_ holds the sampled picture without the texts' strokes (the mask tells the sampler to leave
 * them out), pixels_ is base_ with the overlay drawn on top, and rowChanged_ reports which grid
 * rows differ after the last Update. Update samples everything again on the first call, on a new
 * framebuffer size or on a new text layout; otherwise it samples only the grid cells over tiles
 * whose change count passed the one seen last. It then gives the rows the texts covered their
 * picture back and draws the texts again.
 */
#include "graphics/grid_picture.h"

#include <algorithm>

namespace graphics {

// Width and height are clamped to at least 1, so the buffers are never empty; every row starts as
// changed.
GridPicture::GridPicture(int width, int height, const OverlayStyle& style)
    : w_(std::max(1, width)), h_(std::max(1, height)), style_(style) {
  base_.assign(static_cast<std::size_t>(w_) * h_, 0);
  pixels_ = base_;
  rowChanged_.assign(static_cast<std::size_t>(h_), 1);
}

void GridPicture::SampleRect(const Scene& scene, int x0, int y0, int x1, int y1) {
  const std::uint8_t* mask = scene.textMask.empty() ? nullptr : scene.textMask.data();
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* row = &base_[static_cast<std::size_t>(y) * w_];
    for (int x = x0; x < x1; ++x) row[x] = scene.fb.Shows(sampler_.At(scene.fb, x, y, mask));
    rowChanged_[static_cast<std::size_t>(y)] = 1;
  }
}

void GridPicture::Update(const Scene& scene) {
  const Framebuffer& fb = scene.fb;
  std::fill(rowChanged_.begin(), rowChanged_.end(), 0);
  // An empty framebuffer leaves every row unchanged and the overlay undrawn; fresh_ stays set, so
  // the next non-empty one is sampled whole.
  if (fb.Width() <= 0 || fb.Height() <= 0) return;
  const bool newSource = sampler_.SrcWidth() != fb.Width() || sampler_.SrcHeight() != fb.Height();
  if (newSource) sampler_ = Sampler(fb.Width(), fb.Height(), w_, h_);
  if (fresh_ || newSource || seenLayout_ != scene.texts.LayoutVersion()) {
    // Everything again: the first frame, another picture size, or texts that came or
    // went (what the mask leaves out changed).
    SampleRect(scene, 0, 0, w_, h_);
    std::fill(rowChanged_.begin(), rowChanged_.end(), 1);
  } else {
    for (int ty = 0; ty < fb.TilesY(); ++ty) {
      int rowFirst = -1, rowEnd = -1;
      for (int tx = 0; tx < fb.TilesX(); ++tx) {
        if (fb.TileChanged(tx, ty) <= seenChanges_) continue;
        // The grid rows over a tile row are looked up once, at its first changed tile, and used
        // again for the rest of that tile row.
        if (rowFirst < 0) sampler_.RowsOver(ty * Framebuffer::kTile, (ty + 1) * Framebuffer::kTile, rowFirst, rowEnd);
        int colFirst, colEnd;
        sampler_.ColumnsOver(tx * Framebuffer::kTile, (tx + 1) * Framebuffer::kTile, colFirst, colEnd);
        SampleRect(scene, colFirst, rowFirst, colEnd, rowEnd);
      }
    }
  }
  fresh_ = false;
  seenChanges_ = fb.Changes();
  seenLayout_ = scene.texts.LayoutVersion();

  // The texts: the rows they covered get the picture back, then they are drawn again.
  overlay_.Layout(scene.texts, fb.Width(), fb.Height(), w_, h_, style_);
  // Rows the texts took last time are reset from base_ before drawing, so a text that moved or
  // shrank leaves no strokes behind; then the rows they take now are marked.
  for (int y = 0; y < h_; ++y) {
    const bool underText = y >= textFirst_ && y < textEnd_;
    if (!underText && !rowChanged_[static_cast<std::size_t>(y)]) continue;
    const std::size_t at = static_cast<std::size_t>(y) * w_;
    std::copy(base_.begin() + static_cast<std::ptrdiff_t>(at), base_.begin() + static_cast<std::ptrdiff_t>(at + w_),
              pixels_.begin() + static_cast<std::ptrdiff_t>(at));
    rowChanged_[static_cast<std::size_t>(y)] = 1;
  }
  overlay_.Draw(scene.texts, fb.Colours(), pixels_);
  textFirst_ = overlay_.FirstRow();
  textEnd_ = overlay_.EndRow();
  for (int y = textFirst_; y < textEnd_; ++y) rowChanged_[static_cast<std::size_t>(y)] = 1;
}

}  // namespace graphics
