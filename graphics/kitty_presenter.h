// The picture with the kitty graphics protocol: the whole picture is sent once as one
// image and placed over the terminal's cells at 4:3. Where the terminal's cell size is
// known, the image is made at the terminal's own pixels (the picture fitted to them);
// else at the picture's own size, for the terminal to scale. Either way its texts are
// drawn again at the image's pixels (strokes at least a pixel wide, the smaller texts in
// a steady colour: presenter.h), so no stroke is lost to scaling and the prompt stays
// legible in every frame.
//
// How the pixels go: where the terminal answered OK to a PNG picture, as a PNG with a
// palette of the colours used (4 bits a pixel or fewer; a mostly black picture packs to
// a fraction of its 24-bit size); else 24-bit RGB, zlib-compressed; base64 in chunks of
// 4096 either way.
//
// Later frames, where the terminal answered OK to editing a frame: with PNG, edits of the
// image's root frame over the box that holds every changed pixel, the unchanged pixels in
// it transparent (the edit is blended over the frame, so they stay as they were); with
// RGB, the changed 32 x 32 tiles, joined into runs along each tile row; then the frame is
// shown again. Every edit fits in one chunk of the protocol (a larger one goes as edits
// of its halves): a terminal took an edit in several chunks for a picture of its own. A terminal that did not answer OK to an edit (some show whole
// pictures and ignore edits without a word) gets the whole picture again instead.
//
// Sequences: ESC[?25l, ESC[0m, ESC[40m, ESC[2J, ESC[r;cH, and APC G ... ST with
//   a=T,f=100|24[,o=z],s,v,i,p,c,r,C=1,q=2   (transmit and place, cursor not moved, no replies)
//   a=f,r=1,i,x,y,f=100|24[,s,v,o=z],q=2      (edit a rectangle of the root frame)
//   a=a,c=1,i,q=2                             (show the root frame)
//   a=d,d=I,i,q=2                             (delete the image and free its data)
#pragma once

#include <optional>
#include <vector>

#include "graphics/presenter.h"

namespace graphics {

inline constexpr int kKittyImageId = 7001;

class KittyPresenter : public Presenter {
 public:
  // canEditFrames: the terminal answered OK to an edit of a frame; png: to a PNG picture.
  KittyPresenter(const TerminalGeometry& geometry, bool canEditFrames, bool png = false);
  Method Kind() const override { return Method::Kitty; }
  void Begin(const Scene& scene, std::string& out) override;
  void Frame(const Scene& scene, std::string& out) override;
  void End(std::string& out) override;

  const PictureArea& Area() const { return area_; }
  // The image is made at the terminal's pixels (its cell size is known).
  bool AtTerminalPixels() const { return atTerminalPixels_; }

 private:
  // The image as it is to be now (standard colour numbers), w x h.
  void Take(const Scene& scene);
  void SendWhole(std::string& out);
  void SendTiles(std::string& out);
  void SendChangedBox(std::string& out);
  void SendRect(std::string& out, int x, int y, int w, int h);
  // The w x h block at (x, y) of pixels (a row stride wide) as edits, each in one chunk;
  // it stands in the image at (imageX + x, imageY + y).
  void SendEdit(std::string& out, const std::uint8_t* pixels, int stride, int x, int y, int w, int h, int imageX,
                int imageY);

  bool canEditFrames_, png_, atTerminalPixels_;
  PictureArea area_;
  std::optional<GridPicture> grid_;    // the image's pixels (made at the first frame's picture
                                       // size where the terminal's is not known)
  const std::uint8_t* now_ = nullptr;  // the image now: grid_'s pixels
  int w_ = 0, h_ = 0;
  std::vector<std::uint8_t> shown_;  // colour numbers as last sent
  int shownW_ = 0, shownH_ = 0;
  std::vector<std::uint8_t> edit_;   // an edit's pixels, kKeepPixel where unchanged
};

// Helpers, also used by tests to read the output back.
std::string Base64(const std::string& bytes);
std::string Deflate(const std::string& bytes);
// APC G commands carrying payload, split into chunks of at most 4096 base64 bytes.
void AppendKittyCommand(std::string& out, const std::string& control, const std::string& payload);

}  // namespace graphics
