// Telling a file written in UTF-8 from one in code page 437: a code page 437 text with
// national letters or frame characters is almost never valid UTF-8 (as the programs'
// one strict decoder, console/utf8.h, reads it), while a UTF-8 text always is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace check {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether a text looks like UTF-8: it holds at least one multi-byte character (a
// byte-order mark counts) and every byte from 128 up belongs to a valid one.
struct Utf8Look {
  bool utf8 = false;
  bool byteOrderMark = false;  // the text starts with one
  int characters = 0;          // multi-byte characters, the mark not counted
  std::size_t first = 0;       // offset of the first of them
};
Utf8Look LookForUtf8(std::string_view text);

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
