#include "check/utf8.h"

#include <cstdio>

#include "console/cp437.h"

namespace check {

std::optional<Utf8Char> DecodeUtf8(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char b = at(0);
  if (b < 0x80) return Utf8Char{b, 1};
  std::size_t length = 0;
  char32_t code = 0, least = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2, code = b & 0x1F, least = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3, code = b & 0x0F, least = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4, code = b & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (bytes.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((at(i) & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (at(i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return Utf8Char{code, length};
}

Utf8Look LookForUtf8(std::string_view text) {
  Utf8Look look;
  look.byteOrderMark = text.starts_with(kByteOrderMark);
  for (std::size_t i = look.byteOrderMark ? kByteOrderMark.size() : 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const auto c = DecodeUtf8(text.substr(i));
    if (!c) return {};
    if (look.characters++ == 0) look.first = i;
    i += c->length;
  }
  look.utf8 = look.byteOrderMark || look.characters > 0;
  return look;
}

Cp437Text ConvertUtf8(std::string_view text) {
  Cp437Text out;
  std::size_t i = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (i < text.size()) {
    const auto c = DecodeUtf8(text.substr(i));
    if (!c) {  // not UTF-8 here after all: keep the byte as it is
      out.text += text[i++];
      continue;
    }
    if (c->length == 1) {
      out.text += text[i];
    } else if (const auto b = console::UnicodeToCp437(c->code); b && *b >= 32 && *b != 127) {
      out.text += static_cast<char>(*b);
      ++out.converted;
    } else {
      out.missing.push_back(i);
    }
    i += c->length;
  }
  out.readsAsUtf8 = LookForUtf8(out.text).utf8;
  return out;
}

std::string Printable(char32_t c) {
  const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
  const bool layout =
      (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
  if (control || layout) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
  }
  std::string s;
  console::AppendUtf8(s, c);
  return s;
}

}  // namespace check
