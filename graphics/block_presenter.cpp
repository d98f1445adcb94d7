#include "graphics/block_presenter.h"

#include <algorithm>
#include <array>

#include "console/charset.h"
#include "console/cp437.h"
#include "console/terminal/pen.h"
#include "console/terminal/sequences.h"
#include "console/utf8.h"
#include "text/cp437.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace graphics {

namespace seq = console::terminal::seq;

namespace {

constexpr std::uint8_t kUnset = 0xFF;

// Quadrant glyph by mask: bit 0 top left, 1 top right, 2 bottom left, 3 bottom right.
constexpr std::array<char32_t, 16> kQuadrant{
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};
constexpr char32_t kUpperHalf = U'\u2580', kLowerHalf = U'\u2584', kFull = U'\u2588';

int Distance(std::uint8_t a, std::uint8_t b) {
  const Rgb& x = kStandardPalette[a & 15];
  const Rgb& y = kStandardPalette[b & 15];
  const int dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

OverlayStyle BlockPresenter::TextStyle(Method method) {
  // Capitals nine quadrants tall leave room for a letter's bars and bowls (an e, an s)
  // to come out as shapes, not as blots; letters may be narrower than their shape (a
  // quadrant is twice as tall as it is wide), but not so narrow that an o turns into a
  // bar. Where both texts cannot have that at 80 x 25, the layout gives up some of it.
  // A speck of a dot beside a letter this coarse reads as part of it: the dots keep
  // out of the lines of text (they show between and around them). Only the largest
  // text takes a new colour every frame; the others every second frame, which halves
  // the bytes of an enlarged prompt that covers half the screen.
  // The smaller texts are the terminal's characters (a quadrant cell is 2 x 2 of the
  // grid, a half-block one 1 x 2, a pixel cell 1 x 1), which leaves the largest room to
  // be half as tall again as the picture has it.
  switch (method) {
    case Method::HalfBlocks:
      return OverlayStyle{.minCapPx = 12, .minUnitX = 0.45, .thickness = 1, .gap = 1, .quiet = 1,
                          .otherColourEvery = 2, .smallTextsAsCharacters = true, .cellW = 1, .cellH = 2};
    case Method::Cells:
      return OverlayStyle{.minCapPx = 6, .minUnitX = 0.45, .thickness = 1, .gap = 1, .quiet = 1,
                          .otherColourEvery = 2, .smallTextsAsCharacters = true, .cellW = 1, .cellH = 1};
    default:
      return OverlayStyle{.minCapPx = 12, .minUnitX = 0.45, .thickness = 1, .gap = 1, .quiet = 1,
                          .otherColourEvery = 2, .smallTextsAsCharacters = true, .cellW = 2, .cellH = 2};
  }
}

namespace {
TerminalGeometry Bounded(TerminalGeometry g) {
  g.cols = std::clamp(g.cols, 1, kMaxCols);
  g.rows = std::clamp(g.rows, 1, kMaxRows);
  return g;
}
}  // namespace

BlockPresenter::BlockPresenter(const TerminalGeometry& geometry, Method method)
    : geo_(Bounded(geometry)),
      method_(method),
      half_(method == Method::HalfBlocks),
      rawGlyphs_(geometry.charset && !geometry.charset->IsUtf8()),
      colours_(geometry.brightAsBold ? console::terminal::ColourMode::Ansi16Bold : console::terminal::ColourMode::Ansi16Bright),
      grid_(method == Method::Quadrants ? 2 * geo_.cols : geo_.cols, method == Method::Cells ? geo_.rows : 2 * geo_.rows,
            TextStyle(method)) {
  shown_.assign(static_cast<std::size_t>(geo_.cols) * geo_.rows, Shown{});
  next_ = shown_;
  rowChanged_.assign(static_cast<std::size_t>(geo_.rows), 1);
}

BlockPresenter::Shown BlockPresenter::Quadrants(const std::uint8_t q[4]) const {
  // The two colours that cover most quadrants; black wins a tie, so the background
  // stays black wherever it can.
  std::uint8_t colour[4];
  int count[4], kinds = 0;
  for (int i = 0; i < 4; ++i) {
    int k = 0;
    while (k < kinds && colour[k] != q[i]) ++k;
    if (k == kinds) {
      colour[kinds] = q[i];
      count[kinds++] = 0;
    }
    ++count[k];
  }
  auto before = [&](int x, int y) {  // x covers more, or as many with the lower number
    return count[x] > count[y] || (count[x] == count[y] && colour[x] < colour[y]);
  };
  int ia = 0;
  for (int k = 1; k < kinds; ++k)
    if (before(k, ia)) ia = k;
  int ib = -1;
  for (int k = 0; k < kinds; ++k)
    if (k != ia && (ib < 0 || before(k, ib))) ib = k;
  const int a = colour[ia], b = ib < 0 ? -1 : colour[ib];
  if (b < 0) {  // one colour
    const auto c = static_cast<std::uint8_t>(a);
    if (c == 0 || (geo_.colour && (c < 8 || geo_.brightBackground))) return {U' ', kUnset, c};
    return {kFull, c, kUnset};
  }
  auto fg = static_cast<std::uint8_t>(a), bg = static_cast<std::uint8_t>(b);
  if (fg == 0 || (!geo_.brightBackground && bg >= 8 && fg < 8)) std::swap(fg, bg);
  int mask = 0;
  for (int i = 0; i < 4; ++i) {
    const bool isFg = q[i] == fg || (q[i] != bg && Distance(q[i], fg) < Distance(q[i], bg));
    if (isFg) mask |= 1 << i;
  }
  if (!geo_.brightBackground && bg >= 8) bg = static_cast<std::uint8_t>(bg - 8);
  return {kQuadrant[static_cast<std::size_t>(mask)], fg, bg};
}

BlockPresenter::Shown BlockPresenter::Halves(std::uint8_t top, std::uint8_t bottom) const {
  if (top == bottom) {
    if (top == 0 || (geo_.colour && (top < 8 || geo_.brightBackground))) return {U' ', kUnset, top};
    return {kFull, top, kUnset};
  }
  // The lower half block when the top is the better background (black, or dark where
  // the terminal has no bright backgrounds).
  const bool topIsBackground = top == 0 || (bottom != 0 && !geo_.brightBackground && top < 8 && bottom >= 8);
  std::uint8_t fg = topIsBackground ? bottom : top, bg = topIsBackground ? top : bottom;
  if (!geo_.brightBackground && bg >= 8) bg = static_cast<std::uint8_t>(bg - 8);
  return {topIsBackground ? kLowerHalf : kUpperHalf, fg, bg};
}

BlockPresenter::Shown BlockPresenter::Pixel(std::uint8_t c) const {
  if (c == 0) return {U' ', kUnset, 0};
  if (!geo_.colour) return {U'#', kUnset, kUnset};
  if (c < 8 || geo_.brightBackground) return {U' ', kUnset, c};
  return {U'#', c, 0};
}

char32_t BlockPresenter::Glyph(std::string_view character, int cells) {
  const text::Utf8Step first = text::DecodeUtf8(character);
  // A byte that is no UTF-8 shows its code page 437 picture.
  const char32_t c = first.kind == text::Utf8Step::Kind::Char ? first.c : text::Cp437ToUnicode(static_cast<std::uint8_t>(character[0]));
  if (rawGlyphs_) {
    // The locale's own byte, a stand-in, or '?'; a wide character shows '?' in each cell.
    if (cells == 2) return U'?';
    if (const auto b = text::UnicodeToCp437(c); b && *b >= 0x20 && *b != 0x7F) return geo_.charset->Byte(*b);
    const char standIn = console::AsciiStandIn(c);
    return static_cast<unsigned char>(standIn ? standIn : '?');
  }
  const bool single = first.kind != text::Utf8Step::Kind::Char || first.length == character.size();
  const bool mark = text::ClassOf(c) == text::CharClass::Mark;
  if (single && !mark) return c;
  // Several code points (a letter and its marks), or a mark with no letter, which goes on
  // a dotted circle: sent as they are, the terminal composes them.
  std::string bytes;
  if (mark) text::AppendUtf8(bytes, U'\u25CC');
  bytes += character;
  auto at = std::find(characters_.begin(), characters_.end(), bytes);
  if (at == characters_.end()) {
    // Only the settings' texts come here: a few hundred characters at the most.
    if (characters_.size() >= 4096) return c;
    at = characters_.insert(characters_.end(), std::move(bytes));
  }
  return kCharacter + static_cast<char32_t>(at - characters_.begin());
}

std::string BlockPresenter::TextOf(char32_t glyph) const {
  std::string out;
  AppendGlyph(out, glyph);
  return out;
}

void BlockPresenter::AppendGlyph(std::string& out, char32_t glyph) const {
  if (glyph == kRightHalf) return;
  if (rawGlyphs_) {
    out += static_cast<char>(glyph);
  } else if (glyph >= kCharacter) {
    const std::size_t i = glyph - kCharacter;
    if (i < characters_.size()) out += characters_[i];
  } else {
    text::AppendUtf8(out, glyph);
  }
}

// The smaller texts (and one the picture cannot draw whole), each line in its row of
// cells, in the text's colour on black; a wide character in two cells.
void BlockPresenter::WriteCharacters(const Scene& scene, bool all) {
  const int cw = method_ == Method::Quadrants ? 2 : 1, ch = method_ == Method::Cells ? 1 : 2;
  for (const PlacedText& p : grid_.Overlay().Placed()) {
    if (!p.characters || p.item >= scene.texts.Items().size()) continue;
    const Lettering& letters = *scene.texts.Items()[p.item].letters;
    const std::uint8_t fg = geo_.colour ? p.shown : kUnset, bg = geo_.colour ? std::uint8_t{0} : kUnset;
    for (const auto& line : p.lines) {
      const int row = static_cast<int>(line.capTop) / ch;
      if (row < 0 || row >= geo_.rows || (!all && !rowChanged_[static_cast<std::size_t>(row)])) continue;
      Shown* cells = &next_[static_cast<std::size_t>(row * geo_.cols)];
      int col = static_cast<int>(line.left) / cw;
      for (std::size_t k = line.first; k < line.end && k < letters.Size(); ++k) {
        const Letter& l = letters.Letters()[k];
        if (l.cells == 0) continue;  // controls and format characters: nothing
        if (col >= 0 && col < geo_.cols) {
          const std::string_view character = std::string_view(letters.Text()).substr(l.offset, l.length);
          if (l.cells == 2 && col + 1 >= geo_.cols) {
            cells[col] = Shown{U' ', fg, bg};  // no room for its right half
          } else if (l.cells == 2 && !rawGlyphs_) {
            cells[col] = Shown{Glyph(character, 2), fg, bg};
            cells[col + 1] = Shown{kRightHalf, fg, bg};
          } else {
            const char32_t g = Glyph(character, l.cells);
            for (int i = 0; i < l.cells && col + i < geo_.cols; ++i) cells[col + i] = Shown{g, fg, bg};
          }
        }
        col += l.cells;
      }
    }
  }
}

void BlockPresenter::Compose(const Scene& scene, bool all) {
  grid_.Update(scene);
  const int sw = grid_.Width();
  const auto& px = grid_.Pixels();
  auto shows = [this](std::uint8_t c) -> std::uint8_t { return geo_.colour ? c : (c ? 15 : 0); };
  const int band = method_ == Method::Cells ? 1 : 2;  // grid rows a cell row holds
  for (int r = 0; r < geo_.rows; ++r) {
    const bool changed = all || grid_.RowChanged(band * r) || (band == 2 && grid_.RowChanged(2 * r + 1));
    rowChanged_[static_cast<std::size_t>(r)] = changed;
    if (!changed) continue;
    const std::uint8_t* top = &px[static_cast<std::size_t>(band * r) * sw];
    const std::uint8_t* bottom = band == 2 ? top + sw : top;
    for (int c = 0; c < geo_.cols; ++c) {
      Shown& cell = next_[static_cast<std::size_t>(r * geo_.cols + c)];
      if (method_ == Method::Cells) {
        cell = Pixel(shows(top[c]));
      } else if (half_) {
        cell = Halves(shows(top[c]), shows(bottom[c]));
      } else {
        const std::uint8_t q[4] = {shows(top[2 * c]), shows(top[2 * c + 1]), shows(bottom[2 * c]),
                                   shows(bottom[2 * c + 1])};
        cell = Quadrants(q);
      }
    }
  }
  WriteCharacters(scene, all);
}

namespace {

// The colours (kUnset: not known) as the text screen's pen writes them.
int Known(std::uint8_t c) { return c == kUnset ? -1 : c; }

// From the colours in force (fg, bg; kUnset where not known) to toFg, toBg.
void ChangeColours(std::string& out, console::terminal::ColourMode mode, std::uint8_t& fg, std::uint8_t& bg, std::uint8_t toFg,
                   std::uint8_t toBg) {
  const console::terminal::Pen to = console::terminal::PenOfColours(Known(toFg), Known(toBg), mode);
  if (fg != kUnset && bg != kUnset) {
    const console::terminal::Pen from = console::terminal::PenOfColours(fg, bg, mode);
    console::terminal::AppendPenChange(&from, to, out);
  } else {
    console::terminal::AppendPenChange(nullptr, to, out);
  }
  fg = toFg;
  bg = toBg;
}

}  // namespace

void BlockPresenter::Emit(std::string& out, bool all) {
  int curRow = -1, curCol = -1;  // where the terminal's cursor is, if known
  std::uint8_t curFg = kUnset, curBg = kUnset;
  // The bytes that show one cell, given the colours in force.
  auto cell = [&](std::string& to, const Shown& want, std::uint8_t& fg, std::uint8_t& bg) {
    if (geo_.colour && method_ != Method::Cells && want.glyph == U' ' && want.fg == kUnset && want.bg != kUnset &&
        want.bg != 0 && want.bg != bg && (want.bg < 8 || geo_.brightBackground)) {
      // A cell of one colour (not black) is a blank on that background or a full block
      // in that colour: the block, which keeps the background black in force (a text's
      // strokes are drawn in the foreground, so inside them it needs no change at all).
      if (want.bg != fg) ChangeColours(to, colours_, fg, bg, want.bg, bg);
      text::AppendUtf8(to, kFull);
      return;
    }
    if (geo_.colour) {
      const bool setFg = want.fg != kUnset && want.fg != fg, setBg = want.bg != kUnset && want.bg != bg;
      if (setFg || setBg) ChangeColours(to, colours_, fg, bg, setFg ? want.fg : fg, setBg ? want.bg : bg);
    }
    AppendGlyph(to, want.glyph);
  };
  // A cell that holds half of a wide character: the terminal writes and erases the two
  // together.
  auto paired = [](const Shown& c) { return c.glyph == kRightHalf; };
  std::string gapBytes;
  for (int r = 1; r <= geo_.rows; ++r) {
    if (!all && !rowChanged_[static_cast<std::size_t>(r - 1)]) continue;
    const std::size_t rowAt = static_cast<std::size_t>((r - 1) * geo_.cols);
    for (int c = 1; c <= geo_.cols; ++c) {
      std::size_t i = rowAt + static_cast<std::size_t>(c - 1);
      if (!all && shown_[i] == next_[i]) continue;
      // The right half of a wide character goes only with it.
      if (paired(next_[i]) && c > 1) {
        --c;
        --i;
      }
      const Shown& want = next_[i];
      if (curRow == r && curCol == c) {
      } else if (curRow == r && curCol >= 1 && curCol < c) {
        // Over a short gap it is cheaper to send the cells again than to move.
        const int n = c - curCol;
        std::uint8_t fg = curFg, bg = curBg;
        gapBytes.clear();
        for (int k = curCol; k < c && gapBytes.size() <= 5; ++k) {
          const Shown& between = shown_[rowAt + static_cast<std::size_t>(k - 1)];
          if (paired(between) || (k < geo_.cols && paired(shown_[rowAt + static_cast<std::size_t>(k)]))) {
            gapBytes.assign(6, ' ');  // never half of a wide character: move instead
            break;
          }
          cell(gapBytes, between, fg, bg);
        }
        const std::size_t moveBytes = n == 1 ? 3 : (n < 10 ? 4 : 5);
        if (gapBytes.size() < moveBytes) {
          out += gapBytes;
          curFg = fg;
          curBg = bg;
        } else {
          seq::AppendCsi(out, n, 'C');
        }
      } else {
        seq::AppendCursorTo(out, r, c);
      }
      cell(out, want, curFg, curBg);
      shown_[i] = want;
      curRow = r;
      if (c < geo_.cols && paired(next_[i + 1])) {
        // A wide character: its right half went with it.
        shown_[i + 1] = next_[i + 1];
        ++c;
      }
      // After the last column the cursor waits to wrap: its place is no longer known.
      curCol = c < geo_.cols ? c + 1 : -1;
    }
  }
}

void BlockPresenter::Begin(const Scene& scene, std::string& out) {
  out += seq::kCursorHide;
  out += seq::kSgrReset;
  if (geo_.colour) out += seq::kBlackBackground;
  out += seq::kEraseScreen;
  std::fill(shown_.begin(), shown_.end(), Shown{});
  Compose(scene, true);
  Emit(out, true);
}

void BlockPresenter::Frame(const Scene& scene, std::string& out) {
  Compose(scene, false);
  Emit(out, false);
}

void BlockPresenter::End(std::string& out) {
  out += seq::kSgrReset;
  out += seq::kEraseScreen;
  out += seq::kHome;
}

}  // namespace graphics
