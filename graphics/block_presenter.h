// The picture as Unicode block characters in 16 colours, for terminals without pixel
// graphics. Each cell shows 2 x 2 quadrants (U+2596..U+259F, the half and full blocks)
// or, on the Linux console whose font has no quadrants, 1 x 2 half blocks. A cell has
// only two colours, so a quadrant of a third colour takes the nearer of the two. In a
// locale whose character set has no block characters, each cell is one pixel: a blank
// on its colour (a '#' in it where the terminal has no such background). The picture
// is stretched over the whole terminal. Its largest text is drawn again at the grid,
// enlarged where it would not be legible (text_overlay.h); the smaller ones are written
// in the terminal's own characters, a row of text each line, so the largest stands
// clearly larger, as on the picture (and so is a text the picture cannot draw whole). Those
// characters take their cells as the terminal shows them: an East Asian wide one two, a
// letter with its marks one; controls and format characters are never sent (data is never
// control), a mark with no letter is shown on a dotted circle, and in a locale without
// UTF-8 a character the set lacks is a stand-in ('?' in each cell of a wide one). After
// the first frame only the cells that changed are sent, with the cursor moved and the
// colours set only as needed.
//
// Sequences: ESC[?25l (cursor off), ESC[0m, ESC[40m, ESC[2J, ESC[r;cH (move), ESC[nC
// (forward), ESC[30..37;90..97m and ESC[40..47;100..107m (colours in ANSI order).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/term_caps.h"
#include "graphics/presenter.h"

namespace graphics {

class BlockPresenter : public Presenter {
 public:
  // method: Quadrants, HalfBlocks or Cells.
  BlockPresenter(const TerminalGeometry& geometry, Method method);
  BlockPresenter(const TerminalGeometry& geometry, bool halfBlocks)
      : BlockPresenter(geometry, halfBlocks ? Method::HalfBlocks : Method::Quadrants) {}
  Method Kind() const override { return method_; }
  void Begin(const Scene& scene, std::string& out) override;
  void Frame(const Scene& scene, std::string& out) override;
  void End(std::string& out) override;

  // The cell grid as last sent, for tests: glyph and colours of a cell (1-based). The
  // glyph is a code point, the locale's byte (outside UTF-8), the right half of the wide
  // character before it, or a character of several code points (CharacterAt).
  static constexpr char32_t kRightHalf = 0xFFFFFFFF;
  static constexpr char32_t kCharacter = 0x80000000;  // + its index in the presenter's list
  struct Shown {
    char32_t glyph = 0;
    std::uint8_t fg = 0xFF, bg = 0xFF;  // 0xFF: not set by this cell
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  const Shown& CellAt(int col, int row) const {
    return shown_[static_cast<std::size_t>((row - 1) * geo_.cols + (col - 1))];
  }
  const GridPicture& Grid() const { return grid_; }
  // The UTF-8 bytes a cell's glyph sends (nothing for a right half).
  std::string TextOf(char32_t glyph) const;

  // How legible a text must be at the grid of each method.
  static OverlayStyle TextStyle(Method method = Method::Quadrants);

 private:
  void Compose(const Scene& scene, bool all);
  void WriteCharacters(const Scene& scene, bool all);
  void Emit(std::string& out, bool all);
  Shown Quadrants(const std::uint8_t q[4]) const;
  Shown Halves(std::uint8_t top, std::uint8_t bottom) const;
  Shown Pixel(std::uint8_t colour) const;
  // The glyph of a character of a text (its UTF-8 bytes, cells wide) in the terminal's set.
  char32_t Glyph(std::string_view character, int cells);
  void AppendGlyph(std::string& out, char32_t glyph) const;

  TerminalGeometry geo_;
  Method method_;
  bool half_;
  bool rawGlyphs_;  // glyphs are bytes of the locale's set, not Unicode
  console::terminal::ColourMode colours_;  // how the terminal's pen takes a bright foreground
  GridPicture grid_;
  std::vector<Shown> shown_, next_;
  std::vector<std::uint8_t> rowChanged_;  // cell rows composed again in the last frame
  std::vector<std::string> characters_;   // the characters of several code points shown
};

}  // namespace graphics
