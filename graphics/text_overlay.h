// Stroked texts drawn again at the resolution a presenter shows the picture in.
//
// The picture is 640 x 480 (or the mode's size); a terminal shows it as a grid of its
// own: 160 x 50 quadrants at 80 x 25 cells, or the terminal's pixels for sixel. A one-
// pixel stroke sampled down to such a grid breaks up, and a small text becomes a band
// of noise. So the graphics layer remembers what it was asked to write (TextList), and
// a presenter draws those texts again at its grid (TextOverlay), with strokes as thick
// as the grid's scale, over the picture sampled without them.
//
// A text the grid cannot show legibly at its scale is enlarged: its capitals to at least
// minCapPx grid pixels, its letters to at least minUnitX grid pixels per font unit
// across (narrower than their true shape where the grid's pixels are tall, as terminal
// cells are). On a grid as coarse as a terminal's cells, the texts smaller than the
// largest can be given as lines of the terminal's own characters instead (a cell of
// cellW x cellH grid pixels each), which the presenter writes: legible at one row, they
// leave the largest text room to stand clearly larger, as it does on the picture; so is a
// text neither the face nor the bitmap font can draw whole (lettering.h), the largest too.
// A text is wrapped to the grid's width at blanks and beside wide characters (cut between
// characters where a word is wider), and the texts are stacked in the order they stand
// on the picture so that none covers another, moving each as little as it can from where
// it belongs. Bitmap letters are drawn again like the strokes, scaled to the same
// capitals. Where all of them cannot fit, the enlargement
// is given up step by step, down to the picture's own layout. A text that lies wholly
// outside the picture stays unseen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/framebuffer.h"
#include "graphics/lettering.h"
#include "graphics/stroke_font.h"

namespace graphics {

struct TextItem {
  const StrokeFont* font = nullptr;
  double scale = 1;  // picture pixels per font unit
  TextDirection direction = TextDirection::Horizontal;
  HorizontalJustify horizontal = HorizontalJustify::Left;
  VerticalJustify vertical = VerticalJustify::Top;
  int x = 0, y = 0;  // the reference point on the picture
  std::string text;  // UTF-8
  std::uint8_t colour = 15;
  std::shared_ptr<const Lettering> letters;  // the text as it is drawn (in font or in bitmaps)

  bool SameLayout(const TextItem& o) const {
    return font == o.font && scale == o.scale && direction == o.direction && horizontal == o.horizontal &&
           vertical == o.vertical && x == o.x && y == o.y && text == o.text;
  }
};

// The texts on the picture, oldest first. Writing a text again where it already stands
// only gives it the new colour (the celebration writes its two texts on every pass); it
// keeps its place in the list, so texts that overlap are drawn in the order they came.
class TextList {
 public:
  static constexpr std::size_t kMaxItems = 32;  // older texts are forgotten (their pixels stay)
  // True when the text is new to the list (its layout changed the list).
  bool Add(TextItem item);
  // The text already in the list with that layout, or nullptr.
  const TextItem* Find(const TextItem& item) const;
  void Clear();
  const std::vector<TextItem>& Items() const { return items_; }
  // Changes whenever a text comes or goes; a new colour does not change it.
  std::uint64_t LayoutVersion() const { return layoutVersion_; }

 private:
  std::vector<TextItem> items_;
  std::uint64_t layoutVersion_ = 0;
};

struct OverlayStyle {
  double minCapPx = 9;     // capitals at least this many grid pixels tall
  double minUnitX = 0.35;  // at least this many grid pixels across per font unit
  double thickness = 1;    // stroke width in picture pixels (at least one grid pixel)
  int gap = 1;             // grid pixels between lines (twice that between texts and to the edges)
  int quiet = 0;           // >0: a text's box, and this many grid pixels around it, shows nothing
                           // of the picture under it
  int otherColourEvery = 1;  // texts smaller than the largest take a new colour only every
                             // n-th frame (the largest, every frame)
  std::uint8_t otherColour = 0xFF;  // texts smaller than the largest are drawn in this one
                                    // colour, whatever theirs (0xFF: in their own): thin
                                    // strokes stay legible where the largest flashes dark
  bool smallTextsAsCharacters = false;  // see above
  int cellW = 1, cellH = 1;             // grid pixels of one character cell
};

// A text as placed on the grid: its lines, each with the position of its left end on
// the capitals' top line, and the scale it is drawn at.
struct PlacedText {
  std::size_t item = 0;  // index in the list
  bool original = true;  // drawn at the picture's own layout (no enlargement, no wrap)
  double sx = 1, sy = 1;  // grid pixels per font unit, across and down
  struct Line {
    std::string text;
    std::size_t first = 0, end = 0;  // its letters (Lettering)
    double left = 0, capTop = 0;
    double width = 0, inkTop = 0, inkBottom = 0;  // grid pixels; ink from capTop
  };
  std::vector<Line> lines;
  double top = 0, bottom = 0, left = 0, right = 0;  // the box the lines take
  double middle = 0;      // the middle of its place on the picture (the stacking order)
  double moved = 0;       // how far stacking moved it down
  bool stackable = true;  // vertical texts keep their place
  bool characters = false;  // lines of the terminal's characters, a cell each (not drawn here)
  std::uint8_t shown = 0xFF;  // the colour it is drawn in (0xFF: not drawn yet)
};

class TextOverlay {
 public:
  // Lays the texts out for a grid of gridW x gridH over a picture of picW x picH;
  // nothing is done when neither the texts' layout nor the sizes changed.
  void Layout(const TextList& list, int picW, int picH, int gridW, int gridH, const OverlayStyle& style);
  const std::vector<PlacedText>& Placed() const { return placed_; }

  // Draws every text in its colour (as the colour map shows it) onto grid.
  void Draw(const TextList& list, const Framebuffer::ColourMap& colours, std::vector<std::uint8_t>& grid);
  // The rows of the grid the texts may touch: [firstRow, endRow), empty when none.
  int FirstRow() const { return firstRow_; }
  int EndRow() const { return endRow_; }

 private:
  void Place(const TextList& list, double enlarge, bool characters);
  void DrawStrokes(const TextList& list, std::vector<std::uint8_t>& grid);
  PlacedText PlaceOne(const TextItem& item, std::size_t index, double enlarge) const;
  PlacedText PlaceCharacters(const TextItem& item, std::size_t index) const;
  bool Stack(std::vector<PlacedText>& placed) const;

  std::uint64_t version_ = ~0ULL;
  int picW_ = 0, picH_ = 0, gridW_ = 0, gridH_ = 0;
  OverlayStyle style_;
  std::vector<PlacedText> placed_;
  int firstRow_ = 0, endRow_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace graphics
