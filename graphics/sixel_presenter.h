// The picture as sixel graphics, encoded directly in its 16 colours (no quantising).
// The picture is fitted to the terminal's pixels at 4:3 (within what the terminal says
// a sixel image may be, and within kMaxSixelWidth x kMaxSixelHeight whatever it says),
// its texts drawn again at that resolution with strokes as thick as the scale, and split
// along the cell grid; a frame sends, for each cell row, the runs of cells whose pixels
// changed, each run as one small sixel image placed at its cell. The last text row is
// left out: a sixel band reaching it would make the terminal scroll.
//
// Sequences: ESC[?25l, ESC[0m, ESC[40m, ESC[2J (also takes sixel images off), ESC[r;cH,
// and per run: DCS 0;1;0 q "1;1;w;h #n;2;r;g;b ... ST (square pixels, unpainted pixels
// left alone, colour registers 0..15 set in each image).
#pragma once

#include <vector>

#include "graphics/presenter.h"

namespace console::graphics {

// The largest sixel picture: a 4:3 picture covering a full-HD screen's height. What
// presenting it keeps stays near 10 MB, and a frame that changes all of it near 8 MB.
inline constexpr int kMaxSixelWidth = 2048, kMaxSixelHeight = 1536;

class SixelPresenter : public Presenter {
 public:
  explicit SixelPresenter(const TerminalGeometry& geometry);
  Method Kind() const override { return Method::Sixel; }
  void Begin(const Scene& scene, std::string& out) override;
  void Frame(const Scene& scene, std::string& out) override;
  void End(std::string& out) override;

  const PictureArea& Area() const { return area_; }
  // The picture at terminal resolution as last sent (standard colour numbers).
  const std::vector<std::uint8_t>& Shown() const { return shown_; }

 private:
  void Emit(std::string& out, bool all);
  void EncodeRun(std::string& out, int cellRow, int firstCell, int lastCell) const;

  PictureArea area_;
  int cw_ = 1, ch_ = 1;
  GridPicture grid_;
  std::vector<std::uint8_t> shown_;
};

// One sixel image of the w x h block at (x, y) of pixels (a row is stride wide).
void EncodeSixel(std::string& out, const std::uint8_t* pixels, int stride, int x, int y, int w, int h);

}  // namespace console::graphics
