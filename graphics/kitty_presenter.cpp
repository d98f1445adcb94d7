/*
 * Turns each scene into kitty graphics commands appended to out. Begin clears the screen and sends
 * the whole image; Frame compares the new image (now_, from GridPicture) with shown_, the copy of
 * what the terminal last received. It then sends nothing, the whole image again, a PNG edit of the
 * box around the changed pixels, or RGB edits of runs of changed tiles. Every edit is cut so its
 * base64 data fits in one chunk, and edits are followed by a command to show the root frame. End
 * deletes the image and clears the screen.
 */
#include "graphics/kitty_presenter.h"

#include <algorithm>

#include "console/terminal/sequences.h"
#include "graphics/png_image.h"
#include "graphics/sixel_presenter.h"
#include "graphics/zlib_deflate.h"

namespace graphics {

namespace seq = console::terminal::seq;

namespace {

// Side of the tiles SendTiles compares, in image pixels; kChunk is the most base64 bytes one APC
// command carries.
constexpr int kTile = 32;
constexpr std::size_t kChunk = 4096;

// Packs the w x h block at (x, y) of colour numbers into RGB triples through the standard palette;
// stride is the source row length in pixels, and only the low 4 bits of each number are used.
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

// Base64 with padding: each 3 bytes give 4 characters; a last lone byte gives 2 characters and ==,
// a last pair 3 and =. For 5 bytes: one full group, then a pair, 8 characters, as reserved.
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

// The do-while sends one command even for an empty payload. The control keys go only with the
// first chunk; m=1 says more follow, m=0 ends it. 10000 base64 bytes go as 4096, 4096 and 1808.
void AppendKittyCommand(std::string& out, const std::string& control, const std::string& payload) {
  const std::string data = Base64(payload);
  std::size_t at = 0;
  bool first = true;
  do {
    const std::size_t n = std::min(kChunk, data.size() - at);
    const bool more = at + n < data.size();
    out += seq::kKittyGraphics;
    if (first) out += control + ",";
    out += more ? "m=1" : "m=0";
    out += ';';
    out.append(data, at, n);
    out += seq::kSt;
    at += n;
    first = false;
  } while (at < data.size());
}

namespace {
// At the terminal's pixels, no larger than a sixel picture may be (what is kept stays near
// 10 MB); a larger window shows it in its middle, as it does a sixel picture.
PictureArea KittyArea(const TerminalGeometry& g) {
  // Without a known cell size the limits are effectively lifted, since the image is then made at
  // the picture's own size and scaled by the terminal.
  const bool pixels = g.cellWidth > 0 && g.cellHeight > 0;
  return FitPicture(g, std::max(1, g.rows), pixels ? kMaxSixelWidth : 1 << 20, pixels ? kMaxSixelHeight : 1 << 20);
}
}  // namespace

KittyPresenter::KittyPresenter(const TerminalGeometry& geometry, bool canEditFrames, bool png)
    : canEditFrames_(canEditFrames),
      png_(png),
      atTerminalPixels_(geometry.cellWidth > 0 && geometry.cellHeight > 0),
      area_(KittyArea(geometry)) {
  // Where the cell size is unknown, grid_ is made in Take at the first scene's framebuffer size
  // and keeps that size afterwards.
  if (atTerminalPixels_) grid_.emplace(area_.width, area_.height, PixelTextStyle());
}

void KittyPresenter::Take(const Scene& scene) {
  if (!grid_) grid_.emplace(scene.fb.Width(), scene.fb.Height(), PixelTextStyle());
  grid_->Update(scene);
  // now_ points into grid_'s pixels, so it holds only until the next Update.
  now_ = grid_->Pixels().data();
  w_ = grid_->Width();
  h_ = grid_->Height();
}

void KittyPresenter::SendWhole(std::string& out) {
  // The image is placed with its top left at the area's cell, spanning area_.cols x area_.rows
  // cells; a PNG carries its own size, raw RGB needs s and v. Afterwards shown_ is what the
  // terminal holds, the base every later comparison uses.
  seq::AppendCursorTo(out, area_.row, area_.col);
  const std::string where = ",i=" + std::to_string(kKittyImageId) + ",p=1,c=" + std::to_string(area_.cols) +
                            ",r=" + std::to_string(area_.rows) + ",C=1,q=2";
  if (png_) {
    AppendKittyCommand(out, "a=T,f=100" + where, PalettePng(now_, w_, 0, 0, w_, h_, kStandardPalette));
  } else {
    AppendKittyCommand(out, "a=T,f=24,o=z,s=" + std::to_string(w_) + ",v=" + std::to_string(h_) + where,
                       Deflate(Rgb24(now_, w_, 0, 0, w_, h_)));
  }
  shown_.assign(now_, now_ + static_cast<std::size_t>(w_) * h_);
  shownW_ = w_;
  shownH_ = h_;
}

// An edit of the root frame, in one piece: a terminal takes an edit's data in several
// chunks as a picture of its own (kitty 0.26 shows the edit in the whole image's place),
// so an edit whose data would not fit in one chunk goes as two edits of its halves.
void KittyPresenter::SendEdit(std::string& out, const std::uint8_t* pixels, int stride, int x, int y, int w, int h,
                              int imageX, int imageY) {
  // In PNG mode only SendChangedBox's edit_ reaches here, so this skips halves of a split box that
  // lie wholly in unchanged pixels.
  if (png_) {
    bool any = false;  // a piece with nothing changed in it need not go
    for (int r = y; r < y + h && !any; ++r) {
      const std::uint8_t* row = pixels + static_cast<std::size_t>(r) * stride;
      any = std::any_of(row + x, row + x + w, [](std::uint8_t p) { return p != kKeepPixel; });
    }
    if (!any) return;
  }
  const std::string data =
      png_ ? PalettePng(pixels, stride, x, y, w, h, kStandardPalette) : Deflate(Rgb24(pixels, stride, x, y, w, h));
  // The base64 length (4 characters per 3 bytes) is checked against kChunk; a block over it is
  // split across its longer side, rows when h >= w, so 64 x 32 becomes two 32 x 32 blocks. A
  // single pixel goes whatever its size, which ends the recursion.
  if ((data.size() + 2) / 3 * 4 > kChunk && (w > 1 || h > 1)) {
    if (h >= w) {
      SendEdit(out, pixels, stride, x, y, w, h / 2, imageX, imageY);
      SendEdit(out, pixels, stride, x, y + h / 2, w, h - h / 2, imageX, imageY);
    } else {
      SendEdit(out, pixels, stride, x, y, w / 2, h, imageX, imageY);
      SendEdit(out, pixels, stride, x + w / 2, y, w - w / 2, h, imageX, imageY);
    }
    return;
  }
  // x and y stay relative to pixels during the split; imageX and imageY move them into image
  // coordinates, which for SendChangedBox is the box's corner.
  std::string control = "a=f,r=1,i=" + std::to_string(kKittyImageId) + ",x=" + std::to_string(imageX + x) +
                        ",y=" + std::to_string(imageY + y);
  control += png_ ? ",f=100,q=2" : ",s=" + std::to_string(w) + ",v=" + std::to_string(h) + ",f=24,o=z,q=2";
  AppendKittyCommand(out, control, data);
}

void KittyPresenter::SendRect(std::string& out, int x, int y, int w, int h) {
  SendEdit(out, now_, w_, x, y, w, h, 0, 0);
  // shown_ takes the sent block, so later tiles and frames are compared with what the terminal now
  // holds; shownW_ equals w_ here, since Frame sends the whole image on any size change.
  for (int r = y; r < y + h; ++r)
    std::copy_n(now_ + static_cast<std::size_t>(r) * w_ + x, w, shown_.begin() + static_cast<std::ptrdiff_t>(r * shownW_ + x));
}

// The changed 32 x 32 tiles, in runs along each tile row, as 24-bit edits.
void KittyPresenter::SendTiles(std::string& out) {
  auto tileDirty = [&](int tx, int ty) {
    const int x0 = tx * kTile, x1 = std::min(w_, x0 + kTile);
    for (int y = ty * kTile; y < std::min(h_, (ty + 1) * kTile); ++y) {
      const std::uint8_t* row = now_ + static_cast<std::size_t>(y) * w_;
      const std::uint8_t* was = &shown_[static_cast<std::size_t>(y) * shownW_];
      if (!std::equal(row + x0, row + x1, was + x0)) return true;
    }
    return false;
  };
  // Edge tiles are clipped: a 100-pixel-wide image has 4 tile columns, the last one 4 pixels wide.
  const int tilesX = (w_ + kTile - 1) / kTile, tilesY = (h_ + kTile - 1) / kTile;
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
      tx = end;
    }
  }
}

// Every changed pixel in one PNG edit of the box around them, the rest of it transparent.
void KittyPresenter::SendChangedBox(std::string& out) {
  int x0 = w_, x1 = -1, y0 = h_, y1 = -1;
  for (int y = 0; y < h_; ++y) {
    const std::uint8_t* row = now_ + static_cast<std::size_t>(y) * w_;
    const std::uint8_t* was = &shown_[static_cast<std::size_t>(y) * shownW_];
    if (std::equal(row, row + w_, was)) continue;
    // The row differs somewhere, so both scans stop inside it: l at the first differing column, r
    // at the last.
    int l = 0, r = w_ - 1;
    while (row[l] == was[l]) ++l;
    while (row[r] == was[r]) --r;
    x0 = std::min(x0, l);
    x1 = std::max(x1, r);
    y0 = std::min(y0, y);
    y1 = y;
  }
  // x1 stays -1 when no row differed; then nothing is sent, not even the show command.
  if (x1 < 0) return;
  const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
  edit_.resize(static_cast<std::size_t>(bw) * bh);
  for (int y = 0; y < bh; ++y) {
    const std::size_t at = static_cast<std::size_t>(y0 + y) * w_ + x0;
    for (int x = 0; x < bw; ++x) {
      const std::uint8_t now = now_[at + x];
      // The box is filled and shown_ brought up to date in the same pass.
      edit_[static_cast<std::size_t>(y) * bw + x] = now == shown_[at + x] ? kKeepPixel : now;
      shown_[at + x] = now;
    }
  }
  SendEdit(out, edit_.data(), bw, 0, 0, bw, bh, x0, y0);
  // The edits change the root frame's data; this makes the terminal show that frame again.
  out += seq::kKittyGraphics;
  out += "a=a,c=1,i=" + std::to_string(kKittyImageId) + ",q=2";
  out += seq::kSt;
}

void KittyPresenter::Begin(const Scene& scene, std::string& out) {
  out += seq::kCursorHide;
  out += seq::kSgrReset;
  out += seq::kBlackBackground;
  out += seq::kEraseScreen;
  Take(scene);
  SendWhole(out);
}

void KittyPresenter::Frame(const Scene& scene, std::string& out) {
  Take(scene);
  // A new image size no longer matches shown_'s layout, so the whole image goes again.
  if (w_ != shownW_ || h_ != shownH_) {
    SendWhole(out);
    return;
  }
  if (std::equal(now_, now_ + static_cast<std::size_t>(w_) * h_, shown_.begin())) return;
  if (!canEditFrames_) {
    SendWhole(out);
  } else if (png_) {
    SendChangedBox(out);
  } else {
    const std::size_t before = out.size();
    SendTiles(out);
    // The show command goes only when at least one tile was sent.
    if (out.size() != before) {
      out += seq::kKittyGraphics;
      out += "a=a,c=1,i=" + std::to_string(kKittyImageId) + ",q=2";
      out += seq::kSt;
    }
  }
}

void KittyPresenter::End(std::string& out) {
  // After the image is deleted, the screen is cleared with default attributes and the cursor at
  // home for the text screen.
  out += seq::kKittyGraphics;
  out += "a=d,d=I,i=" + std::to_string(kKittyImageId) + ",q=2";
  out += seq::kSt;
  out += seq::kSgrReset;
  out += seq::kEraseScreen;
  out += seq::kHome;
}

}  // namespace graphics
