#include "text/width.h"

#include <algorithm>

#include "text/characters.h"
#include "text/clusters.h"
#include "text/unicode.h"

namespace text {
namespace {

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

int Width(Glyph g) {
  if (g < 0x100) return 1;
  if (IsRightHalf(g)) return 0;
  if (IsUnicode(g)) return CharWidth(g - kUnicodeTag) == 2 ? 2 : 1;
  if (IsCluster(g)) return ClusterWidth(g);
  return 1;
}

bool AppendCells(std::string_view utf8, std::u32string& out) {
  out.reserve(out.size() + utf8.size());  // never more cells than bytes
  if (IsAscii(utf8)) {
    for (const char c : utf8) out.push_back(static_cast<unsigned char>(c));
    return true;
  }
  bool whole = true;
  CharacterReader reader(utf8);
  Character c;
  while (reader.Next(c)) {
    if (c.single && c.first < 0x80) {
      out.push_back(c.first);
      continue;
    }
    std::optional<Glyph> g = InternCharacter(c);
    if (!g) {
      whole = false;
      g = GlyphOf(c.first);
    }
    out.push_back(*g);
    if (Width(*g) == 2) out.push_back(RightHalf(*g));
  }
  return whole;
}

std::u32string CellsOf(std::string_view utf8) {
  std::u32string cells;
  AppendCells(utf8, cells);
  return cells;
}

std::size_t Columns(std::string_view utf8) {
  if (IsAscii(utf8)) return utf8.size();
  std::size_t cells = 0;
  CharacterReader reader(utf8);
  Character c;
  while (reader.Next(c)) cells += c.single && c.first < kFirstLibraryCodePoint ? 1 : static_cast<std::size_t>(WidthOf(c));
  return cells;
}

std::string_view TakeColumns(std::string_view utf8, std::size_t cells) {
  if (IsAscii(utf8)) return utf8.substr(0, cells);
  std::size_t used = 0;
  CharacterReader reader(utf8);
  Character c;
  for (;;) {
    const std::size_t at = reader.Offset();
    if (!reader.Next(c)) return utf8;
    used += static_cast<std::size_t>(WidthOf(c));
    if (used > cells) return utf8.substr(0, at);
  }
}

}  // namespace text
