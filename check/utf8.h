// UTF-8 in the checker: converting a UTF-8 text to code page 437, and characters quoted in
// messages. Telling a UTF-8 file from a code page 437 one is the file rule's
// (text/codec.h); these names keep the checker's spelling.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/codec.h"

namespace check {

using text::kByteOrderMark, text::LookForUtf8, text::Utf8Look;

// UTF-8 text converted to code page 437. A character is taken only when its code page
// 437 byte is a printable one: a control code (a CR, a Ctrl-Z...) would change the
// text's lines. A leading byte-order mark is dropped.
struct Cp437Text {
  std::string text;
  int converted = 0;                 // multi-byte characters converted
  std::vector<std::size_t> missing;  // offsets of characters without such a byte
  // The code page 437 text would itself look like UTF-8 (rare: "Γé¼" becomes the
  // bytes of "€"), so which one was meant cannot be told.
  bool readsAsUtf8 = false;
  bool Usable() const { return missing.empty() && !readsAsUtf8; }
};
Cp437Text ConvertUtf8(std::string_view text);

// The character as a reader should see it in a message: itself, or "U+XXXX" for a
// control or layout character that would act on the terminal instead of showing.
std::string Printable(char32_t c);

}  // namespace check
