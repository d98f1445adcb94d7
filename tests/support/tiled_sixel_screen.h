// A terminal that shows sixel images the way a browser terminal's image add-on does (the
// terminal of VS Code and web SSH), where a cell may be a fraction of a pixel across:
//   - an image lands at the cursor's cell, whose left edge is floor(col * area / cols);
//   - it takes ceil(width / cell width) x ceil(height / cell height) cells, each holding
//     one tile of it (a newer image's tile replaces an older one's);
//   - each row of cells is drawn left to right, neighbouring tiles of one image in order
//     drawn as one piece: from the image at floor(first tile's place in it), to the first
//     cell's left edge, ceil(the tiles' width, or what is left of the image) pixels wide.
// Only what that needs is read of the output: the cursor placed (CSI r ; c H, CSI H), the
// screen erased (CSI 2 J takes every image off), sixel images (DCS ... q ... ST); the rest
// is skipped. Render gives the screen's pixels as the standard colour nearest each
// pixel's (0..15), -1 where no image shows.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class TiledSixelScreen {
 public:
  TiledSixelScreen(int cols, int rows, int areaWidth, int areaHeight);
  void Feed(std::string_view bytes);

  int Width() const { return areaW_; }
  int Height() const { return areaH_; }
  std::vector<int> Render() const;
  // Images that still hold a cell.
  int ImagesKept() const;
  int ImagesReceived() const { return received_; }
  // The left and top pixel of a cell (0-based), as the terminal places them.
  int CellLeft(int col) const { return static_cast<int>(static_cast<long long>(col) * areaW_ / cols_); }
  int CellTop(int row) const { return static_cast<int>(static_cast<long long>(row) * areaH_ / rows_); }

 private:
  struct Image {
    int w = 0, h = 0, across = 1;
    std::vector<int> px;
  };
  struct Tile {
    int image = -1, tile = -1;
  };
  void Sequence(std::string_view s);
  void AddImage(std::string_view dcs);

  int cols_, rows_, areaW_, areaH_;
  int col_ = 0, row_ = 0;
  std::string pending_;
  std::map<int, Image> images_;
  std::vector<Tile> cells_;
  int nextId_ = 1, received_ = 0;
};

}  // namespace testing_support
