// The letters beyond ASCII in every stroked font: code page 437's national letters drawn
// exactly as they always were; each is drawn, differs from the plain letter it is built on,
// keeps that letter whole, and carries its marks where a reader looks for them (above,
// below, several stacked, a horn beside); the letters of Polish, Czech, Hungarian,
// Romanian, Turkish and Vietnamese; the Greek letters; the Cyrillic ones where the
// companions have them, checked against Hershey's own twins and against GNU Unifont.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/bitmap_font.h"
#include "graphics/builtin.h"
#include "graphics/national_letters.h"
#include "graphics/stroke_font.h"
#include "text/cp437.h"
#include "text/normalize.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace {

namespace gfx = graphics;

// The built-in fonts, each parsed once for the whole program.
const gfx::StrokeFont& Font(std::size_t i) {
  static std::map<std::size_t, gfx::StrokeFont> parsed;
  auto at = parsed.find(i);
  if (at == parsed.end()) {
    const auto& src = gfx::BuiltInFonts()[i];
    at = parsed.emplace(i, *gfx::StrokeFont::Parse(src.face.glyphs, nullptr, src.Companions())).first;
  }
  return at->second;
}

std::string NameOf(std::size_t font) { return std::string(gfx::BuiltInFonts()[font].name); }

std::string Utf8(char32_t c) {
  std::string s;
  text::AppendUtf8(s, c);
  return s;
}

std::u32string CodePoints(std::string_view utf8) {
  std::u32string out;
  while (!utf8.empty()) {
    const auto step = text::DecodeUtf8(utf8);
    utf8.remove_prefix(step.length);
    out += step.c;
  }
  return out;
}

float XTop(const gfx::StrokeFont& font) {
  float top = 1e9f;
  for (const auto& s : font.Find(U'x')->strokes)
    for (const auto& p : s) top = std::min(top, p.y);
  return top;
}

// A glyph drawn large on a bitmap, its left edge at x = 60 and its baseline at y = 260.
class Bitmap {
 public:
  static constexpr int kW = 460, kH = 400;
  Bitmap(const gfx::StrokeFont& font, const gfx::Glyph* g, bool withoutDot = false) : px_(kW * kH, false) {
    if (g) Draw(font, *g, withoutDot);
  }
  Bitmap(const gfx::StrokeFont& font, char32_t c, bool withoutDot = false) : Bitmap(font, font.Find(c), withoutDot) {}
  bool operator==(const Bitmap& o) const { return px_ == o.px_; }

  bool At(int x, int y) const { return px_[static_cast<std::size_t>(y * kW + x)]; }
  int Count() const { return static_cast<int>(std::count(px_.begin(), px_.end(), true)); }
  int Top() const {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (At(x, y)) return y;
    return kH;
  }
  int Bottom() const {
    for (int y = kH - 1; y >= 0; --y)
      for (int x = 0; x < kW; ++x)
        if (At(x, y)) return y;
    return -1;
  }
  int Right() const {
    for (int x = kW - 1; x >= 0; --x)
      for (int y = 0; y < kH; ++y)
        if (At(x, y)) return x;
    return -1;
  }
  // Lit pixels of this one that are dark in other, above / below a row, right of a column.
  int ExtraAbove(const Bitmap& other, int row) const { return Extra(other, 0, row, 0); }
  int ExtraBelow(const Bitmap& other, int row) const { return Extra(other, row + 1, kH, 0); }
  int ExtraRight(const Bitmap& other, int col) const { return Extra(other, 0, kH, col + 1); }
  int Differ(const Bitmap& other) const {
    int n = 0;
    for (std::size_t i = 0; i < px_.size(); ++i) n += px_[i] != other.px_[i];
    return n;
  }
  // Lit pixels of other that are dark here, allowing a pixel's slack.
  int Missing(const Bitmap& other) const {
    int n = 0;
    for (int y = 1; y < kH - 1; ++y)
      for (int x = 1; x < kW - 1; ++x)
        if (other.At(x, y) && !Near(x, y)) ++n;
    return n;
  }

 private:
  void Draw(const gfx::StrokeFont& font, const gfx::Glyph& g, bool withoutDot) {
    const double scale = 6.0;
    for (const auto& s : g.strokes) {
      // The dot of a plain i is not part of what a dotless letter keeps.
      bool above = true;
      for (const auto& p : s) above = above && p.y < XTop(font) - 0.5f;
      if (withoutDot && above) continue;
      for (std::size_t i = 0; i < s.size(); ++i) {
        const auto& a = s[i == 0 ? 0 : i - 1];
        const auto& b = s[i];
        Line(60 + (a.x - g.left) * scale, 260 + (a.y - font.Baseline()) * scale, 60 + (b.x - g.left) * scale,
             260 + (b.y - font.Baseline()) * scale);
      }
    }
  }
  void Line(double x0, double y0, double x1, double y1) {
    const int steps = 1 + static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0)));
    for (int i = 0; i <= steps; ++i) {
      const int x = static_cast<int>(x0 + (x1 - x0) * i / steps + 0.5), y = static_cast<int>(y0 + (y1 - y0) * i / steps + 0.5);
      if (x >= 0 && y >= 0 && x < kW && y < kH) px_[static_cast<std::size_t>(y * kW + x)] = true;
    }
  }
  bool Near(int x, int y) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (At(x + dx, y + dy)) return true;
    return false;
  }
  int Extra(const Bitmap& other, int y0, int y1, int x0) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < kW; ++x)
        if (At(x, y) && !other.At(x, y)) ++n;
    return n;
  }
  std::vector<bool> px_;
};

// ---- code page 437 ----

enum class Zone { Above, Below, Anywhere };

struct Cp437Letter {
  std::uint8_t byte;
  const char* name;
  Zone mark;
};

const Cp437Letter kCp437Letters[] = {
    {128, "C_cedilla", Zone::Below},    {129, "u_diaeresis", Zone::Above}, {130, "e_acute", Zone::Above},
    {131, "a_circumflex", Zone::Above}, {132, "a_diaeresis", Zone::Above}, {133, "a_grave", Zone::Above},
    {134, "a_ring", Zone::Above},       {135, "c_cedilla", Zone::Below},   {136, "e_circumflex", Zone::Above},
    {137, "e_diaeresis", Zone::Above},  {138, "e_grave", Zone::Above},     {139, "i_diaeresis", Zone::Above},
    {140, "i_circumflex", Zone::Above}, {141, "i_grave", Zone::Above},     {142, "A_diaeresis", Zone::Above},
    {143, "A_ring", Zone::Above},       {144, "E_acute", Zone::Above},     {145, "ae", Zone::Anywhere},
    {146, "AE", Zone::Anywhere},        {147, "o_circumflex", Zone::Above}, {148, "o_diaeresis", Zone::Above},
    {149, "o_grave", Zone::Above},      {150, "u_circumflex", Zone::Above}, {151, "u_grave", Zone::Above},
    {152, "y_diaeresis", Zone::Above},  {153, "O_diaeresis", Zone::Above}, {154, "U_diaeresis", Zone::Above},
    {155, "cent", Zone::Anywhere},      {156, "pound", Zone::Anywhere},    {157, "yen", Zone::Anywhere},
    {158, "peseta", Zone::Anywhere},    {159, "florin", Zone::Anywhere},   {160, "a_acute", Zone::Above},
    {161, "i_acute", Zone::Above},      {162, "o_acute", Zone::Above},     {163, "u_acute", Zone::Above},
    {164, "n_tilde", Zone::Above},      {165, "N_tilde", Zone::Above},     {166, "ordinal_a", Zone::Anywhere},
    {167, "ordinal_o", Zone::Anywhere}, {225, "sharp_s", Zone::Anywhere},  {230, "micro", Zone::Anywhere},
};
constexpr std::uint8_t kCp437Greek[] = {224, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 237, 238};

struct Cp437Case {
  std::size_t font;
  Cp437Letter letter;
};

class NationalLetter : public testing::TestWithParam<Cp437Case> {};

TEST_P(NationalLetter, IsItsPlainTwinWithItsMark) {
  const Cp437Case& c = GetParam();
  const gfx::StrokeFont& font = Font(c.font);
  const char32_t letter = text::Cp437ToUnicode(c.letter.byte);
  const char twin = gfx::PlainTwin(letter);
  ASSERT_NE(twin, 0);
  ASSERT_NE(font.Find(letter), nullptr);
  EXPECT_GT(font.Find(letter)->right, font.Find(letter)->left);  // it takes room in a line

  const Bitmap drawn(font, letter);
  const Bitmap plain(font, static_cast<char32_t>(twin), /*withoutDot=*/twin == 'i');
  ASSERT_GT(plain.Count(), 0);
  // Differs from the plain letter by a clear amount, not by a stray pixel.
  EXPECT_GE(drawn.Differ(plain), 20);
  switch (c.letter.mark) {
    case Zone::Above:
      EXPECT_EQ(drawn.Missing(plain), 0);                       // the letter is all there
      EXPECT_GE(drawn.ExtraAbove(plain, plain.Top() - 3), 12);  // and a mark sits over it
      EXPECT_EQ(drawn.ExtraBelow(plain, plain.Top()), 0);       // nothing else changed
      break;
    case Zone::Below:
      EXPECT_EQ(drawn.Missing(plain), 0);
      EXPECT_GE(drawn.ExtraBelow(plain, plain.Bottom() + 2), 12);
      EXPECT_EQ(drawn.ExtraAbove(plain, plain.Bottom() - 1), 0);
      break;
    case Zone::Anywhere: break;
  }
}

std::vector<Cp437Case> AllCp437Cases() {
  std::vector<Cp437Case> cases;
  for (std::size_t f = 0; f < gfx::BuiltInFonts().size(); ++f)
    for (const Cp437Letter& l : kCp437Letters) cases.push_back({f, l});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryFont, NationalLetter, testing::ValuesIn(AllCp437Cases()),
                         [](const auto& param) { return NameOf(param.param.font) + "_" + param.param.letter.name; });

// Every glyph code page 437 had drawn before the letters of other scripts came, stroke for
// stroke: a fingerprint of ASCII, the national letters and signs and the Greek letters of
// each font. Renew it only for an intended change of how a letter looks.
std::uint64_t Cp437Fingerprint(const gfx::StrokeFont& font) {
  std::uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ULL;
    }
  };
  for (int b = 32; b < 256; ++b) {
    const bool had = b < 127 || std::any_of(std::begin(kCp437Letters), std::end(kCp437Letters), [b](const auto& l) { return l.byte == b; }) ||
                     std::find(std::begin(kCp437Greek), std::end(kCp437Greek), b) != std::end(kCp437Greek);
    if (!had) continue;
    mix(static_cast<std::uint64_t>(b));
    const gfx::Glyph* g = font.Find(text::Cp437ToUnicode(static_cast<std::uint8_t>(b)));
    if (!g) continue;
    mix(static_cast<std::uint64_t>(static_cast<std::int64_t>(g->left)));
    mix(static_cast<std::uint64_t>(static_cast<std::int64_t>(g->right)));
    mix(g->strokes.size());
    for (const auto& s : g->strokes) {
      mix(s.size());
      for (const auto& p : s) {
        std::uint32_t x, y;
        std::memcpy(&x, &p.x, 4);
        std::memcpy(&y, &p.y, 4);
        mix(x);
        mix(y);
      }
    }
  }
  return h;
}

TEST(CodePage437Letters, AreDrawnStrokeForStrokeAsBefore) {
  const std::map<std::string, std::uint64_t> before{
      {"GOTHIC", 0xAF5BE2560389764EULL},
      {"SANSSERIF", 0x43E1E0973059212DULL},
      {"SMALL", 0x6338A34732802610ULL},
      {"TRIPLEX", 0x12DDFD5D0A68AD56ULL},
  };
  for (std::size_t f = 0; f < gfx::BuiltInFonts().size(); ++f)
    EXPECT_EQ(Cp437Fingerprint(Font(f)), before.at(NameOf(f))) << NameOf(f);
}

// ---- the letters of other Latin alphabets ----

struct Language {
  const char* name;
  const char* letters;  // UTF-8, composed
};

const Language kLanguages[] = {
    {"Polish", "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"},
    {"Czech", "áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"},
    {"Hungarian", "áéíóöőúüűÁÉÍÓÖŐÚÜŰ"},
    {"Romanian", "ăâîșțşţĂÂÎȘȚŞŢ"},
    {"Turkish", "çğıİöşüÇĞÖŞÜ"},
    {"Vietnamese", ""},  // every vowel with every tone, made below
};

// Vietnamese: the twelve vowels, each plain and with each of the five tones; and đ.
std::string VietnameseLetters() {
  const char32_t vowels[] = {U'a', U'ă', U'â', U'e', U'ê', U'i', U'o', U'ô', U'ơ', U'u', U'ư', U'y'};
  const char32_t tones[] = {0, 0x300, 0x301, 0x309, 0x303, 0x323};
  std::string out = "đĐ";
  for (bool upper : {false, true})
    for (char32_t v : vowels)
      for (char32_t t : tones) {
        std::string s = Utf8(upper ? text::UpperOf(v) : v);
        if (t) s += Utf8(t);
        const std::string nfc = text::Nfc(s);
        if (nfc.size() > 1) out += nfc;  // not the ASCII vowels themselves
      }
  return out;
}

bool MarkAbove(char32_t m) { return (m >= 0x300 && m <= 0x30C) && m != 0x305; }
bool MarkBelow(char32_t m) { return m == 0x323 || m == 0x326 || m == 0x327 || m == 0x328; }

struct LanguageCase {
  std::size_t font;
  Language language;
};

class LanguageLetters : public testing::TestWithParam<LanguageCase> {};

// Each letter is drawn; one with marks is its plain letter, whole, with its marks above,
// below or beside it and nothing else changed; marks above stack (the second stands over
// the first); a letter without a decomposition (ł, đ, ı) differs clearly from its plain one.
TEST_P(LanguageLetters, AreDrawnWithTheirMarksInPlace) {
  const auto& [f, language] = GetParam();
  const gfx::StrokeFont& font = Font(f);
  const std::string letters = *language.letters ? language.letters : VietnameseLetters();
  for (char32_t letter : CodePoints(letters)) {
    const std::string name = Utf8(letter);
    const gfx::Glyph* g = font.Find(letter);
    ASSERT_NE(g, nullptr) << name;
    EXPECT_GT(g->right - g->left, 0) << name;
    const Bitmap drawn(font, g);
    const std::u32string parts = text::Decomposed(letter);
    if (parts.size() < 2) {
      // Made from its plain letter (a stroke through it, a dot taken away).
      const std::map<char32_t, char32_t> plainOf{{U'ł', U'l'}, {U'Ł', U'L'}, {U'đ', U'd'}, {U'Đ', U'D'}, {U'ı', U'i'}};
      ASSERT_TRUE(plainOf.count(letter)) << name;
      EXPECT_GE(drawn.Differ(Bitmap(font, plainOf.at(letter))), 20) << name;
      continue;
    }
    const char32_t base = parts[0];
    const std::u32string marks = parts.substr(1);
    const int above = static_cast<int>(std::count_if(marks.begin(), marks.end(), MarkAbove));
    const bool below = std::any_of(marks.begin(), marks.end(), MarkBelow);
    const bool horn = marks.find(0x31B) != std::u32string::npos;
    const bool beside = above == 1 && marks.find(0x30C) != std::u32string::npos &&
                        (base == U'd' || base == U'l' || base == U't' || base == U'L');
    const Bitmap plain(font, base, /*withoutDot=*/above > 0 && (base == U'i' || base == U'j'));
    EXPECT_EQ(drawn.Missing(plain), 0) << name;  // the letter is all there
    if (beside) {
      // A caron beside the stem (ď, ľ, ť, Ľ).
      EXPECT_GE(drawn.Differ(plain), 12) << name;
      EXPECT_EQ(drawn.ExtraBelow(plain, plain.Bottom()), 0) << name;
      continue;
    }
    if (above > 0) {
      EXPECT_GE(drawn.ExtraAbove(plain, plain.Top() - 3), 12) << name;
    }
    if (below) {
      EXPECT_GE(drawn.ExtraBelow(plain, plain.Bottom() + 2), 12) << name;
    }
    if (horn) {
      EXPECT_GE(drawn.ExtraRight(plain, plain.Right() + 1), 4) << name;
    }
    if (!below) {
      EXPECT_EQ(drawn.ExtraBelow(plain, plain.Bottom()), 0) << name;
    }
    if (above == 0 && !horn) {
      EXPECT_EQ(drawn.ExtraAbove(plain, plain.Bottom() - 1), 0) << name;
    }
    if (above == 0 && horn) {
      // The horn rises a little over the letter, never as high as a mark above it.
      EXPECT_EQ(drawn.ExtraAbove(plain, plain.Top() - 20), 0) << name;
    }
    if (!horn && !below && above > 0) {
      EXPECT_EQ(drawn.ExtraBelow(plain, plain.Top()), 0) << name;
    }
    if (above >= 2) {
      // Stacked: the last mark above stands clear over the letter with the others only.
      std::size_t last = marks.size();
      while (last-- > 0 && !MarkAbove(marks[last])) {
      }
      std::string fewer = Utf8(base);
      for (std::size_t i = 0; i < marks.size(); ++i)
        if (i != last) fewer += Utf8(marks[i]);
      const gfx::Glyph* lower = font.Find(CodePoints(text::Nfc(fewer)));
      ASSERT_NE(lower, nullptr) << name;
      EXPECT_LE(drawn.Top(), Bitmap(font, lower).Top() - 8) << name;
    }
  }
}

std::vector<LanguageCase> AllLanguageCases() {
  std::vector<LanguageCase> cases;
  for (std::size_t f = 0; f < gfx::BuiltInFonts().size(); ++f)
    for (const Language& l : kLanguages) cases.push_back({f, l});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryFont, LanguageLetters, testing::ValuesIn(AllLanguageCases()),
                         [](const auto& param) { return NameOf(param.param.font) + "_" + param.param.language.name; });

// Letters and signs without a decomposition: drawn, and unlike the letter they are made from.
TEST(MadeLetters, DifferFromWhatTheyAreMadeOf) {
  const std::pair<char32_t, char32_t> made[] = {
      {U'ø', U'o'}, {U'Ø', U'O'}, {U'ħ', U'h'}, {U'Ħ', U'H'}, {U'œ', U'o'}, {U'Œ', U'O'}, {U'¡', U'!'},
      {U'¿', U'?'}, {U'«', U'<'}, {U'»', U'>'}, {U'±', U'+'}, {U'Є', U'Э'}, {U'ґ', U'г'}, {U'э', U'Э'},
  };
  for (std::size_t f = 0; f < gfx::BuiltInFonts().size(); ++f)
    for (const auto& [letter, plain] : made) {
      const gfx::Glyph* g = Font(f).Find(letter);
      ASSERT_NE(g, nullptr) << NameOf(f) << " " << Utf8(letter);
      EXPECT_GE(Bitmap(Font(f), g).Differ(Bitmap(Font(f), plain)), 20) << NameOf(f) << " " << Utf8(letter);
    }
  // The Cyrillic letters that are Latin ones are the font's own.
  EXPECT_EQ(Bitmap(Font(3), U'і'), Bitmap(Font(3), U'i'));
  EXPECT_EQ(Bitmap(Font(3), U'Ѕ'), Bitmap(Font(3), U'S'));
}

TEST(Letters, OnlyWhatTheFaceCanDrawHasAGlyph) {
  const gfx::StrokeFont& font = Font(3);
  for (char32_t none : {U'\u2588', U'\u2554', U'\u0007', U'\u007F', U'\u0085', U'日', U'ђ', U'\U0001F600'})
    EXPECT_EQ(font.Find(none), nullptr) << static_cast<std::uint32_t>(none);
  // A letter with a mark the face has no recipe for, and a mark with no letter.
  EXPECT_EQ(font.Find(std::u32string_view(U"e\u0330")), nullptr);
  EXPECT_EQ(font.Find(std::u32string_view(U"\u0301")), nullptr);
  // A letter and its marks given apart is the letter composed.
  const gfx::Glyph* apart = font.Find(std::u32string_view(U"q\u0301"));
  ASSERT_NE(apart, nullptr);
  EXPECT_GE(Bitmap(font, apart).ExtraAbove(Bitmap(font, U'q'), Bitmap(font, U'q').Top() - 3), 12);
  // The no-break space is a blank.
  EXPECT_EQ(font.Find(U'\u00A0')->right - font.Find(U'\u00A0')->left, font.Find(U' ')->right - font.Find(U' ')->left);
  EXPECT_EQ(Bitmap(font, U'\u00A0').Count(), 0);
}

// ---- Greek ----

class GreekLetters : public testing::TestWithParam<std::size_t> {};

TEST_P(GreekLetters, AreDrawnAtTheFontsSizeAndNoTwoAlike) {
  const gfx::StrokeFont& font = Font(GetParam());
  const Bitmap h(font, U'H');
  std::vector<Bitmap> seen;
  for (char32_t c = 0x391; c <= 0x3C9; ++c) {
    if (c == 0x3A2 || (c > 0x3A9 && c < 0x3B1)) continue;
    ASSERT_NE(font.Find(c), nullptr) << Utf8(c);
    const Bitmap b(font, c);
    EXPECT_GT(b.Count(), 30) << Utf8(c);
    for (const Bitmap& other : seen) EXPECT_FALSE(b == other) << Utf8(c);
    seen.push_back(b);
    if (c <= 0x3A9 && c != U'Φ' && c != U'Ψ') {
      // A capital stands on the line as tall as H.
      EXPECT_NEAR(b.Bottom(), h.Bottom(), 8) << Utf8(c);
      EXPECT_NEAR(b.Top(), h.Top(), 14) << Utf8(c);
    }
  }
  // With the tonos, and the final sigma.
  for (char32_t c : {U'ά', U'έ', U'ή', U'ί', U'ό', U'ύ', U'ώ', U'Ά', U'ΐ', U'ς'}) EXPECT_NE(font.Find(c), nullptr) << Utf8(c);
  // Without its Greek face a font still has the micro sign (a u with a stem down) and ß.
  const auto plain = gfx::StrokeFont::Parse(gfx::BuiltInFonts()[GetParam()].face.glyphs);
  EXPECT_NE(plain->Find(U'µ'), nullptr);
  EXPECT_NE(plain->Find(U'ß'), nullptr);
  EXPECT_EQ(plain->Find(U'α'), nullptr);
  EXPECT_EQ(plain->Find(U'Ж'), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryFont, GreekLetters, testing::Range<std::size_t>(0, 4),
                         [](const auto& param) { return NameOf(param.param); });

// ---- Cyrillic ----

// The Russian alphabet's 66 letters and the Ukrainian, Belarusian and Macedonian ones the
// faces draw.
std::u32string AllCyrillicLetters() {
  std::u32string all;
  for (char32_t c = 0x410; c <= 0x44F; ++c) all += c;
  return all + U"ЁёЇїІіЄєҐґЎўЃѓЌќЈјЅѕ";
}

class CyrillicLetters : public testing::TestWithParam<std::size_t> {};

TEST_P(CyrillicLetters, AreDrawnAtTheFontsSizeAndNoTwoAlike) {
  const gfx::StrokeFont& font = Font(GetParam());
  const Bitmap h(font, U'H');
  std::vector<std::pair<char32_t, Bitmap>> seen;
  for (char32_t c : AllCyrillicLetters()) {
    ASSERT_NE(font.Find(c), nullptr) << Utf8(c);
    const Bitmap b(font, c);
    for (const auto& [other, bitmap] : seen) EXPECT_FALSE(b == bitmap) << Utf8(c) << " and " << Utf8(other);
    seen.emplace_back(c, b);
    if (c >= 0x410 && c <= 0x42F && c != U'Д' && c != U'Ц' && c != U'Щ' && c != U'Й') {
      EXPECT_NEAR(b.Bottom(), h.Bottom(), 8) << Utf8(c);
      EXPECT_NEAR(b.Top(), h.Top(), 8) << Utf8(c);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFont, CyrillicLetters, testing::Range<std::size_t>(0, 4),
                         [](const auto& param) { return NameOf(param.param); });

// One glyph of a Hershey file of the system's hershey-fonts-data, by its character.
std::optional<gfx::Glyph> HersheyGlyph(const std::string& file, char at) {
  std::ifstream in(std::string(TORVA_HERSHEY_DIR) + "/" + file);
  std::stringstream all;
  all << in.rdbuf();
  static std::map<std::string, gfx::StrokeFont> faces;
  if (!faces.count(file)) {
    auto parsed = gfx::StrokeFont::Parse(all.str());
    if (!parsed) return std::nullopt;
    faces.emplace(file, std::move(*parsed));
  }
  return *faces.at(file).Find(static_cast<char32_t>(at));
}

// Hershey drew the Cyrillic letters that look like Latin or Greek ones with the same
// strokes as those (in its complex roman and Greek faces): where the table puts such a
// letter, the face must have exactly that twin.
TEST(CyrillicTable, LettersAreTheirLatinAndGreekTwinsStrokeForStroke) {
  struct Twin {
    char32_t letter;
    const char* file;
    char at;
  } twins[] = {
      {U'А', "timesr.jhf", 'A'}, {U'В', "timesr.jhf", 'B'}, {U'Е', "timesr.jhf", 'E'}, {U'М', "timesr.jhf", 'M'},
      {U'Н', "timesr.jhf", 'H'}, {U'О', "timesr.jhf", 'O'}, {U'Р', "timesr.jhf", 'P'}, {U'С', "timesr.jhf", 'C'},
      {U'Т', "timesr.jhf", 'T'}, {U'Х', "timesr.jhf", 'X'}, {U'а', "timesr.jhf", 'a'}, {U'е', "timesr.jhf", 'e'},
      {U'о', "timesr.jhf", 'o'}, {U'р', "timesr.jhf", 'p'}, {U'с', "timesr.jhf", 'c'}, {U'х', "timesr.jhf", 'x'},
      {U'Г', "greekc.jhf", 'C'}, {U'П', "greekc.jhf", 'P'},
  };
  const auto& src = gfx::BuiltInFonts()[3];
  for (const auto& t : twins) {
    const auto place = gfx::CyrillicPlaceOf(t.letter);
    ASSERT_TRUE(place) << Utf8(t.letter);
    const std::string_view records = place->face == gfx::StrokeFont::Script::Cyrillic ? src.cyrillic.glyphs : src.cyrillicRest.glyphs;
    const auto face = gfx::StrokeFont::Parse(records);
    const auto twin = HersheyGlyph(t.file, t.at);
    ASSERT_TRUE(face && twin) << t.file;
    const gfx::Glyph* mine = face->Find(static_cast<char32_t>(place->at));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->strokes.size(), twin->strokes.size()) << Utf8(t.letter);
    bool same = mine->left == twin->left && mine->right == twin->right && mine->strokes.size() == twin->strokes.size();
    for (std::size_t i = 0; same && i < mine->strokes.size(); ++i) {
      same = mine->strokes[i].size() == twin->strokes[i].size();
      for (std::size_t k = 0; same && k < mine->strokes[i].size(); ++k)
        same = mine->strokes[i][k].x == twin->strokes[i][k].x && mine->strokes[i][k].y == twin->strokes[i][k].y;
    }
    EXPECT_TRUE(same) << Utf8(t.letter) << " is not " << t.file << " " << t.at;
  }
}

// What a letter's shape has, whatever its style: the counters it encloses (in its body, not
// in a flourish above it), whether it reaches below the line, whether something stands
// above its body (a breve, the ascender of б).
struct Shape {
  int counters = 0;
  bool descends = false, rises = false;
  friend bool operator==(const Shape&, const Shape&) = default;
};

// A picture of a letter at 4 times Unifont's size: the capitals from row kTop to kBase.
class Raster {
 public:
  static constexpr int kScale = 4, kW = 40 * kScale, kH = 16 * kScale;
  static constexpr int kTop = 4 * kScale, kBase = 14 * kScale;
  void Set(int x, int y) {
    if (x >= 0 && y >= 0 && x < kW && y < kH) px_[static_cast<std::size_t>(y * kW + x)] = true;
  }
  bool At(int x, int y) const { return px_[static_cast<std::size_t>(y * kW + x)]; }
  // bodyTop: where the letter's body begins (the capitals' or the small letters' top).
  Shape ShapeOf(int bodyTop) const {
    Shape s;
    int top = kH, bottom = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (At(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
    s.descends = bottom > kBase + (kBase - kTop) / 20;
    s.rises = top < bodyTop - (kBase - kTop) * 15 / 100;
    // Counters: background regions that do not reach the edge, of at least a Unifont
    // pixel, centred in the body.
    std::vector<int> seen(px_.size(), 0);
    for (int y0 = 0; y0 < kH; ++y0)
      for (int x0 = 0; x0 < kW; ++x0) {
        if (At(x0, y0) || seen[static_cast<std::size_t>(y0 * kW + x0)]) continue;
        std::vector<std::pair<int, int>> stack{{x0, y0}};
        seen[static_cast<std::size_t>(y0 * kW + x0)] = 1;
        bool edge = false;
        long area = 0, sumY = 0;
        while (!stack.empty()) {
          const auto [x, y] = stack.back();
          stack.pop_back();
          ++area;
          sumY += y;
          edge = edge || x == 0 || y == 0 || x == kW - 1 || y == kH - 1;
          for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int X = x + dx, Y = y + dy;
            if (X < 0 || Y < 0 || X >= kW || Y >= kH || At(X, Y) || seen[static_cast<std::size_t>(Y * kW + X)]) continue;
            seen[static_cast<std::size_t>(Y * kW + X)] = 1;
            stack.emplace_back(X, Y);
          }
        }
        if (!edge && area >= kScale * kScale && sumY / area >= bodyTop) ++s.counters;
      }
    return s;
  }

 private:
  std::vector<bool> px_ = std::vector<bool>(static_cast<std::size_t>(kW * kH), false);
};

// The glyph drawn with a pen of 3 pixels (the doubled lines of the complex face as one),
// its capitals as tall as Unifont's.
Raster RasterOf(const gfx::StrokeFont& font, const gfx::Glyph& g) {
  Raster r;
  const double k = static_cast<double>(Raster::kBase - Raster::kTop) / (font.Baseline() - font.CapTop());
  for (const auto& s : g.strokes)
    for (std::size_t i = 0; i < s.size(); ++i) {
      const auto& a = s[i == 0 ? 0 : i - 1];
      const auto& b = s[i];
      const double x0 = (a.x - g.left) * k + 16, y0 = Raster::kTop + (a.y - font.CapTop()) * k;
      const double x1 = (b.x - g.left) * k + 16, y1 = Raster::kTop + (b.y - font.CapTop()) * k;
      const int steps = 1 + static_cast<int>(2 * std::max(std::abs(x1 - x0), std::abs(y1 - y0)));
      for (int j = 0; j <= steps; ++j) {
        const int x = static_cast<int>(x0 + (x1 - x0) * j / steps), y = static_cast<int>(y0 + (y1 - y0) * j / steps);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) r.Set(x + dx, y + dy);
      }
    }
  return r;
}

Raster RasterOf(const gfx::BitmapGlyph& g) {
  Raster r;
  for (int y = 0; y < gfx::BitmapGlyph::kHeight; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.At(x, y))
        for (int dy = 0; dy < Raster::kScale; ++dy)
          for (int dx = 0; dx < Raster::kScale; ++dx) r.Set(16 + x * Raster::kScale + dx, y * Raster::kScale + dy);
  return r;
}

// Each letter the table places has the shape of the letter GNU Unifont draws for that code
// point: the same counters, a descender where it has one, something above its body where
// it has (what a letter put in another's place would most likely not have).
TEST(CyrillicTable, LettersHaveTheShapesOfUnifontsLetters) {
  const gfx::BitmapFont unifont(gfx::BitmapFont::kSystemPath);
  if (!unifont.Usable()) GTEST_SKIP() << gfx::BitmapFont::kSystemPath << " is missing (package unifont)";
  const gfx::StrokeFont& font = Font(3);
  // The small letters' top: of x in the face, of row 6 in Unifont.
  const int faceSmallTop =
      Raster::kTop + static_cast<int>((XTop(font) - font.CapTop()) * (Raster::kBase - Raster::kTop) / (font.Baseline() - font.CapTop()));
  const int unifontSmallTop = 6 * Raster::kScale;
  for (char32_t c = 0x410; c <= 0x44F; ++c) {
    const bool small = c >= 0x430;
    const auto bitmap = unifont.Find(c);
    ASSERT_TRUE(bitmap) << Utf8(c);
    const Shape mine = RasterOf(font, *font.Find(c)).ShapeOf(small ? faceSmallTop : Raster::kTop);
    const Shape theirs = RasterOf(*bitmap).ShapeOf(small ? unifontSmallTop : Raster::kTop);
    EXPECT_EQ(mine.counters, theirs.counters) << Utf8(c);
    EXPECT_EQ(mine.descends, theirs.descends) << Utf8(c);
    EXPECT_EQ(mine.rises, theirs.rises) << Utf8(c);
  }
}

}  // namespace
