// The national letters of code page 437 in every stroked font: each is drawn, differs
// from the plain letter it is built on, keeps that letter whole, and carries its mark
// where a reader looks for it (accents above, the cedilla below). And its Greek letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/builtin.h"
#include "graphics/national_letters.h"
#include "graphics/stroke_font.h"

namespace {

namespace gfx = console::graphics;

enum class Zone { Above, Below, Anywhere };

struct Letter {
  std::uint8_t ch;
  const char* name;
  Zone mark;
};

const Letter kLetters[] = {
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

// A glyph drawn large on a bitmap, its left edge at x = 40 and its baseline at y = 200.
class Bitmap {
 public:
  static constexpr int kW = 400, kH = 300;
  Bitmap(const gfx::StrokeFont& font, std::uint8_t ch, bool withoutDot = false) : px_(kW * kH, false) {
    Draw(font, ch, withoutDot);
  }
  bool operator==(const Bitmap& o) const { return px_ == o.px_; }

 private:
  void Draw(const gfx::StrokeFont& font, std::uint8_t ch, bool withoutDot) {
    const gfx::Glyph* g = font.Find(ch);
    if (!g) return;
    const double scale = 6.0;
    for (const auto& s : g->strokes) {
      // The dot of a plain i is not part of what a dotless letter keeps.
      bool above = true;
      for (const auto& p : s) above = above && p.y < XTop(font) - 0.5f;
      if (withoutDot && above) continue;
      for (std::size_t i = 0; i < s.size(); ++i) {
        const auto& a = s[i == 0 ? 0 : i - 1];
        const auto& b = s[i];
        Line(40 + (a.x - g->left) * scale, 200 + (a.y - font.Baseline()) * scale, 40 + (b.x - g->left) * scale,
             200 + (b.y - font.Baseline()) * scale);
      }
    }
  }

 public:
  static float XTop(const gfx::StrokeFont& font) {
    float top = 1e9f;
    for (const auto& s : font.Find('x')->strokes)
      for (const auto& p : s) top = std::min(top, p.y);
    return top;
  }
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
  // Lit pixels of this one that are dark in other, above / below a row.
  int ExtraAbove(const Bitmap& other, int row) const { return Extra(other, 0, row); }
  int ExtraBelow(const Bitmap& other, int row) const { return Extra(other, row + 1, kH); }
  // Lit pixels of other that are dark here, allowing a pixel's slack.
  int Missing(const Bitmap& other) const {
    int n = 0;
    for (int y = 1; y < kH - 1; ++y)
      for (int x = 1; x < kW - 1; ++x)
        if (other.At(x, y) && !Near(x, y)) ++n;
    return n;
  }

 private:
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
  int Extra(const Bitmap& other, int y0, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < kW; ++x)
        if (At(x, y) && !other.At(x, y)) ++n;
    return n;
  }
  std::vector<bool> px_;
};

struct Case {
  std::size_t font;  // index into the built-in fonts
  Letter letter;
};

void PrintTo(const Case& c, std::ostream* os) { *os << gfx::BuiltInFonts()[c.font].name << " " << c.letter.name; }

class NationalLetter : public testing::TestWithParam<Case> {};

TEST_P(NationalLetter, IsItsPlainTwinWithItsMark) {
  const Case& c = GetParam();
  const auto& src = gfx::BuiltInFonts()[c.font];
  const auto font = gfx::StrokeFont::Parse(src.glyphs, nullptr, src.greekGlyphs);
  ASSERT_TRUE(font);
  const char twin = gfx::PlainTwin(c.letter.ch);
  ASSERT_NE(twin, 0);
  ASSERT_NE(font->Find(c.letter.ch), nullptr);
  EXPECT_GT(font->Find(c.letter.ch)->right, font->Find(c.letter.ch)->left);  // it takes room in a line

  const Bitmap letter(*font, c.letter.ch);
  const Bitmap plain(*font, static_cast<std::uint8_t>(twin), /*withoutDot=*/twin == 'i');
  ASSERT_GT(plain.Count(), 0);
  // Differs from the plain letter by a clear amount, not by a stray pixel.
  int differ = 0;
  for (int y = 0; y < Bitmap::kH; ++y)
    for (int x = 0; x < Bitmap::kW; ++x) differ += letter.At(x, y) != plain.At(x, y);
  EXPECT_GE(differ, 20);
  switch (c.letter.mark) {
    case Zone::Above:
      EXPECT_EQ(letter.Missing(plain), 0);                    // the letter is all there
      EXPECT_GE(letter.ExtraAbove(plain, plain.Top() - 3), 12);  // and a mark sits over it
      EXPECT_EQ(letter.ExtraBelow(plain, plain.Top()), 0);       // nothing else changed
      break;
    case Zone::Below:
      EXPECT_EQ(letter.Missing(plain), 0);
      EXPECT_GE(letter.ExtraBelow(plain, plain.Bottom() + 2), 12);
      EXPECT_EQ(letter.ExtraAbove(plain, plain.Bottom() - 1), 0);
      break;
    case Zone::Anywhere: break;
  }
}

// The Greek letters come from the Greek face that goes with each font.
class GreekLetters : public testing::TestWithParam<std::size_t> {};

TEST_P(GreekLetters, AreDrawnAtTheFontsSizeAndNoTwoAlike) {
  const auto& src = gfx::BuiltInFonts()[GetParam()];
  const auto font = gfx::StrokeFont::Parse(src.glyphs, nullptr, src.greekGlyphs);
  ASSERT_TRUE(font);
  const std::uint8_t capitals[] = {226, 228, 232, 233, 234};  // Gamma Sigma Phi Theta Omega
  const std::uint8_t letters[] = {224, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 237, 238};
  const Bitmap h(*font, 'H');
  std::vector<Bitmap> seen;
  for (std::uint8_t ch : letters) {
    ASSERT_NE(font->Find(ch), nullptr) << int(ch);
    const Bitmap b(*font, ch);
    EXPECT_GT(b.Count(), 30) << int(ch);
    for (const Bitmap& other : seen) EXPECT_FALSE(b == other) << int(ch);
    seen.push_back(b);
    if (std::find(std::begin(capitals), std::end(capitals), ch) != std::end(capitals)) {
      // A capital stands on the line as tall as H (Phi reaches a little further).
      EXPECT_NEAR(b.Bottom(), h.Bottom(), 8) << int(ch);
      EXPECT_NEAR(b.Top(), h.Top(), 14) << int(ch);
    }
  }
  // Without its Greek face a font still has mu (a u with a stem down) and sharp s.
  const auto plain = gfx::StrokeFont::Parse(src.glyphs);
  EXPECT_NE(plain->Find(230), nullptr);
  EXPECT_NE(plain->Find(225), nullptr);
  EXPECT_EQ(plain->Find(224), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryFont, GreekLetters, testing::Range<std::size_t>(0, 4),
                         [](const auto& param) { return std::string(gfx::BuiltInFonts()[param.param].name); });

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (std::size_t f = 0; f < gfx::BuiltInFonts().size(); ++f)
    for (const Letter& l : kLetters) cases.push_back({f, l});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryFont, NationalLetter, testing::ValuesIn(AllCases()), [](const auto& param) {
  std::string font(gfx::BuiltInFonts()[param.param.font].name);
  return font + "_" + param.param.letter.name;
});

}  // namespace
