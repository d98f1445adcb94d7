#include "check/utf8.h"

#include <cstdio>

#include "console/cp437.h"
#include "console/utf8.h"

namespace check {

using console::DecodeUtf8;
using console::Utf8Step;

Cp437Text ConvertUtf8(std::string_view text) {
  Cp437Text out;
  std::size_t i = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (i < text.size()) {
    const Utf8Step c = DecodeUtf8(text.substr(i));
    if (c.kind != Utf8Step::Kind::Char) {  // not UTF-8 here after all: keep the byte as it is
      out.text += text[i++];
      continue;
    }
    if (c.length == 1) {
      out.text += text[i];
    } else if (const auto b = console::UnicodeToCp437(c.c); b && *b >= 32 && *b != 127) {
      out.text += static_cast<char>(*b);
      ++out.converted;
    } else {
      out.missing.push_back(i);
    }
    i += c.length;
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
