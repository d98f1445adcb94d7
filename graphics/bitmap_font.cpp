#include "graphics/bitmap_font.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "text/unicode.h"

namespace graphics {
namespace {

// The longest line the format has: six digits of code point, the colon, 64 digits and a
// CR LF. A search that finds no line end that near is not in such a file.
constexpr std::size_t kLongestLine = 6 + 1 + 64 + 2;
// A file far larger than every plane of the font together is not the font.
constexpr off_t kLargestFile = off_t{64} << 20;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string& TestPath() {
  static std::string path;
  return path;
}

std::unique_ptr<BitmapFont>& SystemFont() {
  static std::unique_ptr<BitmapFont> font;
  return font;
}

// Code points that join the character before them without a mark of their own to draw:
// the joiners and the variation selectors.
bool OnlyJoins(char32_t c) {
  return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

}  // namespace

std::optional<HexLine> ParseHexLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t colon = line.find(':');
  if (colon < 4 || colon > 6 || colon == std::string_view::npos) return std::nullopt;
  HexLine out;
  for (std::size_t i = 0; i < colon; ++i) {
    const int d = HexDigit(line[i]);
    if (d < 0) return std::nullopt;
    out.codePoint = out.codePoint * 16 + static_cast<char32_t>(d);
  }
  if (out.codePoint > 0x10FFFF) return std::nullopt;
  const std::string_view hex = line.substr(colon + 1);
  if (hex.size() != 32 && hex.size() != 64) return std::nullopt;
  out.glyph.width = hex.size() == 32 ? 8 : 16;
  const std::size_t perRow = hex.size() / 16;  // 2 or 4 digits
  for (std::size_t r = 0; r < 16; ++r) {
    unsigned row = 0;
    for (std::size_t k = 0; k < perRow; ++k) {
      const int d = HexDigit(hex[r * perRow + k]);
      if (d < 0) return std::nullopt;
      row = row * 16 + static_cast<unsigned>(d);
    }
    if (perRow == 2) row <<= 8;
    out.glyph.rows[r] = static_cast<std::uint16_t>(row);
  }
  return out;
}

const BitmapFont& BitmapFont::System() {
  auto& font = SystemFont();
  if (!font) font = std::make_unique<BitmapFont>(TestPath().empty() ? std::string(kSystemPath) : TestPath());
  return *font;
}

void UseBitmapFontFileForTests(std::string path) {
  TestPath() = std::move(path);
  SystemFont().reset();
}

BitmapFont::BitmapFont(std::string path) : path_(std::move(path)) {}

BitmapFont::~BitmapFont() {
  if (data_) ::munmap(const_cast<char*>(data_), size_);
}

void BitmapFont::Map() const {
  std::call_once(mapped_, [this] {
    // Not a terminal, never waiting on a pipe: only a plain file is read.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kLargestFile) {
      void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        // A binary search reads a line here and there: no reading ahead around it.
        ::madvise(p, static_cast<std::size_t>(st.st_size), MADV_RANDOM);
        data_ = static_cast<const char*>(p);
        size_ = static_cast<std::size_t>(st.st_size);
      }
    }
    ::close(fd);
    if (!data_) return;
    const std::string_view all(data_, size_);
    const std::size_t end = all.find('\n');
    usable_ = end != std::string_view::npos && end <= kLongestLine && ParseHexLine(all.substr(0, end)).has_value();
  });
}

bool BitmapFont::Usable() const {
  Map();
  return usable_;
}

std::optional<BitmapGlyph> BitmapFont::Search(char32_t c) const {
  const std::string_view all(data_, size_);
  // Lines wholly inside [lo, hi) are still candidates; lo is always a line's start.
  std::size_t lo = 0, hi = size_;
  while (lo < hi) {
    std::size_t start = lo + (hi - lo) / 2;
    // Back to the start of the line holding the middle.
    const std::size_t floor = start > lo + kLongestLine ? start - kLongestLine : lo;
    while (start > floor && all[start - 1] != '\n') --start;
    if (start > lo && all[start - 1] != '\n') return std::nullopt;  // no line end near: not the format
    std::size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = size_;
    if (end - start > kLongestLine) return std::nullopt;
    const auto line = ParseHexLine(all.substr(start, end - start));
    if (!line) return std::nullopt;
    if (line->codePoint == c) return line->glyph;
    if (line->codePoint < c) {
      lo = end + 1;
    } else {
      hi = start;
    }
  }
  return std::nullopt;
}

std::optional<BitmapGlyph> BitmapFont::Find(char32_t c) const {
  if (!Usable()) return std::nullopt;
  return Search(c);
}

std::optional<BitmapGlyph> BitmapFont::Find(std::u32string_view character) const {
  if (character.empty()) return std::nullopt;
  auto glyph = Find(character.front());
  if (!glyph) return std::nullopt;
  for (char32_t c : character.substr(1)) {
    if (OnlyJoins(c)) continue;
    if (text::ClassOf(c) != text::CharClass::Mark) return std::nullopt;
    const auto mark = Find(c);
    if (!mark) return std::nullopt;
    // The font draws a mark over the cell before it: over the letter, centred on it.
    const int shift = (glyph->width - mark->width) / 2;
    for (std::size_t r = 0; r < glyph->rows.size(); ++r) {
      const unsigned row = mark->rows[r];
      glyph->rows[r] |= static_cast<std::uint16_t>(shift >= 0 ? row >> shift : row << -shift);
    }
  }
  return glyph;
}

}  // namespace graphics
