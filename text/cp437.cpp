/*
 * Translates between code page 437 bytes and Unicode through one 256-entry table of pictures, and
 * finds the way back by searching a sorted copy of that table. The UTF-8 conversions differ only
 * in control bytes: Cp437ToUtf8 shows them as pictures, Cp437TextToUtf8 keeps them as bytes, and
 * WithControlPictures turns them into pictures in text that is already UTF-8.
 */
#include "text/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace text {
namespace {

constexpr std::array<char32_t, 256> kGlyphs = {
#include "text/cp437_table.inc"
};

// Unicode -> byte, sorted by code point, built once.
const std::array<std::pair<char32_t, std::uint8_t>, 256>& ReverseTable() {
  // Built on the first call; pairs sort by code point, then by byte, so lower_bound with byte 0
  // lands on a code point's first pair.
  static const auto table = [] {
    std::array<std::pair<char32_t, std::uint8_t>, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = {kGlyphs[b], static_cast<std::uint8_t>(b)};
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t b) { return kGlyphs[b]; }

std::optional<std::uint8_t> UnicodeToCp437(char32_t c) {
  // Controls, DEL and ASCII are their own bytes, with no search needed.
  if (c < 0x20 || c == 0x7F) return static_cast<std::uint8_t>(c);
  if (c < 0x7F) return static_cast<std::uint8_t>(c);
  const auto& t = ReverseTable();
  auto it = std::lower_bound(t.begin(), t.end(), std::pair<char32_t, std::uint8_t>{c, 0});
  // Only a byte from 0x80 up is returned: U+263A, found only at byte 1, gives nullopt.
  if (it != t.end() && it->first == c && it->second >= 0x80) return it->second;
  return std::nullopt;
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) AppendUtf8(out, kGlyphs[b]);
  return out;
}

std::string Cp437TextToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    if (b < 32 || b == 127) out += static_cast<char>(b);
    else AppendUtf8(out, kGlyphs[b]);
  }
  return out;
}

std::string WithControlPictures(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char ch : utf8) {
    const auto b = static_cast<unsigned char>(ch);
    // Every byte of a multi-byte character is 0x80 or more, so only single-byte controls change.
    if (b < 32 || b == 127) AppendUtf8(out, kGlyphs[b]);
    else out += ch;
  }
  return out;
}

std::string Utf8ToCp437(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const Utf8Step step = DecodeUtf8(s.substr(i));
    if (step.kind != Utf8Step::Kind::Char) {  // a stray or broken byte, or a cut sequence
      ++i;
      continue;
    }
    i += step.length;
    if (auto m = UnicodeToCp437(step.c)) out += static_cast<char>(*m);
  }
  return out;
}

std::uint8_t UpCase(std::uint8_t b) {
  // a..z sit 32 above A..Z: 'a' (0x61) becomes 'A' (0x41).
  if (b >= 'a' && b <= 'z') return static_cast<std::uint8_t>(b - 32);
  switch (b) {
    case 0x87: return 0x80;  // c cedilla
    case 0x81: return 0x9A;  // u diaeresis
    case 0x82: return 0x90;  // e acute
    case 0x84: return 0x8E;  // a diaeresis
    case 0x86: return 0x8F;  // a ring
    case 0x91: return 0x92;  // ae
    case 0x94: return 0x99;  // o diaeresis
    case 0xA4: return 0xA5;  // n tilde
    default: return b;
  }
}

}  // namespace text
