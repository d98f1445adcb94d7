/*
 * Turns a UTF-8 text into a Lettering: one Letter per character with its byte span, terminal cells
 * and either face strokes or a bitmap glyph, plus a kind for the whole text. Of decides for the
 * whole text at once: all strokes where the face has every drawable character, else bitmaps
 * (U+FFFD or empty room for the missing ones) when a usable bitmap font is given, else the face's
 * strokes with an empty box for the rest. TextOf, Advance and InkOf measure ranges of letters;
 * MapOnPicture and TextAlong place and measure the whole text on the picture.
 */
#include "graphics/lettering.h"

#include <algorithm>

#include "text/characters.h"
#include "text/cp437.h"
#include "text/normalize.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace graphics {
namespace {

// The code points of one character as it is drawn: composed where it can be (a letter
// typed as e and U+0301 is é), a stray byte as its code page 437 character.
std::u32string CodePoints(const text::Character& c) {
  // A stray byte is shown as its code page 437 character; a single code point needs no composing,
  // anything else goes through NFC. Steps that are not characters are dropped.
  if (c.raw) return std::u32string(1, text::Cp437ToUnicode(static_cast<std::uint8_t>(c.first)));
  const std::string composed = c.single ? std::string(c.bytes) : text::Nfc(c.bytes);
  std::u32string out;
  std::string_view rest = composed;
  while (!rest.empty()) {
    const text::Utf8Step step = text::DecodeUtf8(rest);
    rest.remove_prefix(step.length);
    if (step.kind == text::Utf8Step::Kind::Char) out += step.c;
  }
  return out;
}

// Drawn as nothing: controls, and the characters that only steer (joiners, direction
// marks, the byte order mark); with them the code points no font has (unassigned, private).
bool DrawnAsNothing(char32_t c) {
  // C0 controls, DEL and the C1 range 0x80..0x9F; everything else is judged by its character
  // class.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return true;
  return text::ClassOf(c) == text::CharClass::Other;
}

}  // namespace

std::shared_ptr<const Lettering> Lettering::Of(const StrokeFont& face, std::string_view utf8, const BitmapFont* bitmaps) {
  auto out = std::make_shared<Lettering>();
  Lettering& l = *out;
  l.text_ = std::string(utf8);
  l.capTop_ = face.CapTop();
  l.baseline_ = face.Baseline();
  // Face units per bitmap row: the face's cap height over the bitmap glyph's, so a bitmap drawn at
  // this unit stands as tall as the face's capitals.
  l.unit_ = (l.baseline_ - l.capTop_) / (BitmapGlyph::kBaseline - BitmapGlyph::kCapTop);

  std::vector<std::u32string> points;
  bool allStrokes = true;
  // The reader runs over l.text_, not utf8, so each letter's offset is a position in the copy the
  // Lettering keeps.
  text::CharacterReader reader(l.text_);
  text::Character c;
  while (reader.Next(c)) {
    Letter letter;
    letter.offset = static_cast<std::size_t>(c.bytes.data() - l.text_.data());
    letter.length = c.bytes.size();
    std::u32string cps = CodePoints(c);
    // A letter drawn as nothing takes no cells and its code points are cleared; its empty entry in
    // points makes every later pass skip it, and it never makes allStrokes false.
    if (cps.empty() || DrawnAsNothing(cps.front())) {
      letter.cells = 0;
      cps.clear();
    } else {
      letter.cells = text::WidthOf(c);
      letter.blank = cps.size() == 1 && (cps[0] == U' ' || cps[0] == 0xA0 || cps[0] == 0x3000);
      letter.strokes = face.Find(cps);
      if (!letter.strokes) allStrokes = false;
      if (letter.strokes) letter.advance = letter.strokes->right - letter.strokes->left;
    }
    l.letters_.push_back(letter);
    points.push_back(std::move(cps));
  }
  if (allStrokes) {
    l.kind_ = LetterKind::Strokes;
    return out;
  }

  // Not all in the face: bitmaps, all of them or none.
  for (Letter& letter : l.letters_) {
    letter.strokes = nullptr;
    letter.advance = 0;
  }
  bool allBitmaps = bitmaps && bitmaps->Usable();
  if (allBitmaps) {
    for (std::size_t i = 0; i < l.letters_.size(); ++i) {
      if (points[i].empty()) continue;
      if (auto g = bitmaps->Find(points[i])) {
        l.letters_[i].bitmap = *g;
      } else {
        allBitmaps = false;
      }
    }
  }
  l.kind_ = allBitmaps ? LetterKind::Bitmaps : LetterKind::Characters;
  if (bitmaps && bitmaps->Usable()) {
    // The bitmaps it has, the replacement character for the rest.
    l.bitmapped_ = true;
    const auto replacement = bitmaps->Find(0xFFFD);
    for (std::size_t i = 0; i < l.letters_.size(); ++i) {
      Letter& letter = l.letters_[i];
      if (points[i].empty()) continue;
      // A letter without a glyph takes U+FFFD where the font has it, else keeps width 0 and is
      // drawn as empty room.
      if (letter.bitmap.width == 0 && replacement) letter.bitmap = *replacement;
      // A wide character keeps its two cells' room even where it shows as narrow.
      const int width = std::max(letter.bitmap.width, letter.cells * 8);
      letter.advance = width * l.unit_;
    }
    return out;
  }
  // No bitmap font: the face's letters, and an empty box for each it cannot draw.
  const double h = l.baseline_ - l.capTop_;
  l.box_.left = 0;
  l.box_.right = static_cast<int>(std::lround(0.8 * h));
  const auto x0 = static_cast<float>(0.1 * h), x1 = static_cast<float>(0.65 * h);
  const auto top = static_cast<float>(l.capTop_), bottom = static_cast<float>(l.baseline_);
  l.box_.strokes = {{{x0, top}, {x1, top}, {x1, bottom}, {x0, bottom}, {x0, top}}};
  for (std::size_t i = 0; i < l.letters_.size(); ++i) {
    Letter& letter = l.letters_[i];
    if (points[i].empty()) continue;
    // Strokes were cleared above, so they are looked up again; missing ones get the box owned by
    // this Lettering.
    letter.strokes = face.Find(points[i]);
    if (!letter.strokes) letter.strokes = &l.box_;
    letter.advance = letter.strokes->right - letter.strokes->left;
  }
  return out;
}

// The byte span from the first letter's start to the end of the last, end clamped to the letter
// count; an empty or reversed range gives an empty view.
std::string_view Lettering::TextOf(std::size_t first, std::size_t end) const {
  end = std::min(end, letters_.size());
  if (first >= end) return {};
  const std::size_t from = letters_[first].offset;
  const std::size_t to = letters_[end - 1].offset + letters_[end - 1].length;
  return std::string_view(text_).substr(from, to - from);
}

double Lettering::Advance(std::size_t first, std::size_t end) const {
  double w = 0;
  for (std::size_t i = first; i < end && i < letters_.size(); ++i) w += letters_[i].advance;
  return w;
}

Lettering::Ink Lettering::InkOf(std::size_t first, std::size_t end) const {
  // Starts at cap top and baseline, so a text with no ink (only spaces) still has that extent;
  // stroke points and set bitmap rows only widen it.
  Ink ink{capTop_, baseline_};
  for (std::size_t i = first; i < end && i < letters_.size(); ++i) {
    const Letter& l = letters_[i];
    if (l.strokes) {
      for (const auto& stroke : l.strokes->strokes)
        for (const auto& pt : stroke) {
          ink.top = std::min(ink.top, static_cast<double>(pt.y));
          ink.bottom = std::max(ink.bottom, static_cast<double>(pt.y));
        }
    } else if (l.bitmap.width > 0) {
      for (int r = 0; r < BitmapGlyph::kHeight; ++r) {
        if (l.bitmap.rows[static_cast<std::size_t>(r)] == 0) continue;
        ink.top = std::min(ink.top, BitmapTop() + r * unit_);
        ink.bottom = std::max(ink.bottom, BitmapTop() + (r + 1) * unit_);
      }
    }
  }
  return ink;
}

PictureMap MapOnPicture(const Lettering& letters, const StrokeFont& face, const TextLayout& layout, int x, int y,
                        double& along) {
  const double width = letters.Advance();
  // along is where the text starts relative to x, in the text's own units: for a width of 120,
  // centred gives -60, right -120.
  switch (layout.horizontal) {
    case HorizontalJustify::Left: along = 0; break;
    case HorizontalJustify::Centre: along = -width / 2; break;
    case HorizontalJustify::Right: along = -width; break;
  }
  PictureMap map;
  map.scale = layout.scale;
  map.vertical = layout.direction == TextDirection::Vertical;
  map.x = x;
  map.y = y;
  switch (layout.vertical) {
    // across puts the chosen line of the face on y: the cap top for Top, halfway between cap top
    // and baseline for Centre, the face's bottom for Bottom.
    case VerticalJustify::Top: map.across = -face.CapTop(); break;
    case VerticalJustify::Centre: map.across = -(face.CapTop() + face.Baseline()) / 2.0; break;
    case VerticalJustify::Bottom: map.across = -face.Bottom(); break;
  }
  return map;
}

// The advance times scale, rounded to a pixel: 120 at scale 0.5 gives 60.
int TextAlong(const Lettering& letters, double scale) { return detail::RoundToPixel(letters.Advance() * scale); }

}  // namespace graphics
