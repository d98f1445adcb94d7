// A stroked (vector) font: each glyph is a few polylines on a small grid, drawn as
// lines at any size. The glyph data comes in the Hershey ".jhf" record format: one
// glyph a line, a five-digit number, a three-digit count of coordinate pairs, then
// the pairs as letters ('R' is 0): first the glyph's left and right edge, then the
// points, with " R" lifting the pen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console::graphics {

struct FontPoint {
  float x = 0, y = 0;  // font units; y grows downwards (marks built on a glyph fall between units)
};

struct Glyph {
  int left = 0, right = 0;                      // edges; the advance is right - left
  std::vector<std::vector<FontPoint>> strokes;  // each a polyline
};

class StrokeFont {
 public:
  // The records give the characters from the blank (32) upwards, one each. greek, when
  // given, is a Greek face in the same format (alpha at 'A' and 'a', the letters in the
  // order of the Greek alphabet) that lends the font its Greek letters.
  static std::optional<StrokeFont> Parse(std::string_view records, std::string* error = nullptr,
                                         std::string_view greek = {});

  // The glyph drawn for a code page 437 byte: the printable ASCII characters as
  // themselves, the national letters and signs built from them (national_letters.h);
  // nothing for the rest.
  const Glyph* Find(std::uint8_t ch) const;
  int GlyphCount() const { return static_cast<int>(glyphs_.size()); }

  // Vertical metrics in font units, taken from the glyphs themselves.
  int CapTop() const { return capTop_; }      // top of the capitals
  int Baseline() const { return baseline_; }  // where the capitals stand
  int Bottom() const { return bottom_; }      // lowest point of the descenders
  int Advance(std::string_view text) const;   // width of a text in font units

 private:
  std::vector<Glyph> glyphs_;
  std::array<std::optional<Glyph>, 128> upper_;  // bytes 128..255
  int capTop_ = 0, baseline_ = 0, bottom_ = 0;
};

// Where a text goes relative to its reference point.
enum class HorizontalJustify : std::uint8_t { Left = 0, Centre = 1, Right = 2 };
enum class VerticalJustify : std::uint8_t { Bottom = 0, Centre = 1, Top = 2 };
enum class TextDirection : std::uint8_t { Horizontal = 0, Vertical = 1 };

struct TextLayout {
  double scale = 1.0;  // pixels per font unit
  TextDirection direction = TextDirection::Horizontal;
  HorizontalJustify horizontal = HorizontalJustify::Left;
  VerticalJustify vertical = VerticalJustify::Top;
};

// Calls line(x0, y0, x1, y1) for every stroke segment of text placed at (x, y).
// Horizontal justification works along the writing direction, vertical across it;
// vertical text reads upwards, its letters turned a quarter left.
template <typename LineFn>
void LayOutText(const StrokeFont& font, const TextLayout& layout, int x, int y, std::string_view text, LineFn&& line);

// The text's extent in pixels along and across its writing direction.
int TextAlong(const StrokeFont& font, double scale, std::string_view text);
int TextAcross(const StrokeFont& font, double scale);

// ---- implementation of the template ----

namespace detail {
inline int RoundToPixel(double v) {
  double r = v + 0.5;
  int i = static_cast<int>(r);
  return (static_cast<double>(i) > r) ? i - 1 : i;  // floor(v + 0.5)
}
}  // namespace detail

template <typename LineFn>
void LayOutText(const StrokeFont& font, const TextLayout& layout, int x, int y, std::string_view text,
                LineFn&& line) {
  const double width = font.Advance(text);
  double along = 0;  // font units from the reference point along the writing direction
  switch (layout.horizontal) {
    case HorizontalJustify::Left: along = 0; break;
    case HorizontalJustify::Centre: along = -width / 2; break;
    case HorizontalJustify::Right: along = -width; break;
  }
  double across = 0;  // font units to add to a glyph's y
  switch (layout.vertical) {
    case VerticalJustify::Top: across = -font.CapTop(); break;
    case VerticalJustify::Centre: across = -(font.CapTop() + font.Baseline()) / 2.0; break;
    case VerticalJustify::Bottom: across = -font.Bottom(); break;
  }
  const bool vertical = layout.direction == TextDirection::Vertical;
  auto toScreen = [&](double u, double v, int& sx, int& sy) {
    const double a = u * layout.scale, c = v * layout.scale;
    if (vertical) {  // a quarter turn to the left: along goes up, down goes right
      sx = x + detail::RoundToPixel(c);
      sy = y - detail::RoundToPixel(a);
    } else {
      sx = x + detail::RoundToPixel(a);
      sy = y + detail::RoundToPixel(c);
    }
  };
  for (char ch : text) {
    const Glyph* g = font.Find(static_cast<std::uint8_t>(ch));
    if (!g) continue;
    for (const auto& stroke : g->strokes) {
      int px = 0, py = 0;
      for (std::size_t i = 0; i < stroke.size(); ++i) {
        int sx, sy;
        toScreen(along + (stroke[i].x - g->left), stroke[i].y + across, sx, sy);
        if (i > 0 || stroke.size() == 1) line(i > 0 ? px : sx, i > 0 ? py : sy, sx, sy);
        px = sx;
        py = sy;
      }
    }
    along += g->right - g->left;
  }
}

}  // namespace console::graphics
