/*
 * Converts code points to glyphs and back, and writes glyphs as UTF-8, taking a cluster glyph's
 * bytes from the cluster table.
 */
#include "text/glyph.h"

#include "text/clusters.h"
#include "text/cp437.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace text {

Glyph GlyphOf(char32_t c) {
  if (c < 0x80) return c;
  // A surrogate or a value past U+10FFFF becomes U+FFFD before it is looked up.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (!KnownWithoutLibrary(c)) return kUnicodeTag + c;  // no character of code page 437
  if (const auto b = UnicodeToCp437(c)) return *b;
  return kUnicodeTag + c;
}

char32_t CodePointOf(Glyph g) {
  if (g < 0x80) return g;
  // DEL stays itself rather than its picture; bytes 0x80 to 0xFF go through the code page 437
  // table.
  if (g < 0x100) return g == 0x7F ? g : Cp437ToUnicode(static_cast<std::uint8_t>(g));
  if (IsUnicode(g)) return g - kUnicodeTag;
  if (IsCluster(g)) {
    const std::string_view bytes = ClusterText(g);
    // A number the table never gave has empty text and so yields U+FFFD.
    const Utf8Step first = bytes.empty() ? Utf8Step{} : DecodeUtf8(bytes);
    return first.kind == Utf8Step::Kind::Char ? first.c : 0xFFFD;
  }
  if (IsRawByte(g)) return Cp437ToUnicode(RawByteOf(g));
  return 0;
}

void AppendGlyph(std::string& out, Glyph g) {
  if (g < 0x80) {
    out += static_cast<char>(g);
  } else if (g < 0x100) {
    AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(g)));
  } else if (IsUnicode(g)) {
    AppendUtf8(out, g - kUnicodeTag);
  } else if (IsCluster(g)) {
    out += ClusterText(g);
  } else if (IsRawByte(g)) {
    out += static_cast<char>(RawByteOf(g));
  }
}

std::string Utf8Of(std::u32string_view glyphs) {
  std::string out;
  out.reserve(glyphs.size());
  for (const Glyph g : glyphs) AppendGlyph(out, g);
  return out;
}

}  // namespace text
