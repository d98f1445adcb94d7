// UTF-8, the one decoder and encoder of the programs: keys typed and pasted, lines piped
// in, file names, the locale's text, and the checker's look at a file all decode here.
//
// Decoding is strict: a character counts only in its shortest form and only when it is
// one. The lead bytes C0 and C1 (two-byte overlong forms) and F5 to FF start nothing; the
// byte after E0 must be A0..BF (no overlong three-byte form), after ED 80..9F (no
// surrogates, D800..DFFF), after F0 90..BF (no overlong four-byte form), after F4 80..8F
// (nothing past U+10FFFF). A byte that breaks a character is not part of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// Appends the character in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// Decoding byte by byte, for input that arrives in pieces.
class Utf8Decoder {
 public:
  enum class Result : std::uint8_t { More, Done, Bad };
  // A lead byte: true when it starts a character of two to four bytes (an ASCII byte
  // starts none here: it is a character of its own).
  bool Start(unsigned char lead);
  // The next byte of the character started: More to come, Done (Char() is whole), or
  // Bad: the byte does not belong to it, the character is dropped and the byte is not
  // taken.
  Result Next(unsigned char c);
  bool InCharacter() const { return need_ > 0; }
  void Clear() { need_ = 0; }
  char32_t Char() const { return cp_; }

 private:
  int need_ = 0;  // bytes still to come
  char32_t cp_ = 0;
  unsigned char lo_ = 0x80, hi_ = 0xBF;  // the range of the next byte
};

// The first character of non-empty bytes: Char with its length in bytes; Invalid when
// the first byte starts no character or a later byte breaks it (the first byte is
// dropped and decoding goes on after it); Cut when the bytes end inside a character
// that is whole so far.
struct Utf8Step {
  enum class Kind { Char, Invalid, Cut } kind = Kind::Invalid;
  char32_t c = 0;
  std::size_t length = 1;
};
Utf8Step DecodeUtf8(std::string_view bytes);

}  // namespace text
