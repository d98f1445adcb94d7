// Sixel pictures on a terminal whose cells are fractions of a pixel across (a browser
// terminal with a 14 px font: 8.425 pixels), read back as that terminal tiles them: every
// pixel of the picture where it belongs after every frame, none missing (a seam or a
// hole), none of an older frame left, nothing beyond the picture's edges.
#include <gtest/gtest.h>

#include <random>

#include "graphics/detect.h"
#include "graphics/sixel_presenter.h"
#include "tests/graphics/fakes.h"
#include "tests/support/tiled_sixel_screen.h"

namespace {

namespace gfx = graphics;
using gfx::Framebuffer;
using testing_support::TiledSixelScreen;

struct GridCase {
  const char* name;
  int cols, rows, areaW, areaH;
};
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class FractionalCells : public testing::TestWithParam<GridCase> {};

TEST_P(FractionalCells, EveryFrameShowsThePictureWithoutSeamHoleOrRemains) {
  const GridCase& c = GetParam();
  const gfx::TerminalGeometry g = gfx::GeometryFrom(
      {c.cols, c.rows, 0, 0},
      {.cellWidth = c.areaW / c.cols, .cellHeight = c.areaH / c.rows, .areaWidth = c.areaW, .areaHeight = c.areaH,
       .sixelMaxWidth = c.areaW, .sixelMaxHeight = c.areaH},
      true, false);
  gfx::SixelPresenter p(g);
  const gfx::PictureArea a = p.Area();
  TiledSixelScreen screen(c.cols, c.rows, c.areaW, c.areaH);
  const int left = screen.CellLeft(a.col - 1), top = screen.CellTop(a.row - 1);

  auto expectPicture = [&](const char* when) {
    const std::vector<int> shown = screen.Render();
    int wrong = 0, missing = 0, outside = 0;
    for (int y = 0; y < screen.Height(); ++y)
      for (int x = 0; x < screen.Width(); ++x) {
        const int v = shown[static_cast<std::size_t>(y) * screen.Width() + x];
        const int px = x - left, py = y - top;
        if (px < 0 || py < 0 || px >= a.width || py >= a.height) {
          outside += v >= 0;
          continue;
        }
        const int want = p.Shown()[static_cast<std::size_t>(py) * a.width + px];
        missing += v < 0;
        wrong += v >= 0 && v != want;
      }
    EXPECT_EQ(missing, 0) << when << ": pixels no image shows (seams, holes)";
    EXPECT_EQ(wrong, 0) << when << ": pixels of another frame or place";
    EXPECT_EQ(outside, 0) << when << ": beyond the picture";
  };

  // The celebration's kind of picture: a word's bars, dots everywhere.
  Framebuffer fb(640, 480);
  std::mt19937 rng(11);
  auto dots = [&](int n) {
    for (int i = 0; i < n; ++i) {
      const int x = static_cast<int>(rng() % 639), y = static_cast<int>(rng() % 479);
      fb.Put(x, y, fb.Get(x, y) ? 0 : static_cast<std::uint8_t>(rng() % 15));
    }
  };
  auto word = [&](std::uint8_t colour) {
    for (int k = 0; k < 7; ++k)
      for (int y = 200; y < 280; ++y) {
        fb.Put(60 + 75 * k, y, colour);  // one-pixel strokes, where cells meet or not
        fb.Put(61 + 75 * k, y, colour);
        if (y % 20 == 0)
          for (int x = 60 + 75 * k; x < 110 + 75 * k; ++x) fb.Put(x, y, colour);
      }
  };
  dots(3000);
  word(14);
  std::string out;
  p.Begin(gfx::Scene{fb, graphics_testing::kNoTexts, graphics_testing::kNoMask}, out);
  screen.Feed(out);
  expectPicture("first frame");
  for (int frame = 1; frame <= 12; ++frame) {
    dots(60);
    word(static_cast<std::uint8_t>(1 + frame % 15));
    out.clear();
    p.Frame(gfx::Scene{fb, graphics_testing::kNoTexts, graphics_testing::kNoMask}, out);
    screen.Feed(out);
    expectPicture(("frame " + std::to_string(frame)).c_str());
    if (HasFailure()) break;
  }
  // Each frame sends only some of the row's pieces, and no image lingers that nothing shows.
  EXPECT_LT(screen.ImagesKept(), a.rows * a.cols);
  out.clear();
  p.End(out);
  screen.Feed(out);
  EXPECT_EQ(screen.ImagesKept(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, FractionalCells,
    testing::Values(GridCase{"At8_425", 80, 25, 674, 400}, GridCase{"At8_43Large", 200, 60, 1686, 960},
                    GridCase{"At7_825", 80, 25, 626, 375}, GridCase{"At9_025Tall", 80, 40, 722, 720},
                    GridCase{"WholePixels", 80, 25, 640, 400}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
