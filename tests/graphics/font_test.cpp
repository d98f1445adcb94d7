// The stroked fonts built into the program and how text is laid out with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "graphics/builtin.h"
#include "graphics/graphics.h"
#include "graphics/stroke_font.h"
#include "tests/support/headless_fixture.h"

namespace {

namespace gfx = graphics;
using gfx::HorizontalJustify;
using gfx::StrokeFont;
using gfx::TextDirection;
using gfx::VerticalJustify;

// Every built-in face must parse without an error and keep its metrics in order: the cap top above
// the baseline, which is a smaller y, and the bottom below the baseline, leaving room for
// descenders.
TEST(BuiltInFonts, AllFourParseWithEveryPrintableCharacter) {
  for (const auto& src : gfx::BuiltInFonts()) {
    std::string error;
    auto font = StrokeFont::Parse(src.face.glyphs, &error);
    ASSERT_TRUE(font) << src.name << ": " << error;
    EXPECT_EQ(font->GlyphCount(), 96) << src.name;  // 32..127
    EXPECT_LT(font->CapTop(), font->Baseline()) << src.name;
    EXPECT_GT(font->Bottom(), font->Baseline()) << src.name;  // descenders below the line
    // The loop runs from '!' (33) to '~' (126), so neither the space nor DEL is looked up here.
    for (char32_t c = 33; c < 127; ++c) EXPECT_NE(font->Find(c), nullptr) << src.name << static_cast<int>(c);
  }
}

// A broken text must both make Parse return nothing and leave a message in error. The cases with a
// bad header put that one record in front of a whole good face, so the failure can only come from
// that record.
TEST(StrokeFontParse, RejectsBrokenRecords) {
  const std::string good = std::string(gfx::BuiltInFonts()[3].face.glyphs);
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"too few glyphs", good.substr(0, good.find('\n', 2000))},
      {"count larger than the record", "12345 99JZ\n" + good},
      {"count not a number", "12345 x1JZ\n" + good},
      {"edges reversed", "12345  1ZJ\n" + good},
      {"control byte in a coordinate", "12345  2JZ\x01R\n" + good},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(StrokeFont::Parse(c.text, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

// Coordinates are letters counted from 'R', so 'F' is -6 and 'W' is 5. A record's first pair gives
// its left and right edges, and the glyph's advance is the right edge minus the left edge; the
// pair that starts with a space lifts the pen.
TEST(StrokeFontParse, PenUpSplitsStrokesAndEdgesGiveTheAdvance) {
  // A blank, then '!' drawn as two strokes, then 94 one-point glyphs for the rest.
  std::string text = "    1  1JZ\n    2  5MWRFRT RRYRZ\n";
  // The 94 one-point fillers, with the blank and '!', make the 96 records a face needs for codes
  // 32 to 127.
  for (int i = 0; i < 94; ++i) text += "    3  2KYRR\n";
  // H needs a height: replace its record.
  const std::size_t hLine = 'H' - 32;
  std::vector<std::string> lines;
  // The text ends with a newline, so splitting it leaves no empty piece after the last record.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  // H's two points lie at 'I' (-9) and '[' (9), and these become the face's cap top and baseline,
  // as checked below.
  lines[hLine] = "    4  3KYRIR[";
  std::string joined;
  for (const auto& l : lines) joined += l + "\n";
  auto font = StrokeFont::Parse(joined);
  ASSERT_TRUE(font);
  const gfx::Glyph* bang = font->Find(U'!');
  ASSERT_NE(bang, nullptr);
  ASSERT_EQ(bang->strokes.size(), 2u);
  EXPECT_EQ(bang->strokes[0].size(), 2u);
  // The first point of the first stroke is "RF": x is 0 and y is 'F' - 'R' = -6.
  EXPECT_EQ(bang->strokes[0][0].y, 'F' - 'R');
  // '!' spans 'M' to 'W' (10) and the blank spans 'J' to 'Z' (16), so the text advances 26.
  EXPECT_EQ(font->Advance("! "), ('W' - 'M') + ('Z' - 'J'));
  EXPECT_EQ(font->CapTop(), 'I' - 'R');
  EXPECT_EQ(font->Baseline(), '[' - 'R');
}

// Beyond ASCII the face answers only for letters and signs. 'é' gets a glyph of its own, not the
// plain 'e's.
TEST(StrokeFontFind, OnlyLettersAndSignsBeyondAsciiHaveGlyphs) {
  auto font = StrokeFont::Parse(gfx::BuiltInFonts()[3].face.glyphs);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->Find(U'\u2588'), nullptr);  // a block character has no glyph
  EXPECT_EQ(font->Find(U'\u2554'), nullptr);  // nor has box drawing
  EXPECT_EQ(font->Find(U'\a'), nullptr);
  EXPECT_NE(font->Find(U'é'), nullptr);
  EXPECT_NE(font->Find(U'é'), font->Find(U'e'));
}

// The drawn pixels' bounding box of one text on a cleared 640 x 480 screen.
struct Box {
  // Starting at the extremes lets the first drawn pixel set all four edges.
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  // With no pixel drawn, x0 stays above x1.
  bool Empty() const { return x0 > x1; }
};

// Each test draws on a 640 x 480 screen: the VGA driver and all four fonts are installed, then
// Initialize with detection must succeed before any drawing.
class TextLayout : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    gfx::InstallDriver("EGAVGA");
    for (auto f : {"GOTHIC", "SANSSERIF", "SMALL", "TRIPLEX"}) gfx::InstallFont(f);
    int d = gfx::kDetect, m = 0;
    gfx::Initialize(d, m);
    ASSERT_EQ(gfx::LastResult(), gfx::kOk);
  }
  void TearDown() override {
    gfx::Close();
    HeadlessTest::TearDown();
  }
  static Box Draw(int font, int size, HorizontalJustify h, VerticalJustify v, int x, int y, std::string_view text,
                  TextDirection dir = TextDirection::Horizontal) {
    // Setting the current mode again clears the screen, so each box holds only this call's text.
    gfx::SetMode(gfx::GetMode());
    gfx::SetTextStyle(font, dir, size);
    gfx::SetTextJustify(h, v);
    gfx::SetColor(15);
    gfx::DrawText(x, y, text);
    Box b;
    // Every pixel of the screen is read back, and any nonzero colour counts as drawn.
    for (int yy = 0; yy <= gfx::MaxY(); ++yy)
      for (int xx = 0; xx <= gfx::MaxX(); ++xx)
        if (gfx::GetPixel(xx, yy)) {
          b.x0 = std::min(b.x0, xx);
          b.x1 = std::max(b.x1, xx);
          b.y0 = std::min(b.y0, yy);
          b.y1 = std::max(b.y1, yy);
        }
    return b;
  }
};

// Triplex 'H' must grow strictly taller with each size from 1 to 10. The size-6 word must also be
// at least three times as tall as the size-2 prompt.
TEST_F(TextLayout, SizesGrowInStepsAndTheLargeWordDwarfsThePrompt) {
  int last = 0;
  for (int size = 1; size <= 10; ++size) {
    gfx::SetTextStyle(gfx::kTriplexFont, TextDirection::Horizontal, size);
    EXPECT_GT(gfx::TextHeight("H"), last) << size;
    last = gfx::TextHeight("H");
  }
  gfx::SetTextStyle(gfx::kTriplexFont, TextDirection::Horizontal, 6);
  const int large = gfx::TextHeight("CORRECT");
  gfx::SetTextStyle(gfx::kSansSerifFont, TextDirection::Horizontal, 2);
  const int small = gfx::TextHeight("Press");
  EXPECT_GE(large, 3 * small);
  // Sizes outside 1..10 are taken as the nearest size.
  gfx::SetTextStyle(gfx::kTriplexFont, TextDirection::Horizontal, 99);
  const int s99 = gfx::TextHeight("H");
  gfx::SetTextStyle(gfx::kTriplexFont, TextDirection::Horizontal, 10);
  EXPECT_EQ(s99, gfx::TextHeight("H"));
}

TEST_F(TextLayout, TheCelebrationTextsFitWhereTheyArePlaced) {
  // The default settings' texts on 640 x 480: the word centred at (319, 239), the prompt
  // centred with its bottom at y = 409.
  const Box word = Draw(gfx::kTriplexFont, 6, HorizontalJustify::Centre, VerticalJustify::Centre, 319, 239, "CORRECT");
  // The word keeps 20 pixels clear of both side edges, and its centre stays within 4 pixels of the
  // point.
  EXPECT_GE(word.x0, 20);
  EXPECT_LE(word.x1, 619);
  EXPECT_NEAR((word.x0 + word.x1) / 2, 319, 4);
  EXPECT_NEAR((word.y0 + word.y1) / 2, 239, 4);
  EXPECT_GE(word.y1 - word.y0, 70);
  // Bottom justification puts the prompt's lowest pixel on y 409 or at most 9 pixels above it. The
  // prompt's top must also lie below the word's lowest pixel.
  const Box prompt = Draw(gfx::kSansSerifFont, 2, HorizontalJustify::Centre, VerticalJustify::Bottom, 319, 409,
                          "Press <ESC> to exit or <ENTER> to continue");
  EXPECT_GE(prompt.x0, 0);
  EXPECT_LE(prompt.x1, 639);
  EXPECT_LE(prompt.y1, 409);
  EXPECT_GE(prompt.y1, 400);
  EXPECT_GT(prompt.y0, word.y1);
}

// Text counts as lying on a side only if it reaches more than 2 pixels past the point. For
// example, Left with Top must put text only to the right of the point and below it.
TEST_F(TextLayout, JustificationPutsTheTextAroundItsPoint) {
  const int x = 320, y = 240;
  struct Case {
    HorizontalJustify h;
    VerticalJustify v;
    bool leftOf, rightOf, above, below;  // which sides of the point hold text
  } cases[] = {
      {HorizontalJustify::Left, VerticalJustify::Top, false, true, false, true},
      {HorizontalJustify::Right, VerticalJustify::Bottom, true, false, true, false},
      {HorizontalJustify::Centre, VerticalJustify::Centre, true, true, true, true},
      {HorizontalJustify::Left, VerticalJustify::Bottom, false, true, true, false},
      {HorizontalJustify::Right, VerticalJustify::Top, true, false, false, true},
  };
  for (const auto& c : cases) {
    const Box b = Draw(gfx::kSansSerifFont, 4, c.h, c.v, x, y, "HHH");
    ASSERT_FALSE(b.Empty());
    EXPECT_EQ(b.x0 < x - 2, c.leftOf) << int(c.h) << int(c.v);
    EXPECT_EQ(b.x1 > x + 2, c.rightOf) << int(c.h) << int(c.v);
    EXPECT_EQ(b.y0 < y - 2, c.above) << int(c.h) << int(c.v);
    EXPECT_EQ(b.y1 > y + 2, c.below) << int(c.h) << int(c.v);
  }
}

// Left-Top vertical text from (100, 400) must end at or above y 400 and start at or right of x
// 100. Its height and width must also match the horizontal text's width and height within 2
// pixels.
TEST_F(TextLayout, VerticalTextReadsUpwards) {
  const Box h = Draw(gfx::kSansSerifFont, 4, HorizontalJustify::Left, VerticalJustify::Top, 100, 400, "HHHH");
  const Box v = Draw(gfx::kSansSerifFont, 4, HorizontalJustify::Left, VerticalJustify::Top, 100, 400, "HHHH",
                     TextDirection::Vertical);
  // The same extents, turned: it runs up from the point and lies to its right.
  EXPECT_NEAR(v.y1 - v.y0, h.x1 - h.x0, 2);
  EXPECT_NEAR(v.x1 - v.x0, h.y1 - h.y0, 2);
  EXPECT_LE(v.y1, 400);
  EXPECT_GE(v.x0, 100);
}

// 255 'W's at size 10 are far wider than 640 pixels, so clipping must leave pixels on both the
// first and the last column.
TEST_F(TextLayout, TextOffTheScreenIsClippedAndEmptyTextDrawsNothing) {
  EXPECT_TRUE(Draw(gfx::kTriplexFont, 6, HorizontalJustify::Centre, VerticalJustify::Centre, 319, 239, "").Empty());
  const Box b = Draw(gfx::kTriplexFont, 10, HorizontalJustify::Centre, VerticalJustify::Centre, 319, 239,
                     std::string(255, 'W'));
  EXPECT_EQ(b.x0, 0);
  EXPECT_EQ(b.x1, 639);
}

}  // namespace
