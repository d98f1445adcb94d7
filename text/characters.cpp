#include "text/characters.h"

#include "text/clusters.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace text {
namespace {

// The lead byte of U+0300, the first code point that may join the one before it.
constexpr unsigned char kFirstJoiningLead = 0xCC;

struct CodePoint {
  char32_t c = 0;
  std::size_t length = 0;  // 0: the byte there starts no character
};

CodePoint CodePointAt(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return {b, 1};
  const Utf8Step step = DecodeUtf8(s.substr(i));
  if (step.kind != Utf8Step::Kind::Char) return {b, 0};
  return {step.c, step.length};
}

bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

}  // namespace

bool CharacterReader::Next(Character& c) {
  if (at_ >= text_.size()) return false;
  const std::size_t start = at_;
  // ASCII followed by nothing that could join it: the commonest character, at once.
  if (const auto b = static_cast<unsigned char>(text_[start]); b < 0x80 && nextLength_ == 0 &&
      (start + 1 == text_.size() || static_cast<unsigned char>(text_[start + 1]) < kFirstJoiningLead)) {
    c = {text_.substr(start, 1), b, false, true};
    ++at_;
    return true;
  }
  const CodePoint first = nextLength_ != 0 ? CodePoint{next_, nextLength_} : CodePointAt(text_, start);
  nextLength_ = 0;
  if (first.length == 0) {
    c = {text_.substr(start, 1), first.c, true, true};
    ++at_;
    return true;
  }
  std::size_t end = start + first.length;
  char32_t prev = first.c;
  bool single = true;
  ClusterBreaks breaks;
  while (end < text_.size()) {
    if (prev < kFirstLibraryCodePoint && static_cast<unsigned char>(text_[end]) < kFirstJoiningLead) break;
    const CodePoint next = CodePointAt(text_, end);
    if (next.length == 0) break;
    if (end + next.length - start > kLongestCluster || breaks.Between(prev, next.c)) {
      next_ = next.c;
      nextLength_ = next.length;
      break;
    }
    prev = next.c;
    end += next.length;
    single = false;
  }
  c = {text_.substr(start, end - start), first.c, false, single};
  at_ = end;
  return true;
}

int WidthOf(const Character& c) {
  if (c.raw) return 1;
  if (c.single) return CharWidth(c.first) == 2 ? 2 : 1;
  return ClusterWidthOfText(c.bytes);
}

int ClusterWidthOfText(std::string_view cluster) {
  int width = 1, indicators = 0;
  for (std::size_t i = 0; i < cluster.size();) {
    const CodePoint cp = CodePointAt(cluster, i);
    if (cp.length == 0) {
      ++i;
      continue;
    }
    i += cp.length;
    if (cp.c == 0xFE0F || (IsRegionalIndicator(cp.c) && ++indicators == 2)) return 2;
    if (CharWidth(cp.c) == 2) width = 2;
  }
  return width;
}

bool WidthVariesInText(std::string_view cluster) {
  // U+200D is E2 80 8D; U+FE0E and U+FE0F are EF B8 8E and EF B8 8F.
  for (const std::string_view c : {"\xE2\x80\x8D", "\xEF\xB8\x8E", "\xEF\xB8\x8F"})
    if (cluster.find(c) != std::string_view::npos) return true;
  return false;
}

std::optional<Glyph> InternCharacter(const Character& c) {
  if (c.raw) return RawByteGlyph(static_cast<std::uint8_t>(c.first));
  if (c.single) return GlyphOf(c.first);
  return InternCluster(c.bytes);
}

}  // namespace text
