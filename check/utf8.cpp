#include "check/utf8.h"

#include <cstdio>

#include "console/utf8.h"

namespace check {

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
