// A stroked (vector) font: each glyph is a few polylines on a small grid, drawn as
// lines at any size. The glyph data comes in the Hershey ".jhf" record format: one
// glyph a line, a five-digit number, a three-digit count of coordinate pairs, then
// the pairs as letters ('R' is 0): first the glyph's left and right edge, then the
// points, with " R" lifting the pen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace graphics {

struct FontPoint {
  float x = 0, y = 0;  // font units; y grows downwards (marks built on a glyph fall between units)
};

struct Glyph {
  int left = 0, right = 0;                      // edges; the advance is right - left
  std::vector<std::vector<FontPoint>> strokes;  // each a polyline
};

class StrokeFont {
 public:
  // Faces in the same format that lend a font the letters of other scripts. Their records
  // are parsed when a letter first needs them, so they must live as long as the font (the
  // built-in ones live as long as the program).
  struct Companions {
    std::string_view greek;         // alpha at 'A' and 'a', the letters in the order of the Greek alphabet
    std::string_view cyrillic;      // A to Shcha at 'A' to 'Z' and 'a' to 'z', in the order of the alphabet
    std::string_view cyrillicRest;  // the letters after Shcha (national_letters.cpp says where)
  };
  enum class Script : std::uint8_t { Greek, Cyrillic, CyrillicRest };

  // The records give the characters from the blank (32) upwards, one each.
  static std::optional<StrokeFont> Parse(std::string_view records, std::string* error = nullptr,
                                         Companions companions = {});
  StrokeFont(StrokeFont&&) noexcept;
  StrokeFont& operator=(StrokeFont&&) noexcept;
  ~StrokeFont();

  // The glyph drawn for a character: printable ASCII as the records have it; letters and
  // signs beyond it built from those and from the companions when first asked for
  // (national_letters.h); nullptr for what the face cannot draw (controls, box drawing,
  // scripts it has no letters of). A character with combining marks is given as its code
  // points, the letter first.
  const Glyph* Find(char32_t c) const;
  const Glyph* Find(std::u32string_view character) const;
  int GlyphCount() const { return static_cast<int>(glyphs_.size()); }
  // A companion face, parsed the first time it is needed; nullptr where the font has none
  // or its records do not parse.
  const StrokeFont* Companion(Script script) const;

  // Vertical metrics in font units, taken from the glyphs themselves.
  int CapTop() const { return capTop_; }      // top of the capitals
  int Baseline() const { return baseline_; }  // where the capitals stand
  int Bottom() const { return bottom_; }      // lowest point of the descenders
  // Width of a UTF-8 text in font units, its code points one by one (one the face cannot
  // draw takes no room).
  int Advance(std::string_view text) const;

 private:
  StrokeFont();
  struct Letters;  // the glyphs built so far, and the companions
  std::vector<Glyph> glyphs_;
  int capTop_ = 0, baseline_ = 0, bottom_ = 0;
  std::unique_ptr<Letters> letters_;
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

// The extent of a text of the font across its writing direction, in pixels.
int TextAcross(const StrokeFont& font, double scale);

namespace detail {
inline int RoundToPixel(double v) {
  double r = v + 0.5;
  int i = static_cast<int>(r);
  return (static_cast<double>(i) > r) ? i - 1 : i;  // floor(v + 0.5)
}
}  // namespace detail

}  // namespace graphics
