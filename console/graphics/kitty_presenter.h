// The picture with the kitty graphics protocol: the whole picture is sent once as one
// image (24-bit RGB, zlib-compressed, base64 in chunks of 4096) and placed over the
// terminal's cells at 4:3. Where the terminal's cell size is known, the image is made at
// the terminal's own pixels (the picture fitted to them, its texts drawn again there with
// strokes at least a pixel wide, as for sixel), so no stroke is lost to the terminal
// scaling it down; else the picture goes as it is and the terminal scales it. Later
// frames edit the image in place: the changed 32 x 32 tiles, joined into runs along each
// tile row, are sent as edits of the image's root frame, then the frame is shown again.
// Terminals that cannot edit frames get the whole image again instead.
//
// Sequences: ESC[?25l, ESC[0m, ESC[40m, ESC[2J, ESC[r;cH, and APC G ... ST with
//   a=T,f=24,o=z,s,v,i,p,c,r,C=1,q=2 (transmit and place, cursor not moved, no replies)
//   a=f,r=1,i,x,y,s,v,f=24,o=z,q=2   (edit a rectangle of the root frame)
//   a=a,c=1,i,q=2                    (show the root frame)
//   a=d,d=I,i,q=2                    (delete the image and free its data)
#pragma once

#include <optional>
#include <vector>

#include "console/graphics/presenter.h"

namespace console::graphics {

inline constexpr int kKittyImageId = 7001;

class KittyPresenter : public Presenter {
 public:
  KittyPresenter(const TerminalGeometry& geometry, bool canEditFrames);
  Method Kind() const override { return Method::Kitty; }
  void Begin(const Scene& scene, std::string& out) override;
  void Frame(const Scene& scene, std::string& out) override;
  void End(std::string& out) override;

  const PictureArea& Area() const { return area_; }
  // The image is made at the terminal's pixels (its cell size is known).
  bool AtTerminalPixels() const { return grid_.has_value(); }

 private:
  // The image as it is to be now (standard colour numbers), w x h.
  void Take(const Scene& scene);
  void SendWhole(std::string& out);
  void SendRect(std::string& out, int x, int y, int w, int h);

  bool canEditFrames_;
  PictureArea area_;
  std::optional<GridPicture> grid_;   // at the terminal's pixels
  std::vector<std::uint8_t> picture_;  // the framebuffer's colours as shown, without grid_
  const std::uint8_t* now_ = nullptr;  // the image now: grid_'s pixels or picture_
  int w_ = 0, h_ = 0;
  std::vector<std::uint8_t> shown_;  // colour numbers as last sent
  int shownW_ = 0, shownH_ = 0;
};

// Helpers, also used by tests to read the output back.
std::string Base64(const std::string& bytes);
std::string Deflate(const std::string& bytes);
// APC G commands carrying payload, split into chunks of at most 4096 base64 bytes.
void AppendKittyCommand(std::string& out, const std::string& control, const std::string& payload);

}  // namespace console::graphics
