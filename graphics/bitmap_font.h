// The bitmap letters of the scripts the stroked faces have no letters for: GNU Unifont,
// which has a 16-pixel-high glyph for every character of the Basic Multilingual Plane (8
// pixels wide, 16 for East Asian wide ones). It is read at run time from the system's copy
// (Debian's package unifont), never built into the program: Debian licenses the font under
// the GPL, the program is under the Expat licence.
//
// The file is GNU Unifont's ".hex" format: a line a glyph, sorted by code point,
// "XXXX:" and then the rows as hexadecimal digits, 32 of them for an 8 x 16 glyph, 64 for a
// 16 x 16 one. It is mapped read-only when a text first needs a glyph, and each glyph is
// found by a binary search over its lines: only the pages the search touches are read, so
// a word costs a few pages, not the 3.7 MB of the file. Every line read is checked; a line
// of another form stops the search (no glyph), so a damaged or foreign file gives no
// glyphs, never a crash or a read outside it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace graphics {

struct BitmapGlyph {
  static constexpr int kHeight = 16;
  // Where Unifont's capitals stand: their top is the top of row 4, they stand on the
  // bottom of row 13 (descenders reach row 15).
  static constexpr int kCapTop = 4, kBaseline = 14;

  int width = 0;                        // 8 or 16 pixels
  std::array<std::uint16_t, kHeight> rows{};  // top row first; bit 15 is the leftmost pixel

  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < kHeight && ((rows[static_cast<std::size_t>(y)] >> (15 - x)) & 1) != 0;
  }
  friend bool operator==(const BitmapGlyph&, const BitmapGlyph&) = default;
};

class BitmapFont {
 public:
  // Where Debian's package unifont puts the font.
  static constexpr const char* kSystemPath = "/usr/share/unifont/unifont.hex";
  // The system's font (the path the tests gave, if they did).
  static const BitmapFont& System();

  explicit BitmapFont(std::string path);
  ~BitmapFont();
  BitmapFont(const BitmapFont&) = delete;
  BitmapFont& operator=(const BitmapFont&) = delete;

  // Whether the file could be mapped and its first line is a glyph (the file is opened on
  // the first question).
  bool Usable() const;
  // The glyph of a code point; nothing where the file has none (or is missing or damaged
  // where the search went).
  std::optional<BitmapGlyph> Find(char32_t c) const;
  // A character given as its code points: its letter with each combining mark drawn over
  // it (centred, as the font draws its marks for the cell before them); code points that
  // only join (joiners, variation selectors) are passed over. Nothing unless the letter
  // and every mark have glyphs.
  std::optional<BitmapGlyph> Find(std::u32string_view character) const;

 private:
  void Map() const;
  std::optional<BitmapGlyph> Search(char32_t c) const;

  std::string path_;
  mutable std::once_flag mapped_;
  mutable const char* data_ = nullptr;
  mutable std::size_t size_ = 0;
  mutable bool usable_ = false;
};

// For tests: the file the system's font is read from from now on ("" for kSystemPath).
// Not for use while another thread draws.
void UseBitmapFontFileForTests(std::string path);

// Parses one line of the format (without its line end): the code point and the glyph, or
// nothing when the line is of another form. Kept apart for the tests.
struct HexLine {
  char32_t codePoint = 0;
  BitmapGlyph glyph;
};
std::optional<HexLine> ParseHexLine(std::string_view line);

}  // namespace graphics
