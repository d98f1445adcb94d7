#include "console/terminal/renderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/utf8.h"
#include "console/terminal/scroll_finder.h"
#include "console/text_lines.h"
#include "console/terminal/text_encoding.h"
#include "text/clusters.h"
#include "text/messages.h"
#include "text/normalize.h"
#include "text/unicode.h"
#include "text/width.h"

namespace console::terminal {
namespace {

// How many scrolls a frame weighs against plain repainting.
constexpr std::size_t kScrollCandidates = 3;


void AppendNumber(int n, std::string& out) { out += std::to_string(n); }

// CSI n final, the count left out where it is 1.
std::string Csi(int n, char final) {
  std::string s;
  seq::AppendCsi(s, n, final);
  return s;
}

bool BlankGlyph(char32_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }

// What stands in for a character a terminal is never sent (a control, a format character).
char32_t StandIn(char32_t c) {
  const char standIn = AsciiStandIn(c);
  return standIn ? static_cast<char32_t>(standIn) : U'\uFFFD';
}

// The first code point of a cluster's text.
char32_t FirstCodePoint(std::string_view utf8) {
  const Utf8Step step = DecodeUtf8(utf8);
  return step.kind == Utf8Step::Kind::Char ? step.c : U'\uFFFD';
}

// The most cells a terminal may draw a cluster in: each of its code points on its own,
// and every picture past U+1F000 (emoji, the letters of a flag) wide.
int WidestDrawing(std::string_view cluster) {
  int cells = 0;
  for (std::size_t i = 0; i < cluster.size();) {
    const Utf8Step step = DecodeUtf8(cluster.substr(i));
    if (step.kind != Utf8Step::Kind::Char) break;
    i += step.length;
    cells += step.c >= 0x1F000 ? 2 : text::CharWidth(step.c);
  }
  return cells;
}

// The frame shows its cursor: a shape, on the model's screen.
bool CursorShown(const Frame& f) { return f.cursor != CursorShape::Hidden && Screen::Inside(f.cursorCol, f.cursorRow); }

// Each cell mixed with its place on its own, so the multiplications do not wait on each
// other: a row hashes in a few hundred cycles.
std::uint64_t HashRow(const std::uint64_t* cells, int count) {
  std::uint64_t h = 0;
  for (int i = 0; i < count; ++i) {
    std::uint64_t v = (cells[i] + static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull) * 0xFF51AFD7ED558CCDull;
    h += v ^ (v >> 31);
  }
  return h;
}

}  // namespace

Renderer::Renderer(const TermCaps& caps, ProgramKind kind)
    : caps_(caps),
      fullScreen_(kind == ProgramKind::FullScreen),
      saveCursorFree_(!(fullScreen_ && caps_.altScreen)) {
  pens_.push_back(Pen{});
  for (int a = 0; a < 256; ++a) {
    const auto attr = static_cast<std::uint8_t>(a);
    const Pen pen = PenOf(attr, caps_.colour, !fullScreen_);
    auto it = std::find(pens_.begin(), pens_.end(), pen);
    if (it == pens_.end()) it = pens_.insert(pens_.end(), pen);
    penOf_[a] = static_cast<std::uint16_t>(it - pens_.begin());
    monoInvisible_[a] = caps_.colour == ColourMode::Mono && MonoInvisible(attr);
    glyphs_[a] = caps_.encoding ? caps_.encoding->glyph[a] : Cp437ToUnicode(attr);
  }
  margin_ = LookOf(Cell{' ', 0x00});
}

void Renderer::SetSize(int cols, int rows) {
  if (cols <= 0 || rows <= 0) cols = kColumns, rows = kRows;
  if (cols == cols_ && rows == rows_) return;
  cols_ = cols;
  rows_ = rows;
  offCol_ = fullScreen_ ? std::max(0, (cols_ - kColumns) / 2) : 0;
  offRow_ = fullScreen_ ? std::max(0, (rows_ - kRows) / 2) : 0;
  wantedValid_ = false;
  Invalidate();
}

void Renderer::Invalidate() {
  repaint_ = true;
  noticeShown_ = false;
  ForgetState();
  shown_.top = shown_.bottom = 0;
}

void Renderer::ForgetState() {
  // The scroll region stays as known: nothing else sets one (pictures and queries are
  // given the whole screen first), and a resize or a continue repaints, which resets it.
  shown_.col = shown_.row = 0;
  shown_.pen = -1;
  shownShape_ = -1;
  shownVisible_ = -1;
  shown_.lineDrawing = -1;
}

void Renderer::AppendWholeScreenRegion(std::string& out) {
  if (caps_.encoding && shown_.lineDrawing != 0) {
    out += caps_.encoding->rmacs;
    shown_.lineDrawing = 0;
  }
  if (shown_.top == 1 && shown_.bottom == rows_) return;
  out += seq::kRegionReset;
  shown_.top = 1;
  shown_.bottom = rows_;
  shown_.col = shown_.row = 1;
}

void Renderer::AppendSgr(std::uint8_t attr, std::string& out) const {
  AppendPenChange(nullptr, pens_[penOf_[attr]], out);
}

void Renderer::AppendGlyph(Cell c, std::string& out) const {
  int lineDrawing = -1;
  AppendGlyphBytes(lineDrawing, GlyphOf(LookOf(c)), out);
  if (lineDrawing == 1) out += caps_.encoding->rmacs;
}

Renderer::Look Renderer::GlyphLook(Cell c, bool paired) const {
  const std::uint16_t pen = penOf_[c.attr];
  const text::Glyph g = c.ch;
  if (monoInvisible_[c.attr] || text::IsRightHalf(g) || g >= text::kGlyphLimit) return MakeLook(U' ', pen);
  if (text::IsRawByte(g)) return MakeLook(glyphs_[text::RawByteOf(g)], pen);  // shown as its picture
  const bool wide = text::IsWide(g);
  if (wide && !paired) return MakeLook(U' ', pen);  // its other half cut off
  if (caps_.encoding) {
    // One byte of the set: wide characters as '?' in each cell, a cluster as the first
    // character of its composed form.
    const Charset* set = caps_.encoding->charset;
    char32_t byte = U'?';
    if (!wide && set) {
      if (text::IsUnicode(g)) byte = set->ByteFor(text::CodePointOf(g));
      if (text::IsCluster(g)) byte = set->ByteFor(FirstCodePoint(text::Nfc(text::ClusterText(g))));
    }
    return MakeLook(byte, pen);
  }
  char32_t look = g;
  if (text::IsUnicode(g)) {
    const char32_t cp = text::CodePointOf(g);
    if (text::IsControlOrFormat(cp)) return MakeLook(StandIn(cp), pen);
    look = cp;
    if (text::CharWidth(cp) == 0) look |= kLoneMark;
    if (cp >= 0x1F000) look |= kUnsure;  // pictures whose width terminals' tables disagree on
  } else if (text::IsCluster(g)) {
    // Emoji sequences, and flags (whose regional indicators past U+1F000 many terminals
    // show as two letters).
    const char32_t first = text::CodePointOf(g);
    if (text::ClusterWidthVaries(g) || first >= 0x1F000) look |= kUnsure;
    if (text::CharWidth(first) == 0) look |= kLoneMark;  // marks with no letter
  } else {
    return MakeLook(U'\uFFFD', pen);
  }
  return MakeLook(wide ? look | kWide : look, pen);
}

void Renderer::RowLooks(const Screen& screen, int row, Look* to) const {
  const Cell* cells = &screen.At(1, row);
  for (int col = 1; col <= kColumns; ++col) {
    const Cell c = cells[col - 1];
    if (c.ch < 0x100) [[likely]] {
      to[col - 1] = MakeLook(monoInvisible_[c.attr] ? U' ' : glyphs_[c.ch], penOf_[c.attr]);
    } else if (!text::IsRightHalf(c.ch)) {
      to[col - 1] = GlyphLook(c, col < kColumns && screen.At(col + 1, row).ch == text::RightHalf(c.ch));
    } else {
      // The second cell of a wide character: in its pen, showing nothing of its own (or,
      // outside UTF-8, the '?' it shows too). Cut from its character: a blank.
      const Look before = col > 1 ? to[col - 2] : kUnknown;
      const bool ofIt = col > 1 && screen.At(col - 1, row).ch == text::LeadOf(c.ch) && text::IsWide(text::LeadOf(c.ch));
      if (!ofIt) {
        to[col - 1] = MakeLook(U' ', penOf_[c.attr]);
      } else if (GlyphOf(before) & kWide) {
        to[col - 1] = MakeLook(kHalf | (GlyphOf(before) & kGlyphBits), PenOfLook(before));
      } else {
        to[col - 1] = before;
      }
    }
  }
}

void Renderer::ForgetCutPairs(Shown& s, int col, int row, int count) const {
  const std::size_t first = Index(col, row), last = first + static_cast<std::size_t>(count - 1);
  if (col > 1 && IsHalf(s.cells[first])) {
    s.cells[first - 1] = kUnknown;
    cutBehind_ = true;  // a cell already passed in this row differs again
  }
  if (col + count - 1 < AreaCols() && IsWideLook(s.cells[last])) s.cells[last + 1] = kUnknown;
}

void Renderer::AppendGlyphBytes(int& lineDrawing, char32_t glyph, std::string& out) const {
  if (!caps_.encoding) {
    if (glyph < text::kClusterTag) {  // a code point, no flags: the commonest
      AppendUtf8(out, glyph);
      return;
    }
    if (glyph & kHalf) return;  // the character before filled it
    if (glyph & kLoneMark) AppendUtf8(out, U'\u25CC');
    const char32_t g = glyph & kGlyphBits;
    if (g >= text::kClusterTag) {
      out += text::ClusterText(g);
    } else {
      AppendUtf8(out, g);
    }
    return;
  }
  const int wanted = (glyph & TextEncoding::kLineDrawing) ? 1 : 0;
  if (lineDrawing != wanted) out += wanted ? caps_.encoding->smacs : caps_.encoding->rmacs;
  lineDrawing = wanted;
  out += static_cast<char>(glyph & 0xFF);
}

bool Renderer::Visible(Cell c) const {
  if (caps_.colour == ColourMode::Mono) {
    if (MonoInvisible(c.attr)) return false;
    if (MonoReverse(c.attr) || MonoUnderline(c.attr)) return true;
    return !BlankGlyph(c.ch);
  }
  if ((c.attr & 0x70) != 0) return true;
  return !BlankGlyph(c.ch) && (c.attr & 0x0F) != 0;
}

int Renderer::LastVisibleRow(const Screen& s) const {
  for (int row = kRows; row >= 1; --row)
    for (int col = 1; col <= kColumns; ++col)
      if (Visible(s.At(col, row))) return row;
  return 0;
}

void Renderer::AppendLines(const Screen& s, std::string& out) const {
  const int last = LastVisibleRow(s);
  out += seq::kSgrReset;
  std::array<Look, kColumns> looks;
  for (int row = 1; row <= last; ++row) {
    RowLooks(s, row, looks.data());
    int lastCol = 0;
    for (int col = 1; col <= kColumns; ++col)
      if (Visible(s.At(col, row))) lastCol = col;
    int pen = kDefaultPen;
    int lineDrawing = caps_.encoding ? -1 : 0;
    for (int col = 1; col <= lastCol; ++col) {
      const Cell c = s.At(col, row);
      const Look look = looks[static_cast<std::size_t>(col - 1)];
      if (IsHalf(look)) continue;  // its character filled it
      const int want = Visible(c) ? PenOfLook(look) : kDefaultPen;
      if (want != pen) AppendPenChange(&pens_[pen], pens_[want], out);
      pen = want;
      AppendGlyphBytes(lineDrawing, Visible(c) ? GlyphOf(look) : U' ', out);
    }
    if (lineDrawing == 1) out += caps_.encoding->rmacs;
    // The line end in the terminal's own colours: a scroll it causes fills with them.
    if (pen != kDefaultPen) AppendPenChange(&pens_[pen], pens_[kDefaultPen], out);
    out += "\r\n";
  }
}

void Renderer::AppendMove(int col, int row, std::string& out) {
  out += seq::kCsi;
  if (row != 1 || col != 1) AppendNumber(row, out);
  if (col != 1) {
    out += ';';
    AppendNumber(col, out);
  }
  out += 'H';
}

// ---- cursor movement -------------------------------------------------------------------

// CUU/CUD stop at the scroll region's edges: only moves that stay on one side of them.
bool Renderer::VerticalMoveSafe(const Shown& s, int from, int to) const {
  if (s.top == 0) return false;
  const auto inside = [&](int r) { return r >= s.top && r <= s.bottom; };
  return (inside(from) && inside(to)) || (from < s.top && to < s.top) || (from > s.bottom && to > s.bottom);
}

// A line feed on the region's bottom row scrolls, on the terminal's last row it stays.
bool Renderer::LineFeedSafe(const Shown& s, int from, int to) const {
  if (s.top == 0) return false;
  for (int r = from; r < to; ++r)
    if (r == s.bottom || r >= rows_) return false;
  return true;
}

// Along one row: CUF, CUB, backspaces, or the cells in between sent again when they are
// known and drawn in the current pen.
std::string Renderer::ColumnBytes(const Shown& s, int row, int from, int to) const {
  if (from == to) return {};
  if (to < from) {
    const int n = from - to;
    std::string back = Csi(n, 'D');
    return n < static_cast<int>(back.size()) ? std::string(static_cast<std::size_t>(n), '\b') : back;
  }
  const int n = to - from;
  std::string forward = Csi(n, 'C');
  if (n < static_cast<int>(forward.size()) && s.pen >= 0) {
    std::string again;
    bool ok = true;
    int lineDrawing = s.lineDrawing;
    for (int c = from; c < to && ok; ++c) {
      const Look l = s.cells[Index(c, row)];
      // (in or out of the line-drawing set as the terminal is now)
      // (in or out of the line-drawing set as the terminal is now; in UTF-8 a character of
      // one code point and one cell)
      ok = l != kUnknown && PenOfLook(l) == s.pen &&
           (caps_.encoding ? ((GlyphOf(l) & TextEncoding::kLineDrawing) != 0) == (s.lineDrawing == 1)
                           : GlyphOf(l) < text::kClusterTag);
      if (ok) AppendGlyphBytes(lineDrawing, GlyphOf(l), again);
    }
    if (ok && again.size() < forward.size()) return again;
  }
  return forward;
}

std::string Renderer::MoveBytes(const Shown& s, int col, int row) const {
  if (s.row == row && s.col == col) return {};
  std::string best;
  AppendMove(col, row, best);
  if (s.row <= 0) return best;
  std::string vertical;
  if (row != s.row) {
    if (!VerticalMoveSafe(s, s.row, row)) return best;
    const int n = std::abs(row - s.row);
    vertical = Csi(n, row < s.row ? 'A' : 'B');
    if (row > s.row && n < static_cast<int>(vertical.size()) && LineFeedSafe(s, s.row, row))
      vertical.assign(static_cast<std::size_t>(n), '\n');
  }
  const auto consider = [&](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  if (s.col > 0) consider(vertical + ColumnBytes(s, row, s.col, col));
  consider("\r" + vertical + ColumnBytes(s, row, 1, col));
  return best;
}

void Renderer::MoveTo(Shown& s, int col, int row, std::string& out) const {
  if (s.row == row && s.col == col) return;
  out += MoveBytes(s, col, row);
  s.col = col;
  s.row = row;
}

void Renderer::SetPen(Shown& s, int pen, std::string& out) const {
  if (s.pen == pen) return;
  AppendPenChange(s.pen < 0 ? nullptr : &pens_[static_cast<std::size_t>(s.pen)], pens_[static_cast<std::size_t>(pen)],
                  out);
  s.pen = pen;
}

void Renderer::Put(Shown& s, int col, int row, Look want, std::string& out) const {
  if ((GlyphOf(want) & ~kGlyphBits) != 0) {
    PutFlagged(s, col, row, want, out);
    return;
  }
  // A character of one cell, as nearly every one is.
  MoveTo(s, col, row, out);
  SetPen(s, PenOfLook(want), out);
  const std::size_t i = Index(col, row);
  if ((GlyphOf(s.cells[i]) & (kHalf | kWide)) != 0) ForgetCutPairs(s, col, row, 1);
  AppendGlyphBytes(s.lineDrawing, GlyphOf(want), out);
  s.cells[i] = want;
  // At the terminal's last column the cursor stays put (auto-wrap is off), elsewhere it
  // moves on; taken as unknown there, to be safe.
  s.col = col < cols_ ? col + 1 : 0;
}

void Renderer::PutFlagged(Shown& s, int col, int row, Look want, std::string& out) const {
  if (IsHalf(want)) {
    // A right half is sent as its character, from the cell before (a wanted half always
    // follows its character).
    --col;
    want = wanted_[Index(col, row)];
  }
  const bool wide = IsWideLook(want), unsure = (GlyphOf(want) & kUnsure) != 0;
  const int last = wide ? col + 1 : col;
  MoveTo(s, col, row, out);
  SetPen(s, PenOfLook(want), out);
  ForgetCutPairs(s, col, row, last - col + 1);
  if (unsure && wide) {
    // Blanks first, so that a terminal that draws it in one cell leaves no old character
    // in the other.
    out += "  ";
    s.col = last < cols_ ? last + 1 : 0;
    MoveTo(s, col, row, out);
  }
  const char32_t g = GlyphOf(want) & kGlyphBits;
  if (unsure && g >= text::kClusterTag && col + WidestDrawing(text::ClusterText(g)) - 1 > cols_) {
    // A terminal that does not join the sequence would run past its right edge (and some
    // put what does not fit on the next row, even with auto-wrap off): its first
    // character alone, which fits.
    AppendUtf8(out, text::CodePointOf(g));
  } else {
    AppendGlyphBytes(s.lineDrawing, GlyphOf(want), out);
  }
  s.cells[Index(col, row)] = want;
  if (wide) s.cells[Index(col + 1, row)] = MakeLook(kHalf | g, PenOfLook(want));
  s.col = last < cols_ ? last + 1 : 0;
  if (unsure) {
    // A terminal that draws it wider has covered cells after it: the rest of the row is
    // unknown (and sent again), the cursor too.
    std::fill(s.cells.begin() + static_cast<std::ptrdiff_t>(Index(last + 1, row)),
              s.cells.begin() + static_cast<std::ptrdiff_t>(Index(1, row)) + AreaCols(), kUnknown);
    s.col = 0;
    if (AreaCols() < cols_) {
      // A teletype's 80 columns on a wider terminal: what it drew past them goes.
      MoveTo(s, AreaCols() + 1, row, out);
      SetPen(s, kDefaultPen, out);
      out += seq::kEraseToRowEnd;
      s.col = 0;
    }
  }
}

// ---- plans -----------------------------------------------------------------------------

void Renderer::StartRepaint(Shown& s, std::string& out) const {
  out += seq::kSgrReset;
  out += seq::kRegionReset;  // also the cursor to the top left
  out += seq::kEraseScreen;
  s.cells.assign(static_cast<std::size_t>(AreaCols()) * static_cast<std::size_t>(AreaRows()),
                 MakeLook(U' ', kDefaultPen));
  s.col = s.row = 1;
  s.pen = kDefaultPen;
  s.top = 1;
  s.bottom = rows_;
}

void Renderer::BuildWanted(const Frame& frame) {
  const std::size_t area = static_cast<std::size_t>(AreaCols()) * static_cast<std::size_t>(AreaRows());
  const Screen& now = *frame.screen;
  const bool all = !wantedValid_ || wanted_.size() != area;
  if (all) wanted_.assign(area, margin_);
  touched_.assign(static_cast<std::size_t>(AreaRows()), all);
  // Only the model's rows that changed since the last frame are looked up again.
  const auto build = [&](int row) {
    RowLooks(now, row, &wanted_[Index(1 + offCol_, row + offRow_)]);
    touched_[static_cast<std::size_t>(row + offRow_ - 1)] = true;
    std::memcpy(&lastScreen_.At(1, row), &now.At(1, row), sizeof(Cell) * kColumns);
  };
  for (int row = 1; row <= kRows; ++row) {
    if (all || std::memcmp(&now.At(1, row), &lastScreen_.At(1, row), sizeof(Cell) * kColumns) != 0) build(row);
  }
  if (!all && lastPointerRow_ > 0) build(lastPointerRow_);
  lastPointerCol_ = lastPointerRow_ = 0;
  if (frame.pointerShown && Screen::Inside(frame.pointerCol, frame.pointerRow)) {
    const std::size_t at = Index(frame.pointerCol + offCol_, frame.pointerRow + offRow_);
    // Over half of a wide character: the other half is a blank.
    const int pc = frame.pointerCol, pr = frame.pointerRow;
    const text::Glyph under = now.At(pc, pr).ch;
    if (text::IsRightHalf(under) && pc > 1 && now.At(pc - 1, pr).ch == text::LeadOf(under))
      wanted_[at - 1] = MakeLook(U' ', PenOfLook(wanted_[at - 1]));
    if (pc < kColumns && now.At(pc + 1, pr).ch == text::RightHalf(under) && text::IsWide(under))
      wanted_[at + 1] = MakeLook(U' ', PenOfLook(wanted_[at + 1]));
    wanted_[at] = LookOf(frame.pointer);
    touched_[static_cast<std::size_t>(frame.pointerRow + offRow_ - 1)] = true;
    lastPointerCol_ = frame.pointerCol;
    lastPointerRow_ = frame.pointerRow;
  }
  wantedValid_ = true;
}

void Renderer::HashRows(const std::vector<bool>& differs) {
  const int cols = AreaCols(), rows = AreaRows();
  if (!shownHashesValid_) {
    shownHashes_.resize(static_cast<std::size_t>(rows));
    for (int r = 1; r <= rows; ++r) {
      const Look* have = &shown_.cells[Index(1, r)];
      // A row holding unknown cells matches nothing.
      shownHashes_[static_cast<std::size_t>(r - 1)] = std::find(have, have + cols, kUnknown) != have + cols
                                                          ? ~static_cast<std::uint64_t>(r)
                                                          : HashRow(have, cols);
    }
    shownHashesValid_ = true;
  }
  // Rows that did not change keep their hash.
  wantedHashes_ = shownHashes_;
  for (int r = 1; r <= rows; ++r)
    if (differs[static_cast<std::size_t>(r - 1)])
      wantedHashes_[static_cast<std::size_t>(r - 1)] = HashRow(&wanted_[Index(1, r)], cols);
}

void Renderer::Scroll(Shown& s, const Plan& plan, std::string& out) const {
  if (plan.penBefore >= 0) SetPen(s, plan.penBefore, out);
  if (s.top != plan.top || s.bottom != plan.bottom) {
    if (plan.top == 1 && plan.bottom == rows_) {
      out += seq::kRegionReset;
    } else {
      out += seq::kCsi;
      AppendNumber(plan.top, out);
      out += ';';
      AppendNumber(plan.bottom, out);
      out += 'r';
    }
    s.top = plan.top;
    s.bottom = plan.bottom;
    s.col = s.row = 1;  // setting the region homes the cursor
  }
  const bool up = plan.lines > 0;
  const int k = std::abs(plan.lines);
  // A line feed on the region's bottom row (a reverse index on its top row) scrolls it;
  // the terminal's scroll sequence does it wherever the cursor is.
  const int edge = up ? plan.bottom : plan.top;
  const std::string reach = s.row == edge ? std::string() : MoveBytes(s, s.col > 0 ? s.col : 1, edge);
  const std::size_t feedBytes = reach.size() + static_cast<std::size_t>(k) * (up ? 1 : 2);
  const std::string sequence = Csi(k, up ? 'S' : 'T');
  if (caps_.scrollSequences && sequence.size() < feedBytes) {
    out += sequence;
  } else {
    if (s.row != edge) MoveTo(s, s.col > 0 ? s.col : 1, edge, out);
    for (int i = 0; i < k; ++i) out += up ? std::string_view("\n") : seq::kReverseIndex;
  }
  // The rows that come free are blank in the pen's background (or the terminal's own).
  const Look freed = s.pen >= 0 && Erasable(MakeLook(U' ', static_cast<std::uint16_t>(s.pen)))
                         ? MakeLook(U' ', static_cast<std::uint16_t>(s.pen))
                         : kUnknown;
  const int cols = AreaCols();
  const auto moveRow = [&](int to, int from) {
    Look* dest = &s.cells[Index(1, to)];
    if (from > 0) {
      std::copy_n(&s.cells[Index(1, from)], cols, dest);
    } else {
      std::fill_n(dest, cols, freed);
    }
  };
  if (up) {
    for (int r = plan.top; r <= plan.bottom; ++r) moveRow(r, r + k <= plan.bottom ? r + k : 0);
  } else {
    for (int r = plan.bottom; r >= plan.top; --r) moveRow(r, r - k >= plan.top ? r - k : 0);
  }
}

bool Renderer::RunPlan(Shown& s, const Plan& plan, const Frame& frame, std::string& out) const {
  const bool cursorShown = CursorShown(frame);
  const int cursorCol = frame.cursorCol + offCol_, cursorRow = frame.cursorRow + offRow_;
  if (plan.scroll && plan.outsideFirst) SendChanges(s, out, plan.top, plan.bottom);
  if (plan.scroll) Scroll(s, plan, out);
  if (plan.cursorFirst) {
    if (!cursorShown || !SendChangesCursorFirst(s, cursorCol, cursorRow, out)) return false;
  } else {
    SendChanges(s, out);
  }
  // A plan's bytes include the way to where the cursor is shown.
  if (cursorShown) MoveTo(s, cursorCol, cursorRow, out);
  return true;
}

// The pen most of the blanks in the rows a scroll frees want, if they can come free in it:
// worth setting before the scroll. -1 when there is none.
int Renderer::FreedRowsPen(const ScrollMove& move) const {
  const int k = std::abs(move.lines);
  const int first = move.lines > 0 ? move.bottom - k + 1 : move.top;
  std::vector<int> count(pens_.size());
  for (std::size_t i = Index(1, first); i < Index(1, first + k); ++i)
    if (Erasable(wanted_[i])) ++count[PenOfLook(wanted_[i])];
  const auto most = std::max_element(count.begin(), count.end());
  return *most > 0 ? static_cast<int>(most - count.begin()) : -1;
}

// A blank that erasing leaves: a space in a pen without a look of its own on a blank
// (reverse, underline), whose background the terminal erases in.
bool Renderer::Erasable(Look l) const {
  if (l == kUnknown || GlyphOf(l) != U' ') return false;
  const Pen& p = pens_[PenOfLook(l)];
  return !p.reverse && !p.underline && (caps_.eraseInPen || p.bg == Pen::kDefault);
}

// How many cells from col to erase rather than send (0: none): a run of one erasable blank
// whose changed cells would cost more to send than the erase and the move past it.
int Renderer::EraseRun(const Shown& s, int col, int row) const {
  const int cols = AreaCols();
  const std::size_t at = Index(1, row);
  const Look blank = wanted_[at + static_cast<std::size_t>(col - 1)];
  if (!Erasable(blank)) return 0;
  int end = col, changed = 0;
  for (; end <= cols && wanted_[at + static_cast<std::size_t>(end - 1)] == blank; ++end)
    changed += s.cells[at + static_cast<std::size_t>(end - 1)] != blank;
  const int count = end - col;
  // A VT100 erases to the end of a row only (CSI X came with the VT220).
  if (end <= cols && caps_.family == Family::NoColour) return 0;
  bool more = false;  // a change after the run: the cursor must then be moved past it
  for (int c = end; c <= cols && !more; ++c)
    more = s.cells[at + static_cast<std::size_t>(c - 1)] != wanted_[at + static_cast<std::size_t>(c - 1)];
  const int erase = end > cols ? 3 : 3 + static_cast<int>(std::to_string(count).size());
  return changed > erase + (more ? 3 + static_cast<int>(std::to_string(count).size()) : 0) ? count : 0;
}

void Renderer::Erase(Shown& s, int col, int row, int count, std::string& out) const {
  const Look blank = wanted_[Index(col, row)];
  MoveTo(s, col, row, out);
  SetPen(s, PenOfLook(blank), out);
  if (((GlyphOf(s.cells[Index(col, row)]) | GlyphOf(s.cells[Index(col + count - 1, row)])) & (kHalf | kWide)) != 0)
    ForgetCutPairs(s, col, row, count);
  if (col + count - 1 >= AreaCols()) {
    out += seq::kEraseToRowEnd;
  } else {
    out += Csi(count, 'X');
  }
  std::fill_n(&s.cells[Index(col, row)], count, blank);
}

void Renderer::SendChanges(Shown& s, std::string& out, int skipTop, int skipBottom) const {
  const int cols = AreaCols(), rows = AreaRows();
  for (int row = 1; row <= rows; ++row) {
    if (out.size() > budget_) return;  // a plan being tried that can no longer win
    if (row >= skipTop && row <= skipBottom) continue;
    const std::size_t at = Index(1, row);
    if (std::memcmp(&wanted_[at], &s.cells[at], sizeof(Look) * static_cast<std::size_t>(cols)) == 0) continue;
    // A second round only where a wide character written took a cell already passed
    // with it (never for cells of one column each).
    for (int round = 0; round == 0 || (cutBehind_ && round < 2); ++round) {
      cutBehind_ = false;
      for (int col = 1; col <= cols; ++col) {
        const std::size_t i = at + static_cast<std::size_t>(col - 1);
        if (s.cells[i] == wanted_[i]) continue;
        if (const int run = EraseRun(s, col, row); run > 0) {
          Erase(s, col, row, run, out);
          col += run - 1;
          continue;
        }
        Put(s, col, row, wanted_[i], out);
      }
    }
  }
}

bool Renderer::SendChangesCursorFirst(Shown& s, int col, int row, std::string& out) const {
  // The changed cells just left of the cursor's place first: they leave the cursor there.
  int from = col;
  while (from > 1 && s.cells[Index(from - 1, row)] != wanted_[Index(from - 1, row)]) --from;
  if (from == col && !saveCursorFree_) return false;  // the same as row order
  for (int c = from; c < col; ++c)
    if (s.cells[Index(c, row)] != wanted_[Index(c, row)]) Put(s, c, row, wanted_[Index(c, row)], out);
  if (!saveCursorFree_) {
    SendChanges(s, out);
    return true;
  }
  MoveTo(s, col, row, out);
  const int pen = s.pen;
  std::string elsewhere;
  SendChanges(s, elsewhere);
  if (elsewhere.empty()) return true;
  // Cursor and pen saved here, restored after the visit.
  out += seq::kSaveCursor;
  out += elsewhere;
  out += seq::kRestoreCursor;
  s.col = col;
  s.row = row;
  s.pen = pen;
  return true;
}

void Renderer::AppendNotice(std::string& out) {
  // A size is one word to the wrapping ("80 x 25" never split over two lines): its
  // blanks are held as kGlue until the lines are made.
  constexpr char kGlue = '\x01';
  const std::string needed = std::string("80") + kGlue + "x" + kGlue + "25";
  const std::string size = std::to_string(cols_) + kGlue + "x" + kGlue + std::to_string(rows_);
  // TRANSLATORS: Shown alone on a terminal smaller than the screen, wrapped to the
  // terminal's width. {1} is the size needed ("80 x 25"), {2} the terminal's ("70 x 20").
  const std::string notice = text::Fill(_("This program needs a terminal of at least {1} characters. This one is "
                                          "{2}: please make it larger, or press Ctrl-C to leave the program."),
                                        {needed, size});
  std::vector<std::string> lines = WrapAtBlanks(notice, static_cast<std::size_t>(std::max(cols_, 1)));
  for (std::string& line : lines) std::replace(line.begin(), line.end(), kGlue, ' ');
  if (caps_.encoding && shown_.lineDrawing != 0) out += caps_.encoding->rmacs;
  out += seq::kSgrReset;
  out += seq::kCursorHide;
  out += seq::kHome;
  out += seq::kEraseScreen;
  const int top = std::max(1, (rows_ - static_cast<int>(lines.size())) / 2 + 1);
  for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) <= rows_; ++i) {
    const int col = std::max(1, (cols_ - static_cast<int>(text::Columns(lines[i]))) / 2 + 1);
    AppendMove(col, top + static_cast<int>(i), out);
    // In the terminal's character set, as the screen's own characters go.
    for (const char32_t glyph : text::CellsOf(lines[i])) AppendGlyph(Cell{glyph, 0x07}, out);
  }
  ForgetState();
  shownVisible_ = 0;
}

void Renderer::Render(const Frame& shownFrame, std::string& out) {
  if (TooSmall()) {
    if (!noticeShown_) AppendNotice(out);
    noticeShown_ = true;
    repaint_ = true;
    return;
  }
  BuildWanted(shownFrame);
  // The cursor never stands on the right half of a wide character: on its first cell,
  // where terminals show it over the whole character.
  Frame frame = shownFrame;
  if (CursorShown(frame) && frame.cursorCol > 1) {
    const text::Glyph at = frame.screen->At(frame.cursorCol, frame.cursorRow).ch;
    if (text::IsRightHalf(at) && frame.screen->At(frame.cursorCol - 1, frame.cursorRow).ch == text::LeadOf(at))
      --frame.cursorCol;
  }
  const bool repainting = repaint_;
  if (repainting) {
    StartRepaint(shown_, out);
    shownHashesValid_ = false;
    repaint_ = false;
  }
  const int cols = AreaCols(), rows = AreaRows();
  std::vector<bool> differs(static_cast<std::size_t>(rows));
  int changedRows = 0;
  // What the terminal shows equals what the last frame wanted: only rows built again
  // since can differ, unless the whole screen is painted anew.
  for (int r = 1; r <= rows; ++r) {
    const std::size_t at = Index(1, r);
    const bool d = (repainting || touched_[static_cast<std::size_t>(r - 1)]) &&
                   std::memcmp(&wanted_[at], &shown_.cells[at], sizeof(Look) * static_cast<std::size_t>(cols)) != 0;
    differs[static_cast<std::size_t>(r - 1)] = d;
    changedRows += d;
  }
  if (changedRows > 0) {
    const bool cursorShown = CursorShown(frame);
    std::vector<Plan> plans;
    // A scroll can only pay where at least two rows changed: one that moved, one it left.
    const bool searchScrolls = !repainting && changedRows >= 2;
    if (searchScrolls || (shownHashesValid_ && !repainting)) {
      HashRows(differs);
    } else {
      shownHashesValid_ = false;  // worked out again when a scroll is next looked for
    }
    if (searchScrolls) {
      for (const ScrollMove& move : FindScrolls(shownHashes_, wantedHashes_, kScrollCandidates)) {
        const int freedPen = FreedRowsPen(move);
        for (const int penBefore : {-1, freedPen}) {
          if (penBefore >= 0 && penBefore == shown_.pen) continue;  // the same as leaving it
          for (const bool outsideFirst : {false, true})
            plans.push_back({.scroll = true, .top = move.top, .bottom = move.bottom, .lines = move.lines,
                             .penBefore = penBefore, .outsideFirst = outsideFirst});
          if (freedPen < 0) break;
        }
      }
    }
    // Scrolls first: where one pays, the plans after it stop as soon as they cost more.
    plans.push_back(Plan{});
    if (cursorShown && !repainting) plans.push_back(Plan{.cursorFirst = true});
    if (shownHashesValid_) shownHashes_.swap(wantedHashes_);  // what is shown once this frame is sent
    if (plans.size() == 1) {
      RunPlan(shown_, plans.front(), frame, out);
    } else {
      // A plan changes only rows that differ and rows it scrolls.
      for (const Plan& plan : plans)
        for (int r = plan.top; plan.scroll && r <= plan.bottom; ++r) differs[static_cast<std::size_t>(r - 1)] = true;
      SendBestPlan(plans, std::move(differs), frame, out);
    }
  }
  AppendCursor(frame, out);
}

// Each plan is tried and taken back; the shortest one's bytes are sent and its rows put
// in place. touched: the rows any of the plans may change.
void Renderer::SendBestPlan(const std::vector<Plan>& plans, std::vector<bool> touched, const Frame& frame,
                            std::string& out) {
  const std::size_t cols = static_cast<std::size_t>(AreaCols());
  const auto copyRows = [&](const Look* from, bool fromArea, Look* to, bool toArea) {
    std::size_t k = 0;
    for (std::size_t r = 0; r < touched.size(); ++r) {
      if (!touched[r]) continue;
      std::copy_n(from + (fromArea ? r * cols : k * cols), cols, to + (toArea ? r * cols : k * cols));
      ++k;
    }
  };
  const std::size_t count = static_cast<std::size_t>(std::count(touched.begin(), touched.end(), true));
  savedRows_.resize(count * cols);
  bestRows_.resize(count * cols);
  copyRows(shown_.cells.data(), true, savedRows_.data(), false);
  Shown before, bestState;
  before.TakeStateOf(shown_);
  std::string best, bytes;
  bool found = false;
  for (const Plan& plan : plans) {
    bytes.clear();
    budget_ = found ? best.size() : std::string::npos;
    const bool ran = RunPlan(shown_, plan, frame, bytes);
    if (ran && (!found || bytes.size() < best.size())) {
      found = true;
      best.swap(bytes);
      copyRows(shown_.cells.data(), true, bestRows_.data(), false);
      bestState.TakeStateOf(shown_);
    }
    copyRows(savedRows_.data(), false, shown_.cells.data(), true);
    shown_.TakeStateOf(before);
  }
  budget_ = std::string::npos;
  copyRows(bestRows_.data(), false, shown_.cells.data(), true);
  shown_.TakeStateOf(bestState);
  out += best;
}

void Renderer::AppendCursor(const Frame& frame, std::string& out) {
  if (!CursorShown(frame)) {
    if (shownVisible_ != 0) out += seq::kCursorHide;
    shownVisible_ = 0;
    return;
  }
  const int shape = frame.cursor == CursorShape::Normal ? 0 : 1;
  if (shape != shownShape_) {
    if (caps_.cursor == CursorStyle::Decscusr) out += shape == 0 ? seq::kShapeUnderline : seq::kShapeBlock;
    if (caps_.cursor == CursorStyle::LinuxSoft) out += shape == 0 ? seq::kLinuxUnderline : seq::kLinuxBlock;
    if (caps_.cursor != CursorStyle::None) shapeChanged_ = true;
    shownShape_ = shape;
  }
  MoveTo(shown_, frame.cursorCol + offCol_, frame.cursorRow + offRow_, out);
  if (shownVisible_ != 1) out += seq::kCursorShow;
  shownVisible_ = 1;
}

}  // namespace console::terminal
