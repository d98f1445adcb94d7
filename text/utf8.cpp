/*
 * Encodes code points as UTF-8 and decodes strictly, one byte at a time, through Utf8Decoder:
 * Start sets how many continuation bytes follow and the range allowed for the first of them, and
 * Next checks each byte and widens the range back to 80..BF after it. DecodeUtf8 runs that decoder
 * over the start of a string.
 */
#include "text/utf8.h"

namespace text {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    // Example: U+00E9 is below 0x800, so 0xC0 | 0x03 gives C3 and 0x80 | 0x29 gives A9.
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool Utf8Decoder::Start(unsigned char c) {
  // lo_ and hi_ bound only the first continuation byte; the lead bytes E0, ED, F0 and F4 narrow
  // them.
  lo_ = 0x80;
  hi_ = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need_ = 1;
    cp_ = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need_ = 2;
    cp_ = c & 0x0F;
    if (c == 0xE0) lo_ = 0xA0;  // no overlong forms
    if (c == 0xED) hi_ = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need_ = 3;
    cp_ = c & 0x07;
    if (c == 0xF0) lo_ = 0x90;  // no overlong forms
    if (c == 0xF4) hi_ = 0x8F;  // nothing past U+10FFFF
  } else {
    need_ = 0;
    return false;
  }
  return true;
}

Utf8Decoder::Result Utf8Decoder::Next(unsigned char c) {
  // A byte outside the range, or Next with no character started, drops the character without
  // taking the byte, so the caller can start anew with it.
  if (need_ == 0 || c < lo_ || c > hi_) {
    need_ = 0;
    return Result::Bad;
  }
  // Example: E2 82 AC starts with cp 0x2; 0x82 makes it 0x82, and 0xAC makes it 0x20AC.
  cp_ = (cp_ << 6) | (c & 0x3F);
  lo_ = 0x80;
  hi_ = 0xBF;
  return --need_ == 0 ? Result::Done : Result::More;
}

Utf8Step DecodeUtf8(std::string_view s) {
  // The bytes must not be empty: s[0] is read unchecked.
  const auto b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return {Utf8Step::Kind::Char, b, 1};
  Utf8Decoder d;
  // An empty step is Invalid with length 1, so the caller skips just the first byte.
  if (!d.Start(b)) return {};
  for (std::size_t k = 1;; ++k) {
    // The string ended while the character was still whole so far.
    if (k >= s.size()) return {Utf8Step::Kind::Cut};
    switch (d.Next(static_cast<unsigned char>(s[k]))) {
      case Utf8Decoder::Result::More: break;
      case Utf8Decoder::Result::Done: return {Utf8Step::Kind::Char, d.Char(), k + 1};
      case Utf8Decoder::Result::Bad: return {};
    }
  }
}

}  // namespace text
