#include "console/graphics/kitty_presenter.h"

#include <algorithm>

#include "console/graphics/zlib_deflate.h"

namespace console::graphics {
namespace {

constexpr int kTile = 32;
constexpr std::size_t kChunk = 4096;

std::string Rgb24(const Framebuffer& fb, int x, int y, int w, int h) {
  std::string rgb;
  rgb.resize(static_cast<std::size_t>(w) * h * 3);
  std::size_t i = 0;
  for (int r = y; r < y + h; ++r) {
    const std::uint8_t* row = fb.Row(r);
    for (int c = x; c < x + w; ++c) {
      const Rgb& p = kStandardPalette[fb.Shows(row[c])];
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

KittyPresenter::KittyPresenter(const TerminalGeometry& geometry, bool canEditFrames)
    : canEditFrames_(canEditFrames), area_(FitPicture(geometry, std::max(1, geometry.rows))) {}

void KittyPresenter::SendWhole(std::string& out, const Framebuffer& fb) {
  out += "\x1b[" + std::to_string(area_.row) + ";" + std::to_string(area_.col) + "H";
  const std::string control = "a=T,f=24,o=z,s=" + std::to_string(fb.Width()) + ",v=" + std::to_string(fb.Height()) +
                              ",i=" + std::to_string(kKittyImageId) + ",p=1,c=" + std::to_string(area_.cols) +
                              ",r=" + std::to_string(area_.rows) + ",C=1,q=2";
  AppendKittyCommand(out, control, Deflate(Rgb24(fb, 0, 0, fb.Width(), fb.Height())));
  shown_ = fb.Pixels();
  for (auto& p : shown_) p = fb.Shows(p);
  shownW_ = fb.Width();
  shownH_ = fb.Height();
}

void KittyPresenter::SendRect(std::string& out, const Framebuffer& fb, int x, int y, int w, int h) {
  const std::string control = "a=f,r=1,i=" + std::to_string(kKittyImageId) + ",x=" + std::to_string(x) +
                              ",y=" + std::to_string(y) + ",s=" + std::to_string(w) + ",v=" + std::to_string(h) +
                              ",f=24,o=z,q=2";
  AppendKittyCommand(out, control, Deflate(Rgb24(fb, x, y, w, h)));
  for (int r = y; r < y + h; ++r)
    for (int c = x; c < x + w; ++c) shown_[static_cast<std::size_t>(r) * shownW_ + c] = fb.Shows(fb.Row(r)[c]);
}

void KittyPresenter::Begin(const Scene& scene, std::string& out) {
  out += "\x1b[?25l\x1b[0m\x1b[40m\x1b[2J";
  SendWhole(out, scene.fb);
}

void KittyPresenter::Frame(const Scene& scene, std::string& out) {
  const Framebuffer& fb = scene.fb;
  if (!canEditFrames_ || fb.Width() != shownW_ || fb.Height() != shownH_) {
    SendWhole(out, fb);
    return;
  }
  auto tileDirty = [&](int tx, int ty) {
    const int x0 = tx * kTile, x1 = std::min(fb.Width(), x0 + kTile);
    for (int y = ty * kTile; y < std::min(fb.Height(), (ty + 1) * kTile); ++y) {
      const std::uint8_t* row = fb.Row(y);
      const std::uint8_t* was = &shown_[static_cast<std::size_t>(y) * shownW_];
      for (int x = x0; x < x1; ++x)
        if (fb.Shows(row[x]) != was[x]) return true;
    }
    return false;
  };
  const int tilesX = (fb.Width() + kTile - 1) / kTile, tilesY = (fb.Height() + kTile - 1) / kTile;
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
      SendRect(out, fb, x, y, std::min(fb.Width(), end * kTile) - x, std::min(fb.Height(), y + kTile) - y);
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
