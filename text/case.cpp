#include "text/case.h"

#include "text/unicode.h"
#include "text/utf8.h"

namespace text {
namespace {

template <typename Map>
std::string MapCodePoints(std::string_view s, Map map) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += static_cast<char>(map(b));
      ++i;
      continue;
    }
    const Utf8Step step = DecodeUtf8(s.substr(i));
    if (step.kind != Utf8Step::Kind::Char) {
      out += s[i++];
      continue;
    }
    AppendUtf8(out, map(step.c));
    i += step.length;
  }
  return out;
}

}  // namespace

std::string Upper(std::string_view utf8) { return MapCodePoints(utf8, UpperOf); }

char32_t FoldOf(char32_t c) { return LowerOf(UpperOf(c)); }

std::string Fold(std::string_view utf8) { return MapCodePoints(utf8, FoldOf); }

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace text
