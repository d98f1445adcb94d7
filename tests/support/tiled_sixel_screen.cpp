/*
 * Cuts a stream of terminal output into escape sequences, keeps a grid of cells that each name one
 * tile of a decoded sixel image, and paints those tiles into a pixel canvas. Feed buffers the
 * bytes and hands each complete sequence to Sequence. Sequence moves the cursor, erases the
 * screen, or passes a DCS body to AddImage. AddImage decodes the sixel into colour indices, stores
 * the image under a new id, and writes its tiles into the cells from the cursor on. Render and
 * ImagesKept read only cells_ and images_, so they can be called between Feeds.
 */
#include "tests/support/tiled_sixel_screen.h"

#include <algorithm>
#include <array>

#include "tests/support/pty_terminal.h"

namespace testing_support {
namespace {

// Reads decimal digits from i on and leaves i at the first non-digit: "12;3" read from 0 gives 12
// with i at 2, and no digits at all gives 0 with i unchanged.
int Number(std::string_view s, std::size_t& i) {
  int v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
  return v;
}

// Division rounded up, for a of zero or more and b above zero: CeilDiv(7, 3) is 3.
long long CeilDiv(long long a, long long b) { return (a + b - 1) / b; }

}  // namespace

TiledSixelScreen::TiledSixelScreen(int cols, int rows, int areaWidth, int areaHeight)
    : cols_(cols), rows_(rows), areaW_(areaWidth), areaH_(areaHeight),
      cells_(static_cast<std::size_t>(cols) * rows) {}

// A sequence cut between two calls waits in pending_. done marks the end of what has been used, so
// only an unfinished tail is kept for the next Feed.
void TiledSixelScreen::Feed(std::string_view bytes) {
  pending_.append(bytes);
  std::size_t done = 0;
  for (std::size_t i = 0; i < pending_.size();) {
    // Plain text is passed over and never drawn; only escape sequences change this screen.
    if (pending_[i] != '\x1b') {
      done = ++i;
      continue;
    }
    // A lone ESC at the end waits for the byte that says what kind of sequence it starts.
    if (i + 1 >= pending_.size()) break;
    const char kind = pending_[i + 1];
    std::size_t end;
    // A CSI ends at its first byte in 0x40..0x7E, and stays pending until that byte arrives.
    if (kind == '[') {
      end = i + 2;
      while (end < pending_.size() && !(pending_[end] >= 0x40 && pending_[end] <= 0x7E)) ++end;
      if (end >= pending_.size()) break;
      ++end;
    } else if (kind == 'P' || kind == '_') {
      const std::size_t st = pending_.find("\x1b\\", i + 2);
      if (st == std::string::npos) break;
      end = st + 2;
    } else {
      end = i + 2;
    }
    Sequence(std::string_view(pending_).substr(i, end - i));
    done = i = end;
  }
  pending_.erase(0, done);
}

void TiledSixelScreen::Sequence(std::string_view s) {
  // params leaves out the ESC, the '[' and the final byte.
  if (s.size() >= 3 && s[1] == '[') {
    const char final = s.back();
    const std::string_view params = s.substr(2, s.size() - 3);
    // Row, then column, both 1-based; a missing or zero value counts as 1, and a value past the
    // screen is held to the last row or column. On 80 columns, "5;200H" puts the cursor at row 4,
    // column 79 (0-based).
    if (final == 'H') {
      std::size_t i = 0;
      const int r = Number(params, i);
      int c = 1;
      if (i < params.size() && params[i] == ';') {
        ++i;
        c = Number(params, i);
      }
      row_ = std::clamp(std::max(1, r), 1, rows_) - 1;
      col_ = std::clamp(std::max(1, c), 1, cols_) - 1;
    } else if (final == 'J' && params == "2") {
      std::fill(cells_.begin(), cells_.end(), Tile{});
      images_.clear();
    }
  } else if (s.size() >= 4 && s[1] == 'P' && s.find('q') != std::string_view::npos) {
    AddImage(s.substr(2, s.size() - 4));
  }
}

void TiledSixelScreen::AddImage(std::string_view d) {
  // Counted even when the image has no raster size and so takes no cell.
  ++received_;
  std::size_t i = d.find('q') + 1;
  Image img;
  // Raster attributes '"a;b;w;h': the two aspect numbers are read and dropped. Without them w and
  // h stay 0, so no pixel is kept, and both across and down come out 0.
  if (i < d.size() && d[i] == '"') {
    ++i;
    Number(d, i);
    ++i;
    Number(d, i);
    ++i;
    img.w = Number(d, i);
    ++i;
    img.h = Number(d, i);
  }
  // -1 marks a transparent pixel, one that no sixel bit sets.
  img.px.assign(static_cast<std::size_t>(img.w) * img.h, -1);
  // A register used before it is defined gives colour 0.
  std::array<int, 256> colour{};
  int reg = 0, x = 0, band = 0;
  while (i < d.size()) {
    const char c = d[i];
    if (c == '#') {
      ++i;
      // The register number is masked to 0..255. A definition's format number is read but ignored;
      // each of the three values is scaled from percent to 0..255, so 50 becomes 127.
      reg = Number(d, i) & 255;
      if (i < d.size() && d[i] == ';') {
        ++i;
        Number(d, i);  // 2: RGB in percent
        int rgb[3] = {0, 0, 0};
        for (int& v : rgb) {
          ++i;
          v = Number(d, i);
        }
        colour[static_cast<std::size_t>(reg)] =
            NearestDosColor({static_cast<std::uint8_t>(rgb[0] * 255 / 100), static_cast<std::uint8_t>(rgb[1] * 255 / 100),
                             static_cast<std::uint8_t>(rgb[2] * 255 / 100)});
      }
      continue;
    }
    // '$' goes back to column 0 of the same band; '-' also moves down one band, six pixel rows.
    if (c == '$' || c == '-') {
      x = 0;
      if (c == '-') band += 6;
      ++i;
      continue;
    }
    int n = 1;
    // '!n' draws the next sixel character n times across.
    if (c == '!') {
      ++i;
      n = Number(d, i);
    }
    if (i >= d.size()) break;
    // The sixel value is the byte minus 63, with bit 0 as the top row of the band. A byte outside
    // '?'..'~' gives bits out of range and is skipped; pixels past w or h are clipped.
    const int bits = d[i++] - 63;
    if (bits < 0 || bits > 63) continue;
    for (int k = 0; k < n; ++k, ++x)
      for (int b = 0; b < 6; ++b)
        if ((bits >> b & 1) && x < img.w && band + b < img.h)
          img.px[static_cast<std::size_t>(band + b) * img.w + x] = colour[static_cast<std::size_t>(reg)];
  }
  // Its tiles: its size in cells, rounded up.
  img.across = static_cast<int>(CeilDiv(static_cast<long long>(img.w) * cols_, areaW_));
  // For example, 24 rows on 480 pixels makes cells 20 pixels high, so an image 45 high takes
  // CeilDiv(45*24, 480) = 3 rows.
  const int down = static_cast<int>(CeilDiv(static_cast<long long>(img.h) * rows_, areaH_));
  // Ids only grow, even across an erase, so a leftover tile never names a newer image.
  const int id = nextId_++;
  images_[id] = std::move(img);
  // Tiles are numbered row by row, as r * across + c. Those past the right or bottom edge are
  // dropped, and each new tile replaces whatever its cell held.
  for (int r = 0; r < down && row_ + r < rows_; ++r)
    for (int c = 0; c < images_[id].across && col_ + c < cols_; ++c)
      cells_[static_cast<std::size_t>(row_ + r) * cols_ + col_ + c] = Tile{id, r * images_[id].across + c};
}

// Counts distinct ids still named by a cell. An image whose tiles were all covered stays stored
// but is not counted.
int TiledSixelScreen::ImagesKept() const {
  std::vector<int> ids;
  for (const Tile& t : cells_)
    if (t.image >= 0) ids.push_back(t.image);
  std::sort(ids.begin(), ids.end());
  return static_cast<int>(std::unique(ids.begin(), ids.end()) - ids.begin());
}

std::vector<int> TiledSixelScreen::Render() const {
  std::vector<int> canvas(static_cast<std::size_t>(areaW_) * areaH_, -1);
  for (int r = 0; r < rows_; ++r) {
    // Neighbouring cells holding consecutive tiles of one image are merged into a single run,
    // drawn as one piece.
    for (int c = 0; c < cols_;) {
      const Tile t = cells_[static_cast<std::size_t>(r) * cols_ + c];
      if (t.image < 0) {
        ++c;
        continue;
      }
      int count = 1;
      while (c + count < cols_) {
        const Tile n = cells_[static_cast<std::size_t>(r) * cols_ + c + count];
        if (n.image != t.image || n.tile != t.tile + count) break;
        ++count;
      }
      const Image& img = images_.at(t.image);
      // Positions over cols (across) and rows (down): exact fractions.
      const long long sxNum = static_cast<long long>(t.tile % img.across) * areaW_;
      const long long syNum = static_cast<long long>(t.tile / img.across) * areaH_;
      // The width is the run's cells, or what is left of the image if that is less. Two cells give
      // 2000, so 25 pixels; an image 60 wide leaves 4800 - 3000 = 1800, so ceil(22.5) = 23. The
      // height is limited to one row of cells in the same way.
      const long long wNum = std::min(static_cast<long long>(count) * areaW_, static_cast<long long>(img.w) * cols_ - sxNum);
      const long long hNum = std::min(static_cast<long long>(areaH_), static_cast<long long>(img.h) * rows_ - syNum);
      const int sx = static_cast<int>(sxNum / cols_), sy = static_cast<int>(syNum / rows_);
      const int w = static_cast<int>(CeilDiv(wNum, cols_)), h = static_cast<int>(CeilDiv(hNum, rows_));
      // Because the width is rounded up, a piece may spill into the next cell; a later piece drawn
      // there covers it.
      const int dx = CellLeft(c), dy = CellTop(r);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int X = dx + x, Y = dy + y, ix = sx + x, iy = sy + y;
          // Pixels outside the canvas or outside the image are skipped.
          if (X >= areaW_ || Y >= areaH_ || ix >= img.w || iy >= img.h) continue;
          const int v = img.px[static_cast<std::size_t>(iy) * img.w + ix];
          // A transparent pixel leaves whatever is already under it.
          if (v >= 0) canvas[static_cast<std::size_t>(Y) * areaW_ + X] = v;
        }
      c += count;
    }
  }
  return canvas;
}

}  // namespace testing_support
