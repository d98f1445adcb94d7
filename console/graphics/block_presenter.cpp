#include "console/graphics/block_presenter.h"

#include <algorithm>
#include <array>

#include "console/cp437.h"

namespace console::graphics {
namespace {

constexpr std::uint8_t kUnset = 0xFF;
// PC colour order (blue first) to ANSI order (red first).
constexpr std::array<int, 8> kAnsi{0, 4, 2, 6, 1, 5, 3, 7};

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

BlockPresenter::BlockPresenter(const TerminalGeometry& geometry, bool halfBlocks)
    : geo_(geometry), half_(halfBlocks) {
  geo_.cols = std::max(1, geo_.cols);
  geo_.rows = std::max(1, geo_.rows);
}

BlockPresenter::Shown BlockPresenter::Quadrants(const std::uint8_t q[4]) const {
  // The two colours that cover most quadrants; black wins a tie, so the background
  // stays black wherever it can.
  std::array<int, 16> n{};
  for (int i = 0; i < 4; ++i) ++n[q[i]];
  int a = -1, b = -1;
  for (int c = 0; c < 16; ++c) {
    if (n[static_cast<std::size_t>(c)] == 0) continue;
    if (a < 0 || n[static_cast<std::size_t>(c)] > n[static_cast<std::size_t>(a)]) {
      b = a;
      a = c;
    } else if (b < 0 || n[static_cast<std::size_t>(c)] > n[static_cast<std::size_t>(b)]) {
      b = c;
    }
  }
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

void BlockPresenter::Compose(const Framebuffer& fb) {
  const int sw = half_ ? geo_.cols : geo_.cols * 2, sh = geo_.rows * 2;
  if (sampler_.SrcWidth() != fb.Width() || sampler_.SrcHeight() != fb.Height() || sampler_.Width() != sw ||
      sampler_.Height() != sh) {
    sampler_ = Sampler(fb.Width(), fb.Height(), sw, sh);
    std::fill(shown_.begin(), shown_.end(), Shown{});
  }
  sampler_.SampleAll(fb, samples_);
  for (auto& s : samples_) s = geo_.colour ? fb.Shows(s) : (fb.Shows(s) ? 15 : 0);
  next_.resize(static_cast<std::size_t>(geo_.cols) * geo_.rows);
  for (int r = 0; r < geo_.rows; ++r) {
    const std::uint8_t* top = &samples_[static_cast<std::size_t>(2 * r) * sw];
    const std::uint8_t* bottom = top + sw;
    for (int c = 0; c < geo_.cols; ++c) {
      Shown& cell = next_[static_cast<std::size_t>(r * geo_.cols + c)];
      if (half_) {
        cell = Halves(top[c], bottom[c]);
      } else {
        const std::uint8_t q[4] = {top[2 * c], top[2 * c + 1], bottom[2 * c], bottom[2 * c + 1]};
        cell = Quadrants(q);
      }
    }
  }
}

void BlockPresenter::Emit(std::string& out, bool all) {
  int curRow = -1, curCol = -1;  // where the terminal's cursor is, if known
  std::uint8_t curFg = kUnset, curBg = kUnset;
  shown_.resize(next_.size());
  for (int r = 1; r <= geo_.rows; ++r) {
    for (int c = 1; c <= geo_.cols; ++c) {
      const std::size_t i = static_cast<std::size_t>((r - 1) * geo_.cols + (c - 1));
      const Shown& want = next_[i];
      if (!all && shown_[i] == want) continue;
      if (curRow == r && curCol == c) {
      } else if (curRow == r && curCol >= 1 && curCol < c) {
        const int n = c - curCol;
        out += n == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(n) + "C";
      } else {
        out += "\x1b[" + std::to_string(r) + ";" + std::to_string(c) + "H";
      }
      if (geo_.colour) {
        std::string sgr;
        auto add = [&sgr](int code) {
          if (!sgr.empty()) sgr += ';';
          sgr += std::to_string(code);
        };
        if (want.fg != kUnset && want.fg != curFg) {
          add(want.fg < 8 ? 30 + kAnsi[want.fg] : 90 + kAnsi[want.fg - 8]);
          curFg = want.fg;
        }
        if (want.bg != kUnset && want.bg != curBg) {
          add(want.bg < 8 ? 40 + kAnsi[want.bg] : 100 + kAnsi[want.bg - 8]);
          curBg = want.bg;
        }
        if (!sgr.empty()) out += "\x1b[" + sgr + "m";
      }
      AppendUtf8(out, want.glyph);
      shown_[i] = want;
      curRow = r;
      // After the last column the cursor waits to wrap: its place is no longer known.
      curCol = c < geo_.cols ? c + 1 : -1;
    }
  }
}

std::string BlockPresenter::Begin(const Framebuffer& fb) {
  std::string out = "\x1b[?25l\x1b[0m";
  if (geo_.colour) out += "\x1b[40m";
  out += "\x1b[2J";
  shown_.assign(static_cast<std::size_t>(geo_.cols) * geo_.rows, Shown{});
  Compose(fb);
  Emit(out, true);
  return out;
}

std::string BlockPresenter::Frame(const Framebuffer& fb) {
  std::string out;
  Compose(fb);
  Emit(out, false);
  return out;
}

std::string BlockPresenter::End() { return "\x1b[0m\x1b[2J\x1b[H"; }

}  // namespace console::graphics
