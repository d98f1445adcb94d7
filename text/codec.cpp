#include "text/codec.h"

#include <optional>

#include "text/cp437.h"
#include "text/glyph.h"
#include "text/utf8.h"
#include "text/width.h"

namespace text {
namespace {

constexpr char kCtrlZ = '\x1A';

// The multi-byte characters of a text, as long as every byte from 128 up belongs to one.
// A character cut by the end of the text counts when cutCounts (the end is an edge of
// what was looked at, not of the file).
struct Scan {
  bool valid = true;
  int characters = 0;
  std::size_t first = 0;
};
Scan ScanUtf8(std::string_view text, std::size_t from, bool cutCounts) {
  Scan scan;
  for (std::size_t i = from; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Step c = DecodeUtf8(text.substr(i));
    if (c.kind == Utf8Step::Kind::Invalid || (c.kind == Utf8Step::Kind::Cut && !cutCounts)) return {false};
    if (scan.characters++ == 0) scan.first = i;
    if (c.kind == Utf8Step::Kind::Cut) break;
    i += c.length;
  }
  return scan;
}

std::string_view WithoutMark(std::string_view bytes, Encoding e) {
  if (e == Encoding::Cp437 || !bytes.starts_with(kByteOrderMark)) return bytes;
  return bytes.substr(kByteOrderMark.size());
}

// A code point's byte in code page 437, if it has one (ASCII and the control characters
// are their own bytes).
std::optional<char> Cp437Byte(char32_t c) {
  if (c < 0x80) return static_cast<char>(c);
  if (const auto b = UnicodeToCp437(c)) return static_cast<char>(*b);
  return std::nullopt;
}

}  // namespace

Utf8Look LookForUtf8(std::string_view text) {
  Utf8Look look;
  look.byteOrderMark = text.starts_with(kByteOrderMark);
  const Scan scan = ScanUtf8(text, look.byteOrderMark ? kByteOrderMark.size() : 0, false);
  if (!scan.valid) return {};
  look.characters = scan.characters;
  look.first = scan.first;
  look.utf8 = look.byteOrderMark || look.characters > 0;
  return look;
}

const char* NameOf(Encoding e) {
  switch (e) {
    case Encoding::Cp437: return "code page 437";
    case Encoding::Utf8: return "UTF-8";
    case Encoding::Utf8WithBom: return "UTF-8 with a byte-order mark";
  }
  return "";
}

Encoding DetectEncoding(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) return Encoding::Utf8WithBom;
  // Up to the first Ctrl-Z, looked for only as far as is read (a large file is not
  // searched through).
  std::string_view readable = bytes.substr(0, kDetectLimit + 1);
  readable = readable.substr(0, readable.find(kCtrlZ));
  const bool edge = readable.size() > kDetectLimit;
  if (edge) readable = readable.substr(0, kDetectLimit);
  const Scan scan = ScanUtf8(readable, 0, edge);
  return scan.valid && scan.characters > 0 ? Encoding::Utf8 : Encoding::Cp437;
}

std::string DecodeText(std::string_view bytes, Encoding e) {
  if (e == Encoding::Cp437) return Cp437TextToUtf8(bytes);
  return std::string(WithoutMark(bytes, e));
}

bool DecodeGlyphs(std::string_view bytes, Encoding e, std::u32string& out) {
  if (e != Encoding::Cp437) return AppendCells(WithoutMark(bytes, e), out);
  out.reserve(out.size() + bytes.size());
  for (const char b : bytes) out.push_back(static_cast<unsigned char>(b));
  return true;
}

Encoded Encode(std::string_view utf8, Encoding found) {
  Encoded out{{}, found};
  if (found == Encoding::Cp437) {
    out.bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
      const Utf8Step c = DecodeUtf8(utf8.substr(i));
      if (c.kind != Utf8Step::Kind::Char) {  // a byte that is no UTF-8: itself
        out.bytes += utf8[i++];
        continue;
      }
      const std::optional<char> b = Cp437Byte(c.c);
      if (!b) return Encode(utf8, Encoding::Utf8);
      out.bytes += *b;
      i += c.length;
    }
    return out;
  }
  if (found == Encoding::Utf8WithBom) out.bytes = kByteOrderMark;
  out.bytes += utf8;
  return out;
}

Encoded Encode(std::u32string_view glyphs, Encoding found) {
  Encoded out{{}, found};
  if (found == Encoding::Cp437) {
    out.bytes.reserve(glyphs.size());
    for (const Glyph g : glyphs) {
      if (IsCp437(g)) out.bytes += static_cast<char>(g);
      else if (IsRawByte(g)) out.bytes += static_cast<char>(RawByteOf(g));
      else if (!IsRightHalf(g)) return Encode(glyphs, Encoding::Utf8);
    }
    return out;
  }
  if (found == Encoding::Utf8WithBom) out.bytes = kByteOrderMark;
  out.bytes.reserve(out.bytes.size() + glyphs.size());
  for (const Glyph g : glyphs) AppendGlyph(out.bytes, g);
  return out;
}

}  // namespace text
