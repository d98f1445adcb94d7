#include "graphics/text_overlay.h"

#include <algorithm>
#include <cmath>

#include "graphics/line.h"

namespace graphics {
namespace {

int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// The enlargements tried, from legible down to the picture's own layout.
constexpr double kEnlargeSteps[] = {1.0, 0.75, 0.5, 0.25, 0.0};

bool Overlap(const PlacedText& a, const PlacedText& b) { return a.left < b.right && b.left < a.right; }

// The letters of a text as lines no wider than width (width(first, end) measures a run):
// a line breaks at a blank (which neither line keeps) or beside a wide character; a word
// wider than that is cut between letters. Lines as ranges of letters.
template <typename WidthFn>
std::vector<std::pair<std::size_t, std::size_t>> WrapLetters(const Lettering& letters, double width, WidthFn&& widthOf) {
  const auto& all = letters.Letters();
  // The words: runs of letters between blanks, a wide character a word of its own.
  std::vector<std::pair<std::size_t, std::size_t>> words;
  for (std::size_t i = 0; i < all.size();) {
    if (all[i].blank) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    if (all[i].cells < 2)
      while (end < all.size() && !all[end].blank && all[end].cells < 2) ++end;
    words.emplace_back(i, end);
    i = end;
  }
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  bool open = false;
  std::pair<std::size_t, std::size_t> line;
  for (auto word : words) {
    if (open && widthOf(line.first, word.second) <= width) {
      line.second = word.second;
      continue;
    }
    if (open) lines.push_back(line);
    open = false;
    while (word.first < word.second && widthOf(word.first, word.second) > width) {
      std::size_t n = word.first + 1;
      while (n < word.second && widthOf(word.first, n + 1) <= width) ++n;
      lines.emplace_back(word.first, n);
      word.first = n;
    }
    if (word.first < word.second) {
      line = word;
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

// A line of thickness t between two grid points.
void Stroke(std::vector<std::uint8_t>& grid, int w, int h, int x0, int y0, int x1, int y1, int t, std::uint8_t c,
            int& firstRow, int& endRow) {
  const int lo = -(t - 1) / 2, hi = t / 2;
  auto plot = [&](int x, int y) {
    for (int dy = lo; dy <= hi; ++dy) {
      const int yy = y + dy;
      if (yy < 0 || yy >= h) continue;
      firstRow = std::min(firstRow, yy);
      endRow = std::max(endRow, yy + 1);
      std::uint8_t* row = &grid[static_cast<std::size_t>(yy) * w];
      for (int dx = lo; dx <= hi; ++dx) {
        const int xx = x + dx;
        if (xx >= 0 && xx < w) row[xx] = c;
      }
    }
  };
  ForEachLinePoint(x0, y0, x1, y1, plot);
}

}  // namespace

bool TextList::Add(TextItem item) {
  for (TextItem& t : items_) {
    if (t.SameLayout(item)) {
      t.colour = item.colour;
      return false;
    }
  }
  if (items_.size() == kMaxItems) items_.erase(items_.begin());
  items_.push_back(std::move(item));
  ++layoutVersion_;
  return true;
}

const TextItem* TextList::Find(const TextItem& item) const {
  for (const TextItem& t : items_)
    if (t.SameLayout(item)) return &t;
  return nullptr;
}

void TextList::Clear() {
  if (items_.empty()) return;
  items_.clear();
  ++layoutVersion_;
}

PlacedText TextOverlay::PlaceOne(const TextItem& item, std::size_t index, double enlarge) const {
  PlacedText p;
  p.item = index;
  const StrokeFont& font = *item.font;
  const Lettering& letters = *item.letters;
  const std::size_t n = letters.Size();
  const double kx = static_cast<double>(gridW_) / picW_, ky = static_cast<double>(gridH_) / picH_;
  const double sx0 = item.scale * kx, sy0 = item.scale * ky;
  const double capTop = font.CapTop();
  const double capUnits = font.Baseline() - capTop, lineUnits = font.Bottom() - capTop;

  // Where the picture has it, in grid pixels.
  const double width0 = letters.Advance() * sx0;
  double left0 = item.x * kx;
  if (item.horizontal == HorizontalJustify::Centre) left0 -= width0 / 2;
  if (item.horizontal == HorizontalJustify::Right) left0 -= width0;
  double capTop0 = item.y * ky;
  if (item.vertical == VerticalJustify::Centre) capTop0 -= capUnits * sy0 / 2;
  if (item.vertical == VerticalJustify::Bottom) capTop0 -= lineUnits * sy0;
  const Lettering::Ink whole = letters.InkOf(0, n);
  const PlacedText::Line asIs{item.text, 0, n, left0, capTop0, width0, (whole.top - capTop) * sy0,
                              (whole.bottom - capTop) * sy0};
  p.sx = sx0;
  p.sy = sy0;
  p.left = left0;
  p.right = left0 + width0;
  p.top = capTop0 + (whole.top - capTop) * sy0;
  p.bottom = capTop0 + (whole.bottom - capTop) * sy0;
  p.middle = (p.top + p.bottom) / 2;
  if (item.direction == TextDirection::Vertical) {
    p.lines.push_back(asIs);
    p.stackable = false;
    return p;  // drawn as the picture has it
  }
  if (p.right <= 0 || p.left >= gridW_ || p.bottom <= 0 || p.top >= gridH_ || item.text.empty()) return p;  // unseen

  // Legible: capitals of minCapPx, letters minUnitX across (or their true shape, where
  // that is narrower).
  const double sy1 = std::max(sy0, style_.minCapPx / capUnits);
  const double sx1 = std::max(sx0, std::min(sy1 * sx0 / sy0, style_.minUnitX));
  const double sx = sx0 + enlarge * (sx1 - sx0), sy = sy0 + enlarge * (sy1 - sy0);
  if (sx <= sx0 && sy <= sy0) {
    p.lines.push_back(asIs);
    return p;
  }
  p.original = false;
  p.sx = sx;
  p.sy = sy;
  const double margin = 2.0 * style_.gap;  // clear of the edges, as texts are of each other
  const auto lines = WrapLetters(letters, gridW_ - 2 * margin,
                                 [&](std::size_t a, std::size_t b) { return letters.Advance(a, b) * sx; });
  // Each line's capitals' top, from the first one's: a full line of the font apart (the
  // room of the descenders keeps the lines apart to the eye, also where none has any).
  // Lines start on whole grid pixels, so every line's bars and bowls fall on the same
  // rows of pixels and come out alike.
  std::vector<double> at(lines.size(), 0.0);
  const double pitch = std::ceil(lineUnits * sy) + style_.gap;
  for (std::size_t i = 1; i < lines.size(); ++i) at[i] = at[i - 1] + pitch;
  const Lettering::Ink inkFirst = lines.empty() ? letters.InkOf(0, 0) : letters.InkOf(lines.front().first, lines.front().second);
  const Lettering::Ink inkLast = lines.empty() ? letters.InkOf(0, 0) : letters.InkOf(lines.back().first, lines.back().second);
  const double last = lines.empty() ? 0 : at.back();
  double first = item.y * ky;
  if (item.vertical == VerticalJustify::Centre) first -= (last + capUnits * sy) / 2;
  if (item.vertical == VerticalJustify::Bottom) first -= last + lineUnits * sy;
  first = std::round(first);
  p.left = 1e18;
  p.right = -1e18;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto [from, to] = lines[i];
    const double w = letters.Advance(from, to) * sx;
    double left = item.x * kx;
    if (item.horizontal == HorizontalJustify::Centre) left -= w / 2;
    if (item.horizontal == HorizontalJustify::Right) left -= w;
    const Lettering::Ink ink = letters.InkOf(from, to);
    p.lines.push_back({std::string(letters.TextOf(from, to)), from, to, left, first + at[i], w, (ink.top - capTop) * sy,
                       (ink.bottom - capTop) * sy});
    p.left = std::min(p.left, left);
    p.right = std::max(p.right, left + w);
  }
  // Kept inside the grid across.
  double shift = 0;
  if (p.right > gridW_ - margin) shift = gridW_ - margin - p.right;
  if (p.left + shift < margin) shift = margin - p.left;
  for (auto& l : p.lines) l.left += shift;
  p.left += shift;
  p.right += shift;
  p.top = first + (inkFirst.top - capTop) * sy;
  p.bottom = first + last + (inkLast.bottom - capTop) * sy;
  return p;
}

PlacedText TextOverlay::PlaceCharacters(const TextItem& item, std::size_t index) const {
  PlacedText p;
  p.item = index;
  p.original = false;
  p.characters = true;
  const int cw = std::max(1, style_.cellW), ch = std::max(1, style_.cellH);
  const double kx = static_cast<double>(gridW_) / picW_, ky = static_cast<double>(gridH_) / picH_;
  const int cols = std::max(1, gridW_ / cw), rows = std::max(1, gridH_ / ch);
  // A cell clear of each edge, as the stroked texts keep clear of them. Wide characters
  // take two cells.
  const Lettering& letters = *item.letters;
  auto cells = [&letters](std::size_t a, std::size_t b) {
    int c = 0;
    for (std::size_t i = a; i < b; ++i) c += letters.Letters()[i].cells;
    return c;
  };
  const auto lines = WrapLetters(letters, std::max(1, cols - 2), [&](std::size_t a, std::size_t b) { return cells(a, b); });
  const int n = static_cast<int>(lines.size());
  double top = item.y * ky;
  if (item.vertical == VerticalJustify::Centre) top -= n * ch / 2.0;
  if (item.vertical == VerticalJustify::Bottom) top -= n * ch;
  const int firstRow = static_cast<int>(std::floor(top / ch + 0.5));
  if (n == 0 || firstRow >= rows || firstRow + n <= 0) return p;  // unseen
  p.left = 1e18;
  p.right = -1e18;
  for (int i = 0; i < n; ++i) {
    const auto [from, to] = lines[static_cast<std::size_t>(i)];
    const int length = cells(from, to);
    double left = item.x * kx / cw;
    if (item.horizontal == HorizontalJustify::Centre) left -= length / 2.0;
    if (item.horizontal == HorizontalJustify::Right) left -= length;
    const int col = std::clamp(static_cast<int>(std::floor(left + 0.5)), std::min(1, cols - length), std::max(0, cols - 1 - length));
    p.lines.push_back({std::string(letters.TextOf(from, to)), from, to, static_cast<double>(col * cw),
                       static_cast<double>((firstRow + i) * ch), static_cast<double>(length * cw), 0.0,
                       static_cast<double>(ch)});
    p.left = std::min(p.left, static_cast<double>(col * cw));
    p.right = std::max(p.right, static_cast<double>((col + length) * cw));
  }
  p.top = firstRow * ch;
  p.bottom = (firstRow + n) * ch;
  p.middle = (p.top + p.bottom) / 2;
  return p;
}

// Moves the texts down and up so that none covers another and all stay on the grid;
// false when they cannot.
bool TextOverlay::Stack(std::vector<PlacedText>& placed) const {
  std::vector<PlacedText*> order;
  for (auto& p : placed)
    if (!p.lines.empty() && p.stackable) order.push_back(&p);
  // In the order they stand on the picture.
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->middle < b->middle; });
  const int ch = std::max(1, style_.cellH);
  auto move = [ch](PlacedText* p, double dy) {
    if (p->characters) {
      // Lines of characters stay on the rows of cells.
      const double to = dy > 0 ? std::ceil((p->top + dy) / ch) * ch : std::floor((p->top + dy) / ch) * ch;
      dy = to - p->top;
    }
    p->top += dy;
    p->bottom += dy;
    p->moved += dy;
    for (auto& l : p->lines) l.capTop += dy;
  };
  // Texts further apart than lines (they read as two things, not one paragraph) and
  // clear of the grid's edges (where a line would look cut off).
  const double gap = 2.0 * style_.gap;
  for (std::size_t i = 0; i < order.size(); ++i) {
    double floor = gap;
    for (std::size_t j = 0; j < i; ++j)
      if (Overlap(*order[i], *order[j])) floor = std::max(floor, order[j]->bottom + gap);
    if (order[i]->top < floor) move(order[i], std::ceil(floor - order[i]->top));
  }
  for (std::size_t i = order.size(); i-- > 0;) {
    double ceiling = gridH_ - 1 - gap;  // from the last row a stroke can be drawn in
    for (std::size_t j = i + 1; j < order.size(); ++j)
      if (Overlap(*order[i], *order[j])) ceiling = std::min(ceiling, order[j]->top - gap);
    if (order[i]->bottom > ceiling) move(order[i], std::floor(ceiling - order[i]->bottom));
  }
  return std::all_of(order.begin(), order.end(), [&](const PlacedText* p) { return p->top >= gap; });
}

void TextOverlay::Place(const TextList& list, double enlarge, bool allowCharacters) {
  placed_.clear();
  const auto& items = list.Items();
  std::size_t lead = 0;
  for (std::size_t i = 1; i < items.size(); ++i)
    if (items[i].scale > items[lead].scale) lead = i;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The smaller texts, and one the picture cannot draw whole.
    const bool whole = items[i].letters->Kind() != LetterKind::Characters;
    const bool characters = allowCharacters && style_.smallTextsAsCharacters && (i != lead || !whole) &&
                            items[i].direction == TextDirection::Horizontal;
    placed_.push_back(characters ? PlaceCharacters(items[i], i) : PlaceOne(items[i], i, enlarge));
  }
}

void TextOverlay::Layout(const TextList& list, int picW, int picH, int gridW, int gridH, const OverlayStyle& style) {
  if (version_ == list.LayoutVersion() && picW == picW_ && picH == picH_ && gridW == gridW_ && gridH == gridH_) return;
  version_ = list.LayoutVersion();
  picW_ = std::max(1, picW);
  picH_ = std::max(1, picH);
  gridW_ = std::max(1, gridW);
  gridH_ = std::max(1, gridH);
  style_ = style;
  for (double enlarge : kEnlargeSteps) {
    Place(list, enlarge, true);
    const bool enlarged = std::any_of(placed_.begin(), placed_.end(), [](const PlacedText& p) { return !p.original; });
    if (!enlarged) return;  // the picture's own layout, overlaps and all
    std::vector<PlacedText> stacked = placed_;
    if (Stack(stacked)) {
      placed_ = std::move(stacked);
      return;
    }
  }
  // Too small a grid for anything else: the picture's own layout.
  Place(list, 0.0, false);
}

void TextOverlay::Draw(const TextList& list, const Framebuffer::ColourMap& colours, std::vector<std::uint8_t>& grid) {
  firstRow_ = gridH_;
  endRow_ = 0;
  // The colour each text is shown in this frame.
  ++frame_;
  double largest = 0;
  for (const PlacedText& p : placed_)
    if (p.item < list.Items().size()) largest = std::max(largest, list.Items()[p.item].scale);
  for (PlacedText& p : placed_) {
    if (p.item >= list.Items().size()) continue;
    const TextItem& item = list.Items()[p.item];
    const bool lead = item.scale >= largest;
    if (!lead && style_.otherColour != 0xFF) {
      p.shown = style_.otherColour;
    } else if (lead || style_.otherColourEvery <= 1 || frame_ % style_.otherColourEvery == 0 || p.shown == 0xFF) {
      p.shown = colours[item.colour & 15];
    }
  }
  if (style_.quiet > 0) {
    // Nothing of the picture where a line of text stands: a speck beside a letter is
    // read as part of it (a dot over an i, a comma), in a grid this coarse. Between the
    // lines and around them the dots show as everywhere.
    const int q = style_.quiet;
    for (const PlacedText& p : placed_) {
      if (!p.stackable) continue;
      for (const auto& l : p.lines) {
        const int x0 = std::max(0, static_cast<int>(std::floor(l.left)) - q);
        const int x1 = std::min(gridW_, static_cast<int>(std::ceil(l.left + l.width)) + q + 1);
        const int y0 = std::max(0, Round(l.capTop + l.inkTop) - q);
        const int y1 = std::min(gridH_, Round(l.capTop + l.inkBottom) + q + 1);
        for (int y = y0; y < y1 && x0 < x1; ++y) {
          std::fill(grid.begin() + static_cast<std::ptrdiff_t>(y) * gridW_ + x0,
                    grid.begin() + static_cast<std::ptrdiff_t>(y) * gridW_ + x1, 0);
          firstRow_ = std::min(firstRow_, y);
          endRow_ = std::max(endRow_, y + 1);
        }
      }
    }
  }
  for (const PlacedText& p : placed_) {
    if (!p.characters) continue;
    for (const auto& l : p.lines) {
      // The presenter writes these: their rows are the texts' rows too.
      firstRow_ = std::min(firstRow_, std::max(0, static_cast<int>(l.capTop)));
      endRow_ = std::max(endRow_, std::min(gridH_, static_cast<int>(l.capTop + l.inkBottom)));
    }
  }
  DrawStrokes(list, grid);
  if (endRow_ <= firstRow_) firstRow_ = endRow_ = 0;
}

void TextOverlay::DrawStrokes(const TextList& list, std::vector<std::uint8_t>& grid) {
  const double kx = static_cast<double>(gridW_) / picW_, ky = static_cast<double>(gridH_) / picH_;
  const int t = std::max(1, Round(style_.thickness * std::min(kx, ky)));
  for (const PlacedText& p : placed_) {
    if (p.item >= list.Items().size() || p.lines.empty() || p.characters) continue;
    const TextItem& item = list.Items()[p.item];
    const Lettering& letters = *item.letters;
    const std::uint8_t c = p.shown;
    auto line = [&](int x0, int y0, int x1, int y1) { Stroke(grid, gridW_, gridH_, x0, y0, x1, y1, t, c, firstRow_, endRow_); };
    auto plot = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= gridW_ || y >= gridH_) return;
      grid[static_cast<std::size_t>(y) * gridW_ + x] = c;
      firstRow_ = std::min(firstRow_, y);
      endRow_ = std::max(endRow_, y + 1);
    };
    if (p.original) {
      // The picture's own layout, each point mapped to the grid.
      TextLayout layout{item.scale, item.direction, item.horizontal, item.vertical};
      double along = 0;
      const PictureMap onPicture = MapOnPicture(letters, *item.font, layout, item.x, item.y, along);
      auto toGrid = [](double v, double k) { return std::floor((v + 0.5) * k); };
      // Stacking may have moved it to make room for an enlarged one.
      const int dy = Round(p.moved);
      auto map = [&](double u, double v, double& gx, double& gy) {
        double px, py;
        onPicture(u, v, px, py);
        gx = toGrid(px, kx);
        gy = toGrid(py, ky) + dy;
      };
      DrawLetters(letters, 0, letters.Size(), along, map, line, plot);
      continue;
    }
    const double capTop = item.font->CapTop();
    for (const auto& l : p.lines) {
      auto map = [&](double u, double v, double& gx, double& gy) {
        gx = Round(l.left + u * p.sx);
        gy = Round(l.capTop + (v - capTop) * p.sy);
      };
      DrawLetters(letters, l.first, l.end, 0.0, map, line, plot);
    }
  }
}

}  // namespace graphics
