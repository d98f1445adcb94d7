/*
 * Writes a rectangle of colour numbers as a palette PNG. PalettePng collects the colours the block
 * uses in order of first use, picks the smallest bit depth that holds them plus the optional
 * transparent entry, packs the rows and has ZlibCompress deflate them. It then wraps each part in
 * a chunk whose checksum comes from Crc32. Crc32 builds its lookup table on its first call and
 * carries a running value, so bytes can be fed to it in pieces.
 */
#include "graphics/png_image.h"

#include <string_view>
#include <vector>

#include "graphics/zlib_deflate.h"

namespace graphics {
namespace {

// One CRC step for each byte value, found by pushing the byte through eight reflected
// shift-and-xor rounds.
std::array<std::uint32_t, 256> CrcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}

void PutBig32(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

// The length field counts only the data, but the CRC covers the type and the data, so from is
// taken after the length is written.
void Chunk(std::string& out, std::string_view type, std::string_view data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t from = out.size();
  out += type;
  out += data;
  PutBig32(out, Crc32(0, std::string_view(out).substr(from)));
}

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = CrcTable();
  // The inversion on entry undoes the one on return, so Crc32(Crc32(0, a), b) equals Crc32(0, a
  // followed by b).
  std::uint32_t c = crc ^ 0xFFFFFFFFu;
  for (const char b : bytes) c = table[(c ^ static_cast<std::uint8_t>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// 1 x 1, bit depth 1, a palette of one entry (black) that tRNS makes transparent.
const char kProbePngBase64[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABAQMAAAAl21bKAAAAA1BMVEUAAACnej3aAAAAAXRSTlMAQObYZgAAAApJREFUeNpjYAAAAAIAAeUn3vwAAAAASUVORK5CYII=";

std::string PalettePng(const std::uint8_t* pixels, int stride, int x, int y, int w, int h,
                       const std::array<Rgb, 16>& palette) {
  // The entries: each colour used, in the order of first use, then the transparent one.
  std::array<int, 17> entryOf;
  entryOf.fill(-1);
  std::vector<std::uint8_t> colours;
  bool keep = false;
  for (int r = 0; r < h; ++r) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y + r) * stride + x;
    for (int c = 0; c < w; ++c) {
      if (row[c] == kKeepPixel) {
        keep = true;
      } else if (entryOf[row[c] & 15] < 0) {
        entryOf[row[c] & 15] = static_cast<int>(colours.size());
        colours.push_back(row[c] & 15);
      }
    }
  }
  // The transparent entry comes after every used colour, and it exists only when some pixel is
  // kKeepPixel.
  const int transparent = keep ? static_cast<int>(colours.size()) : -1;
  const int entries = static_cast<int>(colours.size()) + (keep ? 1 : 0);
  // Example: three colours plus kept pixels make 4 entries and depth 2, while 16 colours plus kept
  // pixels make 17 entries and depth 8.
  const int depth = entries <= 2 ? 1 : entries <= 4 ? 2 : entries <= 16 ? 4 : 8;

  std::string ihdr;
  PutBig32(ihdr, static_cast<std::uint32_t>(w));
  PutBig32(ihdr, static_cast<std::uint32_t>(h));
  ihdr += static_cast<char>(depth);
  ihdr += '\x03';  // colour type: palette
  ihdr += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
  std::string plte, trns;
  for (const std::uint8_t c : colours) {
    plte += static_cast<char>(palette[c].r);
    plte += static_cast<char>(palette[c].g);
    plte += static_cast<char>(palette[c].b);
  }
  if (keep) {
    plte += std::string(3, '\0');
    trns.assign(static_cast<std::size_t>(transparent), '\xFF');  // the colours opaque
    trns += '\0';                                                // the last one not
  }

  // Rows with filter 0, pixels packed from the high bits.
  const std::size_t rowBytes = (static_cast<std::size_t>(w) * static_cast<std::size_t>(depth) + 7) / 8;
  // Each row is a filter byte followed by rowBytes bytes, all zero at the start, so pixels can be
  // ORed into place.
  std::string raw(static_cast<std::size_t>(h) * (rowBytes + 1), '\0');
  for (int r = 0; r < h; ++r) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y + r) * stride + x;
    char* out = raw.data() + static_cast<std::size_t>(r) * (rowBytes + 1) + 1;
    for (int c = 0; c < w; ++c) {
      const int e = row[c] == kKeepPixel ? transparent : entryOf[row[c] & 15];
      const std::size_t bit = static_cast<std::size_t>(c) * static_cast<std::size_t>(depth);
      // Example at depth 2: column 3 starts at bit 6, shifts by 0 and fills the lowest two bits of
      // the byte.
      out[bit / 8] = static_cast<char>(out[bit / 8] | e << (8 - depth - static_cast<int>(bit % 8)));
    }
  }
  const std::string packed = ZlibCompress(raw, 6);
  // When compression fails, no image is returned at all, not even a partial one.
  if (packed.empty()) return {};

  std::string png("\x89PNG\r\n\x1a\n", 8);
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "PLTE", plte);
  if (keep) Chunk(png, "tRNS", trns);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace graphics
