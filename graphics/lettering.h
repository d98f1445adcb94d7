// A text as it is drawn on the picture: its characters (grapheme clusters) one by one,
// either all in the stroked face or all as bitmaps of GNU Unifont sized to the face's
// capitals (bitmap_font.h), never the two mixed in one text:
//
// - Strokes: the face draws every character (Latin with its marks, Greek, Cyrillic);
// - Bitmaps: it does not, and the bitmap font has every character (the rest of the Basic
//   Multilingual Plane: Japanese, Chinese, Korean, Arabic, Thai, ...);
// - Characters: neither has them all (a character past the Basic Multilingual Plane, an
//   emoji, or no bitmap font on the system). A presenter that writes the terminal's own
//   characters shows such a text so; on a picture it is drawn with what can be shown: the
//   bitmaps, the replacement character for those the font lacks, or, where there is no
//   bitmap font, the face's letters and an empty box for the others.
//
// Control and format characters are drawn as nothing, in any case.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/bitmap_font.h"
#include "graphics/stroke_font.h"

namespace graphics {

enum class LetterKind : std::uint8_t { Strokes, Bitmaps, Characters };

struct Letter {
  std::size_t offset = 0, length = 0;  // its bytes in the text
  const Glyph* strokes = nullptr;      // the face's glyph, where the letters are strokes
  BitmapGlyph bitmap;                  // the bitmap, where they are bitmaps (width 0: none)
  double advance = 0;                  // font units
  int cells = 1;                       // cells on a terminal: 1 or 2, 0 for one drawn as nothing
  bool blank = false;                  // a space: where a line may break
};

class Lettering {
 public:
  // The letters of UTF-8 text in face, or in bitmaps (which may be nullptr: none). A byte
  // that is no part of a UTF-8 character stands for its code page 437 character.
  static std::shared_ptr<const Lettering> Of(const StrokeFont& face, std::string_view utf8, const BitmapFont* bitmaps);

  LetterKind Kind() const { return kind_; }
  // Whether the picture shows bitmaps (Bitmaps, and Characters where the bitmap font is there).
  bool Bitmapped() const { return bitmapped_; }
  const std::string& Text() const { return text_; }
  const std::vector<Letter>& Letters() const { return letters_; }
  std::size_t Size() const { return letters_.size(); }
  std::string_view TextOf(std::size_t first, std::size_t end) const;

  // Font units a bitmap pixel takes: Unifont's capitals are 10 pixels, the face's are its
  // CapTop..Baseline.
  double Unit() const { return unit_; }
  // Width of letters [first, end) in font units.
  double Advance(std::size_t first, std::size_t end) const;
  double Advance() const { return Advance(0, letters_.size()); }
  // How far the ink of letters [first, end) reaches up and down, in font units (at least
  // the face's capitals).
  struct Ink {
    double top, bottom;
  };
  Ink InkOf(std::size_t first, std::size_t end) const;
  // Where the top of a bitmap's row 0 is, in font units.
  double BitmapTop() const { return capTop_ - BitmapGlyph::kCapTop * unit_; }

 private:
  LetterKind kind_ = LetterKind::Strokes;
  bool bitmapped_ = false;
  std::string text_;
  std::vector<Letter> letters_;
  double unit_ = 1, capTop_ = 0, baseline_ = 0;
  Glyph box_;  // the empty box of a character the face cannot draw
};

// Draws letters [first, end) of a text: map(u, v, x, y) gives the target pixel of font
// units (u, v), u along the text from its left end plus along (where the first letter
// begins), v down from the face's own y origin; line(x0, y0, x1, y1) is called for each
// stroke segment and plot(x, y) for each target pixel a bitmap's pixels cover. A bitmap
// pixel larger than a target pixel fills the pixels whose centres it holds; smaller, it
// lights each pixel it touches, so a thin line never vanishes.
template <typename MapFn, typename LineFn, typename PlotFn>
void DrawLetters(const Lettering& letters, std::size_t first, std::size_t end, double along, MapFn&& map,
                 LineFn&& line, PlotFn&& plot);

// A text on the picture as layout places it around (x, y) (justified along and across its
// direction; vertical text reads upwards, its letters turned a quarter left): font units to
// whole picture pixels, and where along its direction its left end is (in font units).
struct PictureMap {
  double scale = 1;
  bool vertical = false;
  int x = 0, y = 0;
  double across = 0;  // font units added to a glyph's y
  void operator()(double u, double v, double& sx, double& sy) const {
    const double a = u * scale, c = (v + across) * scale;
    if (vertical) {  // a quarter turn to the left: along goes up, down goes right
      sx = x + detail::RoundToPixel(c);
      sy = y - detail::RoundToPixel(a);
    } else {
      sx = x + detail::RoundToPixel(a);
      sy = y + detail::RoundToPixel(c);
    }
  }
};
PictureMap MapOnPicture(const Lettering& letters, const StrokeFont& face, const TextLayout& layout, int x, int y,
                        double& along);

// The text's extent in pixels along its writing direction.
int TextAlong(const Lettering& letters, double scale);

// ---- implementation of the template ----

namespace detail {
// The target pixels of a bitmap glyph whose top left corner is at font units (u0, v0).
template <typename MapFn, typename PlotFn>
void PlotBitmap(const BitmapGlyph& g, double u0, double v0, double unit, MapFn&& map, PlotFn&& plot) {
  // The glyph's corners on the target (it may be turned a quarter for vertical text).
  double x[4], y[4];
  const double us[2] = {u0, u0 + g.width * unit}, vs[2] = {v0, v0 + BitmapGlyph::kHeight * unit};
  for (int i = 0; i < 4; ++i) map(us[i & 1], vs[i >> 1], x[i], y[i]);
  const double xmin = std::min(std::min(x[0], x[1]), std::min(x[2], x[3]));
  const double xmax = std::max(std::max(x[0], x[1]), std::max(x[2], x[3]));
  const double ymin = std::min(std::min(y[0], y[1]), std::min(y[2], y[3]));
  const double ymax = std::max(std::max(y[0], y[1]), std::max(y[2], y[3]));
  // Target pixel (tx, ty) back to bitmap coordinates: the map is axis-aligned (turned or
  // not), so along each target axis one bitmap axis changes.
  const bool turned = std::abs(x[1] - x[0]) < std::abs(y[1] - y[0]);
  const double spanX = xmax - xmin, spanY = ymax - ymin;
  if (spanX <= 0 || spanY <= 0) return;
  const int cols = turned ? BitmapGlyph::kHeight : g.width, rows = turned ? g.width : BitmapGlyph::kHeight;
  const double perX = cols / spanX, perY = rows / spanY;  // bitmap pixels per target pixel
  auto lit = [&](int c, int r) {
    // c, r along the target's x and y: back to the glyph's own column and row.
    if (!turned) return g.At(x[1] >= x[0] ? c : cols - 1 - c, y[2] >= y[0] ? r : rows - 1 - r);
    // Turned a quarter left: the glyph's rows run along x, its columns up y.
    return g.At(y[1] >= y[0] ? r : rows - 1 - r, x[2] >= x[0] ? c : cols - 1 - c);
  };
  const int tx0 = static_cast<int>(std::floor(xmin)), tx1 = static_cast<int>(std::ceil(xmax));
  const int ty0 = static_cast<int>(std::floor(ymin)), ty1 = static_cast<int>(std::ceil(ymax));
  for (int ty = ty0; ty < ty1; ++ty) {
    // The bitmap rows this target row covers (its centre's where a bitmap pixel is larger).
    const double a = (ty - ymin) * perY, b = (ty + 1 - ymin) * perY;
    int r0, r1;
    if (perY <= 1) {
      r0 = static_cast<int>(std::floor((ty + 0.5 - ymin) * perY));
      r1 = r0 + 1;
    } else {
      r0 = static_cast<int>(std::floor(a));
      r1 = static_cast<int>(std::ceil(b));
    }
    for (int tx = tx0; tx < tx1; ++tx) {
      const double c = (tx - xmin) * perX, d = (tx + 1 - xmin) * perX;
      int c0, c1;
      if (perX <= 1) {
        c0 = static_cast<int>(std::floor((tx + 0.5 - xmin) * perX));
        c1 = c0 + 1;
      } else {
        c0 = static_cast<int>(std::floor(c));
        c1 = static_cast<int>(std::ceil(d));
      }
      bool on = false;
      for (int r = std::max(0, r0); r < std::min(rows, r1) && !on; ++r)
        for (int k = std::max(0, c0); k < std::min(cols, c1) && !on; ++k) on = lit(k, r);
      if (on) plot(tx, ty);
    }
  }
}
}  // namespace detail

template <typename MapFn, typename LineFn, typename PlotFn>
void DrawLetters(const Lettering& letters, std::size_t first, std::size_t end, double along, MapFn&& map,
                 LineFn&& line, PlotFn&& plot) {
  const auto& all = letters.Letters();
  for (std::size_t i = first; i < end && i < all.size(); ++i) {
    const Letter& l = all[i];
    if (l.strokes) {
      const Glyph& g = *l.strokes;
      for (const auto& stroke : g.strokes) {
        int px = 0, py = 0;
        for (std::size_t k = 0; k < stroke.size(); ++k) {
          double fx, fy;
          map(along + (stroke[k].x - g.left), static_cast<double>(stroke[k].y), fx, fy);
          const int sx = static_cast<int>(std::floor(fx)), sy = static_cast<int>(std::floor(fy));
          if (k > 0 || stroke.size() == 1) line(k > 0 ? px : sx, k > 0 ? py : sy, sx, sy);
          px = sx;
          py = sy;
        }
      }
    } else if (l.bitmap.width > 0) {
      detail::PlotBitmap(l.bitmap, along, letters.BitmapTop(), letters.Unit(), map, plot);
    }
    along += l.advance;
  }
}

}  // namespace graphics
