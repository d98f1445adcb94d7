#include "graphics/sixel_presenter.h"

#include <algorithm>
#include <array>

#include "console/terminal/sequences.h"

namespace console::graphics {

namespace seq = terminal::seq;

namespace {

// Clean cells between two changed ones of a row that are sent anyway, to save the
// cost of another image header.
constexpr int kJoinGap = 2;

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

PictureArea SixelArea(const TerminalGeometry& g) {
  int maxW = kMaxSixelWidth, maxH = kMaxSixelHeight;
  if (g.sixelMaxWidth > 0) maxW = std::min(maxW, g.sixelMaxWidth);
  if (g.sixelMaxHeight > 0) maxH = std::min(maxH, g.sixelMaxHeight);
  return FitPicture(g, std::max(1, g.rows - 1), maxW, maxH);
}

}  // namespace

SixelPresenter::SixelPresenter(const TerminalGeometry& geometry)
    : area_(SixelArea(geometry)),
      cw_(std::max(1, geometry.cellWidth)),
      ch_(std::max(1, geometry.cellHeight)),
      grid_(area_.width, area_.height, OverlayStyle{.minCapPx = 10, .minUnitX = 0.4, .thickness = 1, .gap = 1}) {
  shown_.assign(static_cast<std::size_t>(area_.width) * area_.height, 0xFF);
}

void SixelPresenter::EncodeRun(std::string& out, int cellRow, int firstCell, int lastCell) const {
  const int x = firstCell * cw_, y = cellRow * ch_;
  const int w = std::min(area_.width, (lastCell + 1) * cw_) - x, h = std::min(area_.height, (cellRow + 1) * ch_) - y;
  if (w <= 0 || h <= 0) return;
  seq::AppendCursorTo(out, area_.row + cellRow, area_.col + firstCell);
  EncodeSixel(out, grid_.Pixels().data(), area_.width, x, y, w, h);
}

void SixelPresenter::Emit(std::string& out, bool all) {
  const auto& next = grid_.Pixels();
  for (int r = 0; r < area_.rows; ++r) {
    const int y0 = r * ch_, y1 = std::min(area_.height, y0 + ch_);
    bool rowChanged = all;
    for (int y = y0; y < y1 && !rowChanged; ++y) rowChanged = grid_.RowChanged(y);
    if (!rowChanged) continue;
    int runStart = -1, runEnd = -1;
    for (int c = 0; c < area_.cols; ++c) {
      bool dirty = all;
      if (!dirty) {
        const int x0 = c * cw_, x1 = std::min(area_.width, x0 + cw_);
        for (int y = y0; y < y1 && !dirty; ++y) {
          const std::size_t base = static_cast<std::size_t>(y) * area_.width;
          dirty = !std::equal(next.begin() + static_cast<std::ptrdiff_t>(base + x0),
                              next.begin() + static_cast<std::ptrdiff_t>(base + x1),
                              shown_.begin() + static_cast<std::ptrdiff_t>(base + x0));
        }
      }
      if (!dirty) continue;
      if (runStart >= 0 && c - runEnd - 1 <= kJoinGap) {
        runEnd = c;
      } else {
        if (runStart >= 0) EncodeRun(out, r, runStart, runEnd);
        runStart = runEnd = c;
      }
    }
    if (runStart >= 0) EncodeRun(out, r, runStart, runEnd);
    const std::size_t from = static_cast<std::size_t>(y0) * area_.width, to = static_cast<std::size_t>(y1) * area_.width;
    std::copy(next.begin() + static_cast<std::ptrdiff_t>(from), next.begin() + static_cast<std::ptrdiff_t>(to),
              shown_.begin() + static_cast<std::ptrdiff_t>(from));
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

}  // namespace console::graphics
