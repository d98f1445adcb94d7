#include "graphics/sixel_presenter.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "console/terminal/sequences.h"

namespace graphics {

namespace seq = console::terminal::seq;

namespace {

// Clean cells between two changed ones of a row that are sent anyway, to save the
// cost of another image header.
constexpr int kJoinGap = 2;
// Where cells are fractions of a pixel: the cells of a piece a row is sent in.
constexpr int kPieceCells = 6;
// A frame sends the rows of the texts whole, and the rest of the picture's changes as far
// as this many bytes for each column of the terminal (a sixel image costs tens of bytes
// for a single dot, and the dots come hundreds a second: all of them in every frame would
// spend the wire's budget on specks and leave a frame a second for the word).
constexpr int kRestBytesPerColumn = 16;
// The grid pixels around a text whose rows go with it.
constexpr int kTextMargin = 3;

void AppendRun(std::string& out, char c, int n) {
  if (n >= 4) {
    out += '!';
    out += std::to_string(n);
    out += c;
  } else {
    out.append(static_cast<std::size_t>(n), c);
  }
}

}  // namespace

void EncodeSixel(std::string& out, const std::uint8_t* pixels, int stride, int x, int y, int w, int h) {
  std::array<bool, 16> used{};
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) used[pixels[static_cast<std::size_t>(y + r) * stride + x + c] & 15] = true;
  out += seq::kSixelStart;
  out += "\"1;1;" + std::to_string(w) + ";" + std::to_string(h);
  for (int k = 0; k < 16; ++k) {
    if (!used[static_cast<std::size_t>(k)]) continue;
    const Rgb& rgb = kStandardPalette[static_cast<std::size_t>(k)];
    // Percent of full intensity, the unit of a sixel colour definition.
    out += '#';
    out += std::to_string(k);
    out += ";2;";
    out += std::to_string((rgb.r * 100 + 127) / 255);
    out += ';';
    out += std::to_string((rgb.g * 100 + 127) / 255);
    out += ';';
    out += std::to_string((rgb.b * 100 + 127) / 255);
  }
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(w));
  for (int band = 0; band < h; band += 6) {
    const int rows = std::min(6, h - band);
    std::array<bool, 16> inBand{};
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < w; ++c) inBand[pixels[static_cast<std::size_t>(y + band + r) * stride + x + c] & 15] = true;
    bool firstColour = true;
    for (int k = 0; k < 16; ++k) {
      if (!inBand[static_cast<std::size_t>(k)]) continue;
      for (int c = 0; c < w; ++c) {
        std::uint8_t b = 0;
        for (int r = 0; r < rows; ++r)
          if ((pixels[static_cast<std::size_t>(y + band + r) * stride + x + c] & 15) == k) b |= static_cast<std::uint8_t>(1 << r);
        bits[static_cast<std::size_t>(c)] = b;
      }
      int end = w;
      while (end > 0 && bits[static_cast<std::size_t>(end - 1)] == 0) --end;
      if (!firstColour) out += '$';
      firstColour = false;
      out += '#' + std::to_string(k);
      for (int c = 0; c < end;) {
        int n = 1;
        while (c + n < end && bits[static_cast<std::size_t>(c + n)] == bits[static_cast<std::size_t>(c)]) ++n;
        AppendRun(out, static_cast<char>(63 + bits[static_cast<std::size_t>(c)]), n);
        c += n;
      }
    }
    if (band + 6 < h) out += '-';
  }
  out += seq::kSt;
}

namespace {

// Cells first .. first + n - 1 (counted from 0) as one image, on a terminal whose cells
// are fractions of pixels across: the cells the terminal gives it are its width in
// cells, rounded up.
bool WholeCells(const TerminalGeometry& g, int first, int n) {
  const long long w = CellLeft(g, first + n) - CellLeft(g, first);
  return (w * g.cols + g.areaWidth - 1) / g.areaWidth == n;
}

PictureArea SixelArea(const TerminalGeometry& g) {
  int maxW = kMaxSixelWidth, maxH = kMaxSixelHeight;
  if (g.sixelMaxWidth > 0) maxW = std::min(maxW, g.sixelMaxWidth);
  if (g.sixelMaxHeight > 0) maxH = std::min(maxH, g.sixelMaxHeight);
  PictureArea a = FitPicture(g, std::max(1, g.rows - 1), maxW, maxH);
  if (g.areaWidth <= 0) return a;
  // Whole cells across, no wider than the picture fitted: the most that fit in its width,
  // from the middle column outwards to where the whole row covers exactly its cells.
  const int cols = std::max(1, g.cols);
  int n = 1;
  while (n < cols && CellLeft(g, n + 1) - CellLeft(g, 0) <= a.width) ++n;
  const int middle = (cols - n) / 2;
  int first = 0;  // a row from the first column always covers its cells
  for (int d = 0; d <= middle; ++d) {
    if (WholeCells(g, middle - d, n)) {
      first = middle - d;
      break;
    }
    if (middle + d + n <= cols && WholeCells(g, middle + d, n)) {
      first = middle + d;
      break;
    }
  }
  a.col = first + 1;
  a.cols = n;
  a.width = CellLeft(g, first + n) - CellLeft(g, first);
  a.height = std::min(a.height, a.width * 3 / 4);
  const int ch = std::max(1, g.cellHeight);
  a.rows = std::min(std::max(1, g.rows - 1), (a.height + ch - 1) / ch);
  a.row = 1 + (std::max(1, g.rows - 1) - a.rows) / 2;
  return a;
}

}  // namespace

SixelPresenter::SixelPresenter(const TerminalGeometry& geometry)
    : geo_(geometry),
      area_(SixelArea(geometry)),
      grid_(area_.width, area_.height, PixelTextStyle()) {
  const int cw = std::max(1, geometry.cellWidth), ch = std::max(1, geometry.cellHeight);
  xs_.resize(static_cast<std::size_t>(area_.cols) + 1);
  ys_.resize(static_cast<std::size_t>(area_.rows) + 1);
  for (int i = 0; i <= area_.cols; ++i) {
    const int x = geo_.areaWidth > 0 ? CellLeft(geo_, area_.col - 1 + i) - CellLeft(geo_, area_.col - 1) : i * cw;
    xs_[static_cast<std::size_t>(i)] = std::min(area_.width, x);
  }
  for (int i = 0; i <= area_.rows; ++i) ys_[static_cast<std::size_t>(i)] = std::min(area_.height, i * ch);
  if (geo_.areaWidth > 0) {
    // The pieces each row is sent in, from the left: kPieceCells long, or longer where
    // that many would not cover exactly their cells; the last one joined with those
    // before it until it does (the whole row always does).
    for (int first = 0; first < area_.cols;) {
      int last = std::min(area_.cols, first + kPieceCells) - 1;
      while (last < area_.cols && !CoversItsCells(first, last)) ++last;
      if (last == area_.cols) {
        while (!pieces_.empty() && !CoversItsCells(pieces_.back().first, area_.cols - 1)) pieces_.pop_back();
        const int from = pieces_.empty() ? 0 : pieces_.back().first;
        if (!pieces_.empty()) pieces_.pop_back();
        pieces_.emplace_back(from, area_.cols - 1);
        break;
      }
      pieces_.emplace_back(first, last);
      first = last + 1;
    }
  }
  dirty_.assign(static_cast<std::size_t>(area_.cols), 0);
  waiting_.assign(static_cast<std::size_t>(area_.rows), 0);
  restBytes_ = static_cast<std::size_t>(kRestBytesPerColumn) * static_cast<std::size_t>(std::max(1, geometry.cols));
  // A step through the rows that visits each once, far apart one from the next.
  stride_ = std::max(1, area_.rows * 5 / 8);
  while (std::gcd(stride_, area_.rows) != 1) ++stride_;
  shown_.assign(static_cast<std::size_t>(area_.width) * area_.height, 0xFF);
}

bool SixelPresenter::CoversItsCells(int first, int last) const {
  return geo_.areaWidth <= 0 || WholeCells(geo_, area_.col - 1 + first, last - first + 1);
}

void SixelPresenter::EncodeRun(std::string& out, int cellRow, int firstCell, int lastCell) const {
  const int x = xs_[static_cast<std::size_t>(firstCell)], y = ys_[static_cast<std::size_t>(cellRow)];
  const int w = xs_[static_cast<std::size_t>(lastCell) + 1] - x, h = ys_[static_cast<std::size_t>(cellRow) + 1] - y;
  if (w <= 0 || h <= 0) return;
  seq::AppendCursorTo(out, area_.row + cellRow, area_.col + firstCell);
  EncodeSixel(out, grid_.Pixels().data(), area_.width, x, y, w, h);
}

void SixelPresenter::EmitRow(std::string& out, int r, bool all) {
  const auto& next = grid_.Pixels();
  const int y0 = ys_[static_cast<std::size_t>(r)], y1 = ys_[static_cast<std::size_t>(r) + 1];
  for (int c = 0; c < area_.cols; ++c) {
    bool dirty = all;
    if (!dirty) {
      const int x0 = xs_[static_cast<std::size_t>(c)], x1 = xs_[static_cast<std::size_t>(c) + 1];
      for (int y = y0; y < y1 && !dirty; ++y) {
        const std::size_t base = static_cast<std::size_t>(y) * area_.width;
        dirty = !std::equal(next.begin() + static_cast<std::ptrdiff_t>(base + x0),
                            next.begin() + static_cast<std::ptrdiff_t>(base + x1),
                            shown_.begin() + static_cast<std::ptrdiff_t>(base + x0));
      }
    }
    dirty_[static_cast<std::size_t>(c)] = dirty;
  }
  if (!pieces_.empty()) {
    for (const auto& [first, last] : pieces_)
      if (std::any_of(dirty_.begin() + first, dirty_.begin() + last + 1, [](std::uint8_t d) { return d != 0; }))
        EncodeRun(out, r, first, last);
  } else {
    int runStart = -1, runEnd = -1;
    for (int c = 0; c < area_.cols; ++c) {
      if (!dirty_[static_cast<std::size_t>(c)]) continue;
      if (runStart >= 0 && c - runEnd - 1 <= kJoinGap) {
        runEnd = c;
      } else {
        if (runStart >= 0) EncodeRun(out, r, runStart, runEnd);
        runStart = runEnd = c;
      }
    }
    if (runStart >= 0) EncodeRun(out, r, runStart, runEnd);
  }
  const std::size_t from = static_cast<std::size_t>(y0) * area_.width, to = static_cast<std::size_t>(y1) * area_.width;
  std::copy(next.begin() + static_cast<std::ptrdiff_t>(from), next.begin() + static_cast<std::ptrdiff_t>(to),
            shown_.begin() + static_cast<std::ptrdiff_t>(from));
  waiting_[static_cast<std::size_t>(r)] = 0;
}

void SixelPresenter::Emit(std::string& out, bool all) {
  const int rows = area_.rows;
  auto changed = [&](int r) {
    if (waiting_[static_cast<std::size_t>(r)]) return true;
    for (int y = ys_[static_cast<std::size_t>(r)]; y < ys_[static_cast<std::size_t>(r) + 1]; ++y)
      if (grid_.RowChanged(y)) return true;
    return false;
  };
  if (all) {
    for (int r = 0; r < rows; ++r) EmitRow(out, r, true);
    return;
  }
  // The rows of the texts first, whole: the largest text takes a new colour every frame,
  // and that is what the eye follows.
  std::vector<std::uint8_t> text(static_cast<std::size_t>(rows), 0);
  for (const PlacedText& p : grid_.Overlay().Placed()) {
    if (p.lines.empty()) continue;
    for (int r = 0; r < rows; ++r)
      if (ys_[static_cast<std::size_t>(r) + 1] > p.top - kTextMargin && ys_[static_cast<std::size_t>(r)] < p.bottom + kTextMargin)
        text[static_cast<std::size_t>(r)] = 1;
  }
  for (int r = 0; r < rows; ++r)
    if (text[static_cast<std::size_t>(r)] && changed(r)) EmitRow(out, r, false);
  // The rest (the dots, a speck at a time all over) as far as restBytes_ a frame, the
  // rows taking turns in an order that spreads them over the picture: a row that does not
  // go now waits for a later frame, and the changes it gathers meanwhile go with it.
  const std::size_t start = out.size();
  const int from = nextRow_;
  for (int k = 0; k < rows; ++k) {
    const int r = (from + k * stride_) % rows;
    if (text[static_cast<std::size_t>(r)] || !changed(r)) continue;
    if (out.size() - start >= restBytes_) {
      waiting_[static_cast<std::size_t>(r)] = 1;
      continue;
    }
    EmitRow(out, r, false);
    nextRow_ = (r + stride_) % rows;
  }
}

void SixelPresenter::Begin(const Scene& scene, std::string& out) {
  out += seq::kCursorHide;
  out += seq::kSgrReset;
  out += seq::kBlackBackground;
  out += seq::kEraseScreen;
  grid_.Update(scene);
  Emit(out, true);
}

void SixelPresenter::Frame(const Scene& scene, std::string& out) {
  grid_.Update(scene);
  Emit(out, false);
}

void SixelPresenter::End(std::string& out) {
  out += seq::kSgrReset;
  out += seq::kEraseScreen;
  out += seq::kHome;
}

}  // namespace graphics
