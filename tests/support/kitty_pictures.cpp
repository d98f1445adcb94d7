/*
 * Reads kitty graphics commands out of captured terminal output and turns the pictures they carry
 * into colour numbers. KittyCommands splits the output into commands, joining chunks marked m=1
 * with the chunks after them. DecodeKittyPicture base64-decodes a command's payload with Unbase64.
 * It then either decodes a palette PNG with DecodePalettePng or inflates raw RGB with Inflate, and
 * maps each pixel with NearestDosColor. Input that a decoder cannot read gives an empty result.
 */
#include "tests/support/kitty_pictures.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

#include "tests/support/pty_terminal.h"

namespace testing_support {
namespace {

// Reads four bytes starting at at as a big-endian number, the byte order of PNG chunk lengths,
// CRCs and header sizes.
std::uint32_t Big32(std::string_view s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 | static_cast<unsigned char>(s[at + 3]);
}

}  // namespace

std::vector<KittyCommand> KittyCommands(std::string_view s) {
  std::vector<KittyCommand> out;
  KittyCommand cur;
  // Each command runs from ESC _ G to the string terminator ESC \. A command without its
  // terminator ends the scan, and commands completed before it are kept.
  for (std::size_t i = s.find("\x1b_G"); i != std::string_view::npos; i = s.find("\x1b_G", i)) {
    const std::size_t end = s.find("\x1b\\", i);
    if (end == std::string_view::npos) break;
    const std::string_view body = s.substr(i + 3, end - i - 3);
    // Keys end at the first semicolon. When there is none, semi is body.size(), so the whole body
    // is keys and there is no payload.
    const std::size_t semi = std::min(body.find(';'), body.size());
    bool more = false;
    for (std::size_t a = 0; a < semi;) {
      std::size_t comma = std::min(body.find(',', a), semi);
      const std::string_view kv = body.substr(a, comma - a);
      const std::size_t eq = kv.find('=');
      if (eq != std::string_view::npos) {
        const std::string k(kv.substr(0, eq)), v(kv.substr(eq + 1));
        // m is not stored. m=1 means more chunks follow, so keys and payload gather in cur until a
        // chunk without m=1 arrives, and a later chunk's key overwrites an earlier one of the same
        // name. Example: "a=T,m=1;AAAA" then "m=0;BBBB" gives one command with a=T and payload
        // "AAAABBBB".
        if (k == "m") more = v == "1";
        else cur.keys[k] = v;
      }
      // A pair without '=' is skipped.
      a = comma + 1;
    }
    if (semi < body.size()) cur.payload.append(body.substr(semi + 1));
    i = end + 2;
    if (more) continue;
    out.push_back(std::move(cur));
    cur = KittyCommand{};
  }
  return out;
}

std::string Unbase64(std::string_view s) {
  std::string out;
  unsigned v = 0;
  int bits = 0;
  for (char c : s) {
    // Maps a base64 digit to its 6-bit value. Padding '=' and any other byte give -1 and are
    // skipped, so line breaks in a payload do no harm.
    const int d = c >= 'A' && c <= 'Z'   ? c - 'A'
                  : c >= 'a' && c <= 'z' ? c - 'a' + 26
                  : c >= '0' && c <= '9' ? c - '0' + 52
                  : c == '+'             ? 62
                  : c == '/'             ? 63
                                         : -1;
    if (d < 0) continue;
    v = (v << 6) | static_cast<unsigned>(d);
    bits += 6;
    // Whenever 8 or more bits are pending, the top 8 of them become one byte, and the mask drops
    // older bits still held in v. After two digits (12 bits), one byte is out and 4 bits wait for
    // the next digit.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  return out;
}

std::string Inflate(std::string_view z, std::size_t size) {
  std::string out(size, '\0');
  uLongf n = static_cast<uLongf>(size);
  // uncompress needs the output size in advance. A zlib error, such as data longer than size, or a
  // result shorter than size gives "".
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(z.data()),
                 static_cast<uLong>(z.size())) != Z_OK ||
      n != size)
    return {};
  return out;
}

std::string DecodePalettePng(std::string_view png, int& w, int& h, int& depth) {
  w = h = depth = 0;
  // The first eight bytes must be the PNG signature.
  if (png.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) return {};
  std::string plte, trns, idat;
  int type = 0;
  // Each chunk is length, type, data and CRC, 12 bytes plus the data, and the CRC covers type and
  // data. A chunk running past the end or failing its CRC rejects the whole picture. The loop
  // stops when fewer than 12 bytes remain.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t n = Big32(png, at);
    if (at + 12 + n > png.size()) return {};
    const std::string_view kind = png.substr(at + 4, 4), data = png.substr(at + 8, n);
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), static_cast<uInt>(4 + n)));
    if (Big32(png, at + 8 + n) != crc) return {};
    if (kind == "IHDR") {
      w = static_cast<int>(Big32(data, 0));
      h = static_cast<int>(Big32(data, 4));
      depth = static_cast<unsigned char>(data[8]);
      type = static_cast<unsigned char>(data[9]);
    }
    if (kind == "PLTE") plte = data;
    if (kind == "tRNS") trns = data;
    // A picture's IDAT chunks, joined in order, form one zlib stream.
    if (kind == "IDAT") idat += data;
    at += 12 + n;
  }
  // Only colour type 3, the palette type, is read.
  if (type != 3 || w <= 0 || h <= 0 || depth <= 0) return {};
  // A row packs w pixels of depth bits, rounded up to whole bytes, and the stream has one filter
  // byte before each row. Example: w=10 at depth 4 gives 5 bytes a row, so h=3 needs 3*6 = 18
  // bytes.
  const std::size_t rowBytes = (static_cast<std::size_t>(w) * depth + 7) / 8;
  const std::string raw = Inflate(idat, static_cast<std::size_t>(h) * (rowBytes + 1));
  if (raw.empty()) return {};
  std::string rgba(static_cast<std::size_t>(w) * h * 4, '\0');
  for (int y = 0; y < h; ++y) {
    if (raw[static_cast<std::size_t>(y) * (rowBytes + 1)] != 0) return {};  // only filter 0
    for (int x = 0; x < w; ++x) {
      const std::size_t bit = static_cast<std::size_t>(x) * depth;
      const auto byte = static_cast<unsigned char>(raw[static_cast<std::size_t>(y) * (rowBytes + 1) + 1 + bit / 8]);
      // Pixels are packed from the high bit down. At depth 2, pixel x=5 starts at bit 10, which is
      // offset 2 in byte 1, so its index is (byte >> 4) & 3.
      const std::size_t e = (byte >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
      // An index without a palette entry rejects the picture.
      if (e * 3 + 2 >= plte.size()) return {};
      char* px = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      for (int k = 0; k < 3; ++k) px[k] = plte[e * 3 + k];
      // Palette entries past the end of tRNS are opaque.
      px[3] = e < trns.size() ? trns[e] : '\xFF';
    }
  }
  return rgba;
}

// Counts the pixels of that colour number; -1 counts the transparent ones.
int KittyPicture::Count(int colour) const { return static_cast<int>(std::count(px.begin(), px.end(), colour)); }

KittyPicture DecodeKittyPicture(const KittyCommand& c) {
  KittyPicture p;
  const std::string a = c.Key("a");
  // Only the actions a=T, a=t and a=f carry picture data; any other action gives an empty picture.
  if (a != "T" && a != "t" && a != "f") return p;
  const std::string data = Unbase64(c.payload);
  std::string rgba;
  // f=100 is PNG. f=24 with o=z is zlib-compressed RGB whose width and height come from s and v.
  // Any other format leaves rgba empty with w=h=0, so the size check passes and the picture has no
  // pixels.
  if (c.Key("f") == "100") {
    rgba = DecodePalettePng(data, p.w, p.h, p.depth);
  } else if (c.Key("f") == "24" && c.Key("o") == "z") {
    p.w = std::stoi(c.Key("s"));
    p.h = std::stoi(c.Key("v"));
    const std::string rgb = Inflate(data, static_cast<std::size_t>(p.w) * p.h * 3);
    // Each RGB triple gains an opaque alpha byte, so both formats reach the same RGBA loop.
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) rgba += rgb.substr(i, 3) + '\xFF';
  }
  // A size that disagrees with w and h, as a failed decode gives, yields an empty picture with w
  // and h back at zero.
  if (rgba.size() != static_cast<std::size_t>(p.w) * p.h * 4) return KittyPicture{};
  p.px.resize(static_cast<std::size_t>(p.w) * p.h);
  for (std::size_t i = 0; i < p.px.size(); ++i) {
    const char* px = &rgba[i * 4];
    // Only alpha 0 counts as transparent and becomes -1. Any other alpha is ignored and the colour
    // is mapped.
    p.px[i] = px[3] == 0 ? -1
                         : NearestDosColor({static_cast<std::uint8_t>(px[0]), static_cast<std::uint8_t>(px[1]),
                                            static_cast<std::uint8_t>(px[2])});
  }
  return p;
}

}  // namespace testing_support
