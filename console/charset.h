// The character set text is shown and typed in: the locale's (LC_ALL, LC_CTYPE, LANG).
//
// The screen's characters are code page 437's and any other Unicode character. A UTF-8
// locale gets every character as itself. Any other locale gets each character in its own
// character set where it has it (glibc's iconv converts), else a letter the C library
// transliterates it to (e with an accent as e), else a plain ASCII stand-in of our own
// (frames as + - |, shades and blocks as . : # @, arrows as < > ^ v, ...), else '?': one
// byte for one character, so the screen keeps its columns. Bytes 128 to 159 are never
// sent (an 8-bit terminal takes them for control codes), nor characters a multi-byte set
// shows wide. Typed bytes are decoded in the locale's set; in an ASCII locale (C, POSIX)
// bytes past ASCII can mean nothing, so they are read as UTF-8.
//
// The global locale is never changed: the character set is looked up with a locale
// object of its own, so nothing else in the programs behaves differently.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "console/cp437.h"

namespace console {

class Charset {
 public:
  // The locale's, looked up once (a locale that is not installed: the set its name says,
  // "de_DE.ISO-8859-1" giving ISO-8859-1, when the C library knows that set).
  static const Charset& Locale();
  // A set by its name, as iconv knows it ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968", ...);
  // an unknown name gives ASCII.
  static std::unique_ptr<Charset> Named(std::string_view codeset);
  // The name of the locale's set from the environment given (LC_ALL, LC_CTYPE, LANG).
  static std::string CodesetOf(const char* lcAll, const char* lcCtype, const char* lang);

  ~Charset();
  Charset(const Charset&) = delete;
  Charset& operator=(const Charset&) = delete;

  const std::string& Name() const { return name_; }
  bool IsUtf8() const { return utf8_; }

  // ---- out ----
  // The byte that shows a code page 437 character in this set (only for sets other than
  // UTF-8): the set's own, or a transliteration or stand-in, never a control.
  std::uint8_t Byte(std::uint8_t cp437) const { return bytes_[cp437]; }
  // Whether that byte is the character itself (not a stand-in).
  bool Exact(std::uint8_t cp437) const { return exact_[cp437]; }
  // Code page 437 text as this set's text: bytes below 32 and 127 stay as they are.
  std::string Text(std::string_view cp437) const;
  void AppendText(std::string_view cp437, std::string& out) const;
  // The byte that shows any Unicode character in one cell, as Byte does for code page
  // 437's (only for sets other than UTF-8): the set's own, a transliteration, a stand-in,
  // or '?'; never a control. Worked out once per character.
  std::uint8_t ByteFor(char32_t c) const;
  // UTF-8 text for plain output (a message, a report) in this set: each character as the
  // set has it (several bytes in a multi-byte set), else transliterated or a stand-in,
  // else '?'. Control characters stay as they are. A byte that is no part of a UTF-8
  // character stays itself where a single-byte set has a character there (0xA0 and up:
  // text of this locale's own, a file name), else it is '?'. A UTF-8 set takes the text
  // as it is.
  std::string FromUtf8(std::string_view utf8) const;

  // ---- in ----
  // Whether typed bytes are read as UTF-8 (UTF-8 and ASCII locales).
  bool ReadsUtf8() const { return readsUtf8_; }
  // The first character of bytes (not empty, first byte 128 or more) in this set: as
  // DecodeUtf8 does (Cut when the bytes end inside a character).
  Utf8Step Decode(std::string_view bytes) const;
  // Text in this set to code page 437; characters code page 437 lacks are dropped.
  std::string ToCp437(std::string_view text) const;
  // Text in this set as UTF-8; bytes that start no character are dropped.
  std::string ToUtf8(std::string_view text) const;

 private:
  explicit Charset(std::string name);
  void Build();

  std::string name_;
  bool utf8_ = false, readsUtf8_ = false, singleByte_ = true;
  std::array<std::uint8_t, 256> bytes_{};
  std::array<bool, 256> exact_{};
  std::array<char32_t, 128> high_{};  // single-byte sets: bytes 128..255 (0: no character)
  void* decoder_ = nullptr;           // multi-byte sets: an iconv descriptor to UCS-4
  // ByteFor's: what it worked out, and its converters (opened when first needed).
  mutable std::mutex unicodeLock_;
  mutable std::unordered_map<char32_t, std::uint8_t> unicodeBytes_;
  mutable void* encoder_ = nullptr;
  mutable void* transliterator_ = nullptr;
};

// The lines a box-drawing character (single, double or mixed) draws out of its cell; 0
// for any other character.
inline constexpr int kLineUp = 1, kLineDown = 2, kLineLeft = 4, kLineRight = 8;
int BoxLines(char32_t c);

// The ASCII stand-in of a character no set has (box drawing, shades, blocks, symbols,
// Greek letters), or 0.
char AsciiStandIn(char32_t c);

}  // namespace console
