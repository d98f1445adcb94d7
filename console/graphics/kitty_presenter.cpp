#include "console/graphics/kitty_presenter.h"

#include <algorithm>

#include "console/graphics/sixel_presenter.h"
#include "console/graphics/zlib_deflate.h"

namespace console::graphics {
namespace {

constexpr int kTile = 32;
constexpr std::size_t kChunk = 4096;

std::string Rgb24(const std::uint8_t* pixels, int stride, int x, int y, int w, int h) {
  std::string rgb;
  rgb.resize(static_cast<std::size_t>(w) * h * 3);
  std::size_t i = 0;
  for (int r = y; r < y + h; ++r) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(r) * stride;
    for (int c = x; c < x + w; ++c) {
      const Rgb& p = kStandardPalette[row[c] & 15];
      rgb[i++] = static_cast<char>(p.r);
      rgb[i++] = static_cast<char>(p.g);
      rgb[i++] = static_cast<char>(p.b);
    }
  }
  return rgb;
}

}  // namespace

std::string Base64(const std::string& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Deflate(const std::string& bytes) { return ZlibCompress(bytes, 6); }

void AppendKittyCommand(std::string& out, const std::string& control, const std::string& payload) {
  const std::string data = Base64(payload);
  std::size_t at = 0;
  bool first = true;
  do {
    const std::size_t n = std::min(kChunk, data.size() - at);
    const bool more = at + n < data.size();
    out += "\x1b_G";
    if (first) out += control + ",";
    out += more ? "m=1" : "m=0";
    out += ';';
    out.append(data, at, n);
    out += "\x1b\\";
    at += n;
    first = false;
  } while (at < data.size());
}

namespace {
// At the terminal's pixels, no larger than a sixel picture may be (what is kept stays near
// 10 MB); a larger window shows it in its middle, as it does a sixel picture.
PictureArea KittyArea(const TerminalGeometry& g) {
  const bool pixels = g.cellWidth > 0 && g.cellHeight > 0;
  return FitPicture(g, std::max(1, g.rows), pixels ? kMaxSixelWidth : 1 << 20, pixels ? kMaxSixelHeight : 1 << 20);
}
}  // namespace

KittyPresenter::KittyPresenter(const TerminalGeometry& geometry, bool canEditFrames)
    : canEditFrames_(canEditFrames), area_(KittyArea(geometry)) {
  if (geometry.cellWidth > 0 && geometry.cellHeight > 0)
    grid_.emplace(area_.width, area_.height, OverlayStyle{.minCapPx = 10, .minUnitX = 0.4, .thickness = 1, .gap = 1});
}

void KittyPresenter::Take(const Scene& scene) {
  if (grid_) {
    grid_->Update(scene);
    now_ = grid_->Pixels().data();
    w_ = grid_->Width();
    h_ = grid_->Height();
    return;
  }
  const Framebuffer& fb = scene.fb;
  picture_.resize(fb.Pixels().size());
  for (std::size_t i = 0; i < picture_.size(); ++i) picture_[i] = fb.Shows(fb.Pixels()[i]);
  now_ = picture_.data();
  w_ = fb.Width();
  h_ = fb.Height();
}

void KittyPresenter::SendWhole(std::string& out) {
  out += "\x1b[" + std::to_string(area_.row) + ";" + std::to_string(area_.col) + "H";
  const std::string control = "a=T,f=24,o=z,s=" + std::to_string(w_) + ",v=" + std::to_string(h_) +
                              ",i=" + std::to_string(kKittyImageId) + ",p=1,c=" + std::to_string(area_.cols) +
                              ",r=" + std::to_string(area_.rows) + ",C=1,q=2";
  AppendKittyCommand(out, control, Deflate(Rgb24(now_, w_, 0, 0, w_, h_)));
  shown_.assign(now_, now_ + static_cast<std::size_t>(w_) * h_);
  shownW_ = w_;
  shownH_ = h_;
}

void KittyPresenter::SendRect(std::string& out, int x, int y, int w, int h) {
  const std::string control = "a=f,r=1,i=" + std::to_string(kKittyImageId) + ",x=" + std::to_string(x) +
                              ",y=" + std::to_string(y) + ",s=" + std::to_string(w) + ",v=" + std::to_string(h) +
                              ",f=24,o=z,q=2";
  AppendKittyCommand(out, control, Deflate(Rgb24(now_, w_, x, y, w, h)));
  for (int r = y; r < y + h; ++r)
    std::copy_n(now_ + static_cast<std::size_t>(r) * w_ + x, w, shown_.begin() + static_cast<std::ptrdiff_t>(r * shownW_ + x));
}

void KittyPresenter::Begin(const Scene& scene, std::string& out) {
  out += "\x1b[?25l\x1b[0m\x1b[40m\x1b[2J";
  Take(scene);
  SendWhole(out);
}

void KittyPresenter::Frame(const Scene& scene, std::string& out) {
  Take(scene);
  if (!canEditFrames_ || w_ != shownW_ || h_ != shownH_) {
    SendWhole(out);
    return;
  }
  auto tileDirty = [&](int tx, int ty) {
    const int x0 = tx * kTile, x1 = std::min(w_, x0 + kTile);
    for (int y = ty * kTile; y < std::min(h_, (ty + 1) * kTile); ++y) {
      const std::uint8_t* row = now_ + static_cast<std::size_t>(y) * w_;
      const std::uint8_t* was = &shown_[static_cast<std::size_t>(y) * shownW_];
      if (!std::equal(row + x0, row + x1, was + x0)) return true;
    }
    return false;
  };
  const int tilesX = (w_ + kTile - 1) / kTile, tilesY = (h_ + kTile - 1) / kTile;
  bool any = false;
  for (int ty = 0; ty < tilesY; ++ty) {
    for (int tx = 0; tx < tilesX;) {
      if (!tileDirty(tx, ty)) {
        ++tx;
        continue;
      }
      int end = tx + 1;
      while (end < tilesX && tileDirty(end, ty)) ++end;
      const int x = tx * kTile, y = ty * kTile;
      SendRect(out, x, y, std::min(w_, end * kTile) - x, std::min(h_, y + kTile) - y);
      any = true;
      tx = end;
    }
  }
  if (any) out += "\x1b_Ga=a,c=1,i=" + std::to_string(kKittyImageId) + ",q=2\x1b\\";
}

void KittyPresenter::End(std::string& out) {
  out += "\x1b_Ga=d,d=I,i=" + std::to_string(kKittyImageId) + ",q=2\x1b\\\x1b[0m\x1b[2J\x1b[H";
}

}  // namespace console::graphics
