// The picture as sixel graphics, encoded directly in its 16 colours (no quantising).
// The picture is fitted to the terminal's pixels at 4:3 (within what the terminal says
// a sixel image may be, and within kMaxSixelWidth x kMaxSixelHeight whatever it says),
// its texts drawn again at that resolution with strokes as thick as the scale, and split
// along the cell grid; a frame sends, for each cell row, the runs of cells whose pixels
// changed, each run as one small sixel image placed at its cell: the rows of the texts
// every frame, the others as far as a share of bytes a frame allows, taking turns (what
// waits goes with a later frame). The last text row is left out: a sixel band reaching it
// would make the terminal scroll.
//
// Where a cell is no whole number of pixels across (geometry's areaWidth), the terminal
// places an image at its cell's left edge, floor(c * area / cols), counts the cells it
// covers as its width divided by the cell's (rounded up), and keeps for each cell the
// image's piece that falls to it; where an image keeps only some of its cells (a newer
// one took the others), the rest is drawn from where that cell's piece begins in it,
// which may be a pixel off where it began on the screen. So a row is sent in fixed
// pieces of a few cells, each cut at the terminal's own cell edges and as wide as
// exactly its cells (a piece a pixel wider would reach into one cell more and leave it
// a sliver to show), and always whole: no image is ever kept in part. The picture
// itself covers whole cells, placed where its whole width does so. So no seam, hole,
// shifted line or piece of an older image appears.
//
// Sequences: ESC[?25l, ESC[0m, ESC[40m, ESC[2J (also takes sixel images off), ESC[r;cH,
// and per run: DCS 0;1;0 q "1;1;w;h #n;2;r;g;b ... ST (square pixels, unpainted pixels
// left alone, colour registers 0..15 set in each image).
#pragma once

#include <utility>
#include <vector>

#include "graphics/presenter.h"

namespace graphics {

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
  // Sends the cells of row r that changed (all: every cell).
  void EmitRow(std::string& out, int r, bool all);
  void EncodeRun(std::string& out, int cellRow, int firstCell, int lastCell) const;

  // The cells first .. last of a row as one image cover exactly that many cells.
  bool CoversItsCells(int first, int last) const;

  TerminalGeometry geo_;
  PictureArea area_;
  std::vector<int> xs_, ys_;  // the pixel edges of the picture's cells: cell i is [xs_[i], xs_[i + 1])
  std::vector<std::pair<int, int>> pieces_;  // cells are fractions of a pixel: the fixed pieces
                                             // (first and last cell) a row is sent in
  std::vector<std::uint8_t> dirty_;          // the cells of the row being sent that changed
  std::vector<std::uint8_t> waiting_;        // rows with changes not sent yet
  std::size_t restBytes_ = 0;                // a frame's bytes for the rows without text
  int nextRow_ = 0, stride_ = 1;             // where the rows without text take their turns
  GridPicture grid_;
  std::vector<std::uint8_t> shown_;
};

// One sixel image of the w x h block at (x, y) of pixels (a row is stride wide).
void EncodeSixel(std::string& out, const std::uint8_t* pixels, int stride, int x, int y, int w, int h);

}  // namespace graphics
