#include "text/wrap.h"

#include "text/characters.h"

namespace text {
namespace {

struct Piece {
  std::size_t offset, length;
  int width;
  bool blank;
};

std::vector<Piece> PiecesOf(std::string_view utf8) {
  std::vector<Piece> pieces;
  CharacterReader reader(utf8);
  Character c;
  while (reader.Next(c)) {
    const bool blank = !c.raw && c.single && (c.first == U' ' || c.first == U'\u3000');
    pieces.push_back({static_cast<std::size_t>(c.bytes.data() - utf8.data()), c.bytes.size(), WidthOf(c), blank});
  }
  return pieces;
}

}  // namespace

Wrapped Wrap(std::string_view utf8, std::size_t cells) {
  if (cells == 0) cells = 1;
  const std::vector<Piece> pieces = PiecesOf(utf8);
  const std::size_t n = pieces.size();
  const auto text = [&](std::size_t from, std::size_t to) {
    if (from == to) return std::string();
    const std::size_t end = pieces[to - 1].offset + pieces[to - 1].length;
    return std::string(utf8.substr(pieces[from].offset, end - pieces[from].offset));
  };
  const auto wideBoundary = [&](std::size_t p) { return pieces[p].width == 2 || pieces[p - 1].width == 2; };

  Wrapped out;
  std::size_t start = 0;
  while (start < n) {
    // The characters that fit from start.
    std::size_t end = start, used = 0;
    while (end < n && used + static_cast<std::size_t>(pieces[end].width) <= cells) used += pieces[end++].width;
    if (end == n) {
      out.rows.push_back(text(start, n));
      break;
    }
    if (end == start) {  // one character wider than the row
      out.rows.push_back(text(start, start + 1));
      start += 1;
      continue;
    }
    // The last place in (start, end] where the row may end.
    std::size_t cut = end;
    while (cut > start && !pieces[cut].blank && !wideBoundary(cut)) --cut;
    if (cut == start) {  // one word fills the row and more
      out.rows.push_back(text(start, end));
      out.brokenInWords = true;
      start = end;
      continue;
    }
    std::size_t last = cut;
    while (last > start && pieces[last - 1].blank) --last;
    out.rows.push_back(text(start, last));
    start = cut;
    while (start < n && pieces[start].blank) ++start;
  }
  return out;
}

}  // namespace text
