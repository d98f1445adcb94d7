#include "text/normalize.h"

#include "text/characters.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace text {
namespace {

// Whether every code point of the text is known without the library (bytes that are no
// UTF-8 aside): then it is NFC already.
bool AllKnown(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Step step = DecodeUtf8(utf8.substr(i));
    if (step.kind == Utf8Step::Kind::Char && !KnownWithoutLibrary(step.c)) return false;
    i += step.kind == Utf8Step::Kind::Char ? step.length : 1;
  }
  return true;
}

}  // namespace

std::string Nfc(std::string_view utf8) {
  if (AllKnown(utf8)) return std::string(utf8);

  // Valid runs go through the library; a byte that is no UTF-8 is kept between them.
  std::string out;
  out.reserve(utf8.size());
  std::size_t run = 0;
  const auto flush = [&](std::size_t end) {
    const std::string_view valid = utf8.substr(run, end - run);
    if (!valid.empty() && !AppendNfc(valid, out)) out += valid;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Step step = DecodeUtf8(utf8.substr(i));
    if (step.kind == Utf8Step::Kind::Char) {
      i += step.length;
      continue;
    }
    flush(i);
    out += utf8[i++];
    run = i;
  }
  flush(utf8.size());
  return out;
}

std::optional<Glyph> Attach(Glyph glyph, char32_t c) {
  if (!IsCp437(glyph) && !IsUnicode(glyph) && !IsCluster(glyph)) return std::nullopt;
  std::string text;
  AppendGlyph(text, glyph);
  const std::size_t before = text.size();
  AppendUtf8(text, c);
  CharacterReader reader(text);
  Character first;
  if (!reader.Next(first) || first.bytes.size() != text.size() || before == text.size()) return std::nullopt;

  const std::string composed = Nfc(text);
  CharacterReader again(composed);
  Character one;
  if (!again.Next(one) || one.bytes.size() != composed.size()) return std::nullopt;
  return InternCharacter(one);
}

}  // namespace text
