// The texts drawn again at a presenter's grid: legible where the grid is coarse, as the
// picture has them where it is not, never over each other, and the grid brought up to
// date frame by frame exactly as if it were made again from scratch.
#include <gtest/gtest.h>

#include <random>

#include "console/charset.h"
#include "console/console.h"
#include "graphics/block_presenter.h"
#include "graphics/graphics.h"
#include "graphics/grid_picture.h"
#include "graphics/presenter.h"
#include "tests/support/headless_fixture.h"

namespace {

namespace gfx = graphics;

const std::string kPrompt = "Press <ESC> to exit or <ENTER> to continue";

class TextOverlay : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    gfx::ForgetInstalled();
    gfx::InstallDriver("EGAVGA");
    for (auto f : {"SANSSERIF", "TRIPLEX"}) gfx::InstallFont(f);
    Enter(gfx::kEgaVgaHigh);
  }
  void TearDown() override {
    gfx::Close();
    HeadlessTest::TearDown();
  }
  static void Enter(int mode) {
    int d = gfx::kDriverEgaVga, m = mode;
    gfx::Initialize(d, m);
    ASSERT_EQ(gfx::LastResult(), gfx::kOk);
  }
  // The celebration's two texts, as it writes them.
  static void Celebration(const std::string& word, const std::string& prompt, int colour = 14) {
    gfx::SetColor(colour);
    gfx::SetTextStyle(gfx::kTriplexFont, gfx::TextDirection::Horizontal, 6);
    gfx::SetTextJustify(gfx::HorizontalJustify::Centre, gfx::VerticalJustify::Centre);
    gfx::DrawText(gfx::MaxX() / 2, gfx::MaxY() / 2, word);
    gfx::SetTextStyle(gfx::kSansSerifFont, gfx::TextDirection::Horizontal, 2);
    gfx::SetTextJustify(gfx::HorizontalJustify::Centre, gfx::VerticalJustify::Bottom);
    gfx::DrawText(gfx::MaxX() / 2, gfx::MaxY() / 2 + 170, prompt);
  }
  static gfx::Scene Scene() { return {gfx::Picture(), gfx::Texts(), gfx::TextMask()}; }
};

// Capitals' height in grid pixels of a placed text.
double CapPx(const gfx::PlacedText& p) { return p.sy * 21; }

// At 80 x 25 quadrants the word is enlarged and the prompt is a line of the terminal's
// characters, so the word stands many times as tall, as it does on the picture.
TEST_F(TextOverlay, AtEightyByTwentyFiveQuadrantsTheWordIsEnlargedAndThePromptIsCharacters) {
  Celebration("CORRECT", kPrompt);
  gfx::GridPicture grid(160, 50, gfx::BlockPresenter::TextStyle());
  grid.Update(Scene());
  const auto& placed = grid.Overlay().Placed();
  ASSERT_EQ(placed.size(), 2u);
  const auto& word = placed[0];
  const auto& prompt = placed[1];
  EXPECT_EQ(word.lines.size(), 1u);
  EXPECT_FALSE(word.characters);
  ASSERT_TRUE(prompt.characters);
  ASSERT_EQ(prompt.lines.size(), 1u);
  EXPECT_EQ(prompt.lines[0].text, kPrompt);
  // A character cell is 2 x 2 quadrants: the line on a row of cells, a cell a character.
  EXPECT_EQ(static_cast<int>(prompt.lines[0].capTop) % 2, 0);
  EXPECT_EQ(static_cast<int>(prompt.lines[0].left) % 2, 0);
  EXPECT_EQ(prompt.lines[0].width, 2.0 * kPrompt.size());
  EXPECT_GE(CapPx(word), 12.0);
  EXPECT_GE(CapPx(word), 5 * (prompt.bottom - prompt.top)) << "the word clearly larger than the prompt";
  // The word above the prompt, apart, both inside the grid and clear of its edges.
  EXPECT_LT(word.bottom + 1, prompt.top);
  for (const auto* p : {&word, &prompt}) {
    EXPECT_GE(p->top, 1);
    EXPECT_LE(p->bottom, 48);
    EXPECT_GE(p->left, 1);
    EXPECT_LE(p->right, 159);
    for (const auto& l : p->lines) EXPECT_EQ(l.capTop, std::round(l.capTop)) << l.text;  // on whole pixels
  }
  // Centred across, as the picture has them.
  EXPECT_NEAR((word.left + word.right) / 2, 80, 1.5);
  EXPECT_NEAR((prompt.left + prompt.right) / 2, 80, 3);
  // No dot shows where the prompt's characters stand: with a dot everywhere else, its
  // cells are dark (the presenter writes the characters there).
  for (int y = 0; y < 480; y += 2)
    for (int x = 0; x < 640; x += 2)
      if (!gfx::TextMask()[static_cast<std::size_t>(y * 640 + x)]) gfx::PutPixel(x, y, 9);
  grid.Update(Scene());
  const auto& line = prompt.lines[0];
  for (int y = static_cast<int>(line.capTop); y < static_cast<int>(line.capTop + line.inkBottom); ++y)
    for (int x = static_cast<int>(line.left); x < static_cast<int>(line.left + line.width); ++x)
      ASSERT_EQ(grid.Pixels()[static_cast<std::size_t>(y * 160 + x)], 0) << x << "," << y;
  // Beside the line, the dots show.
  int beside = 0;
  const int row = static_cast<int>(line.capTop);
  for (int x = 0; x < static_cast<int>(line.left) - 2; ++x) beside += grid.Pixels()[static_cast<std::size_t>(row * 160 + x)] == 9;
  EXPECT_GT(beside, static_cast<int>(line.left) / 2 - 2);
}

// Each block method writes the prompt in the terminal's characters, in its set, on a row
// below the word, which spans several rows; a set without block characters gets nothing
// outside it.
TEST_F(TextOverlay, BlockPresentersWriteThePromptInTheTerminalsCharacters) {
  Celebration("CORRECT", "Dr\x81" "cke <ESC>");
  const auto latin1 = console::Charset::Named("ISO-8859-1");
  const auto ascii = console::Charset::Named("ANSI_X3.4-1968");
  struct Case {
    gfx::Method method;
    const console::Charset* charset;
    char32_t uUmlaut;
  };
  for (const Case& c : {Case{gfx::Method::Quadrants, nullptr, U'\u00FC'}, Case{gfx::Method::HalfBlocks, nullptr, U'\u00FC'},
                        Case{gfx::Method::Cells, latin1.get(), 0xFC}, Case{gfx::Method::Cells, ascii.get(), U'u'}}) {
    gfx::BlockPresenter p({.cols = 80, .rows = 25, .charset = c.charset}, c.method);
    std::string out;
    p.Begin(Scene(), out);
    const std::u32string want = std::u32string(U"Dr") + c.uUmlaut + U"cke <ESC>";
    int promptRow = 0;
    for (int row = 1; row <= 25 && promptRow == 0; ++row) {
      std::u32string text;
      for (int col = 1; col <= 80; ++col) text += p.CellAt(col, row).glyph;
      if (text.find(want) != std::u32string::npos) promptRow = row;
    }
    ASSERT_NE(promptRow, 0) << static_cast<int>(c.method);
    // The word: lit cells on rows above the prompt, five rows of them or more.
    int wordRows = 0;
    for (int row = 1; row < promptRow; ++row) {
      bool lit = false;
      for (int col = 1; col <= 80; ++col) lit = lit || p.CellAt(col, row).glyph != U' ' || p.CellAt(col, row).bg == 14;
      wordRows += lit;
    }
    EXPECT_GE(wordRows, 5) << static_cast<int>(c.method);
    if (c.charset) {
      for (unsigned char b : out) ASSERT_TRUE(b < 0x80 || (c.charset == latin1.get() && b >= 0xA0)) << int(b);
    }
  }
}

// The row of cells holding a text, as the presenter shows it (a right half as nothing).
struct ShownRow {
  int row = 0;
  std::u32string glyphs;  // every cell
  std::string text;       // what the terminal shows
};
ShownRow FindRow(const gfx::BlockPresenter& p, const std::string& part) {
  for (int row = 1; row <= 25; ++row) {
    ShownRow r{row, {}, {}};
    for (int col = 1; col <= 80; ++col) {
      r.glyphs += p.CellAt(col, row).glyph;
      r.text += p.TextOf(p.CellAt(col, row).glyph);
    }
    if (r.text.find(part) != std::string::npos) return r;
  }
  return {};
}

// The texts in any script, written as terminal text: a wide character in two cells, a
// letter with its marks in one, controls never sent; outside UTF-8 a stand-in in each cell.
TEST_F(TextOverlay, BlockPresentersWriteTextsInAnyScriptCellByCell) {
  const auto latin1 = console::Charset::Named("ISO-8859-1");
  {
    Celebration("正解", "続ける\x1b]0;title\x07 ENTER");
    gfx::BlockPresenter p({.cols = 80, .rows = 25}, gfx::Method::Quadrants);
    std::string out;
    p.Begin(Scene(), out);
    const ShownRow prompt = FindRow(p, "続ける]0;title ENTER");
    ASSERT_NE(prompt.row, 0) << out;
    const std::size_t at = prompt.glyphs.find(U'続');
    ASSERT_NE(at, std::u32string::npos);
    EXPECT_EQ(prompt.glyphs.substr(at, 7), (std::u32string{U'続', gfx::BlockPresenter::kRightHalf, U'け',
                                                           gfx::BlockPresenter::kRightHalf, U'る',
                                                           gfx::BlockPresenter::kRightHalf, U']'}));
    // The control characters are not sent: what follows them is shown as text.
    EXPECT_EQ(out.find("\x1b]"), std::string::npos);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    // The word is drawn in bitmaps over several rows above the prompt.
    int wordRows = 0;
    for (int row = 1; row < prompt.row; ++row) {
      bool lit = false;
      for (int col = 1; col <= 80; ++col) lit = lit || p.CellAt(col, row).glyph != U' ';
      wordRows += lit;
    }
    EXPECT_GE(wordRows, 4);
    // Outside UTF-8: a stand-in in each cell of a wide character, only the set's bytes.
    gfx::BlockPresenter narrow({.cols = 80, .rows = 25, .charset = latin1.get()}, gfx::Method::Cells);
    out.clear();
    narrow.Begin(Scene(), out);
    EXPECT_NE(FindRow(narrow, "??????]0;title ENTER").row, 0) << out;
    for (unsigned char b : out) ASSERT_TRUE(b < 0x80 || b >= 0xA0) << int(b);
  }
}

// A word the picture cannot draw whole (an emoji) is terminal text too; a letter with a
// mark typed apart stays one cell, a mark alone sits on a dotted circle.
TEST_F(TextOverlay, BlockPresentersWriteWhatThePictureCannotDrawAsCharacters) {
  {
    Celebration("Bravo 😀", "\u0301x Cafe\u0301");
    gfx::BlockPresenter p({.cols = 80, .rows = 25}, gfx::Method::HalfBlocks);
    std::string out;
    p.Begin(Scene(), out);
    EXPECT_NE(FindRow(p, "Bravo 😀").row, 0) << "the word as terminal text";
    const ShownRow prompt = FindRow(p, "\u25CC\u0301x Cafe\u0301");
    ASSERT_NE(prompt.row, 0) << out;
    // The mark on its circle, x, the blank, "Caf" and the accented e in four cells.
    const std::size_t x = prompt.glyphs.find(U'x');
    ASSERT_NE(x, std::u32string::npos);
    EXPECT_EQ(prompt.glyphs[x + 1], U' ');
    EXPECT_EQ(prompt.glyphs.substr(x + 2, 3), U"Caf");
    EXPECT_EQ(prompt.glyphs[x + 6], U' ');
  }
}

TEST_F(TextOverlay, WhereTheGridIsThePictureTheTextsAreTheirOwnPixels) {
  for (int i = 0; i < 2000; ++i) gfx::PutPixel((i * 37) % 640, (i * 91) % 480, 1 + i % 14);
  Celebration("CORRECT", kPrompt, 12);
  gfx::GridPicture grid(640, 480, {});
  grid.Update(Scene());
  for (const auto& p : grid.Overlay().Placed()) EXPECT_TRUE(p.original);
  EXPECT_TRUE(grid.Pixels() == gfx::Picture().Pixels());
}

// At a terminal's pixels (sixel, kitty) the largest text flashes in every colour, the
// dark ones too; the smaller ones keep one steady light colour, legible in every frame.
TEST_F(TextOverlay, AtTheTerminalsPixelsThePromptStaysWhiteWhateverTheWordsColour) {
  gfx::GridPicture grid(533, 400, gfx::PixelTextStyle());
  for (const int colour : {1, 8, 14, 4}) {
    Celebration("CORRECT", kPrompt, colour);
    grid.Update(Scene());
    const auto& placed = grid.Overlay().Placed();
    ASSERT_EQ(placed.size(), 2u);
    auto count = [&](const gfx::PlacedText& p, int c) {
      int n = 0;
      for (int y = std::max(0, static_cast<int>(p.top)); y <= std::min(399, static_cast<int>(p.bottom)); ++y)
        for (int x = std::max(0, static_cast<int>(p.left)); x <= std::min(532, static_cast<int>(p.right)); ++x)
          n += grid.Pixels()[static_cast<std::size_t>(y) * 533 + x] == c;
      return n;
    };
    EXPECT_GT(count(placed[0], colour), 500) << colour;
    EXPECT_EQ(count(placed[0], 15), 0) << colour;
    EXPECT_GT(count(placed[1], 15), 300) << colour;
    EXPECT_EQ(count(placed[1], colour), 0) << colour;
  }
}

TEST_F(TextOverlay, ALargerGridDrawsThickerStrokesNotBlocksOfPixels) {
  Celebration("CORRECT", kPrompt);
  gfx::GridPicture twice(1280, 960, {});
  twice.Update(Scene());
  // Every lit picture pixel of a text has its 2 x 2 place at the grid lit, give or take
  // a pixel where a slanted line steps elsewhere; and the strokes are two pixels wide.
  int lit = 0, missing = 0;
  auto at = [&](int x, int y) { return twice.Pixels()[static_cast<std::size_t>(y * 1280 + x)] == 14; };
  for (int y = 1; y < 479; ++y)
    for (int x = 1; x < 639; ++x)
      if (gfx::TextMask()[static_cast<std::size_t>(y * 640 + x)]) {
        ++lit;
        bool near = false;
        for (int dy = -1; dy <= 2; ++dy)
          for (int dx = -1; dx <= 2; ++dx) near = near || at(2 * x + dx, 2 * y + dy);
        missing += !near;
      }
  EXPECT_GT(lit, 3000);
  EXPECT_EQ(missing, 0);
  // The prompt's vertical strokes: two pixels across wherever one is lit.
  int single = 0, strokes = 0;
  for (int y = 790; y < 815; ++y)
    for (int x = 1; x < 1278; ++x)
      if (at(x, y) && !at(x - 1, y)) {
        ++strokes;
        single += !at(x + 1, y);
      }
  EXPECT_GT(strokes, 50);
  EXPECT_EQ(single, 0);
}

TEST_F(TextOverlay, OnTwoHundredLinesThePromptStaysBelowThePicture) {
  Enter(gfx::kEgaVgaLow);
  Celebration("CORRECT", kPrompt);
  gfx::GridPicture grid(160, 50, gfx::BlockPresenter::TextStyle());
  grid.Update(Scene());
  ASSERT_EQ(grid.Overlay().Placed().size(), 2u);
  EXPECT_TRUE(grid.Overlay().Placed()[1].lines.empty());  // unseen, as on the picture
  EXPECT_FALSE(grid.Overlay().Placed()[0].lines.empty());
}

struct LongCase {
  const char* what;
  int cols, rows;
  std::string prompt;
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.what; }

class LongTexts : public TextOverlay, public testing::WithParamInterface<LongCase> {};

TEST_P(LongTexts, StayOnTheGridWhateverTheyAre) {
  const LongCase& c = GetParam();
  Celebration("RICHTIG", c.prompt);
  const int w = 2 * c.cols, h = 2 * c.rows;
  gfx::GridPicture grid(w, h, gfx::BlockPresenter::TextStyle());
  grid.Update(Scene());
  int lit = 0;
  for (auto p : grid.Pixels()) lit += p == 14;
  EXPECT_GT(lit, 100);
  const auto& placed = grid.Overlay().Placed();
  ASSERT_EQ(placed.size(), 2u);
  if (!placed[1].original) {
    // Enlarged: every line within the grid, and the two texts apart.
    for (const auto& p : placed) {
      EXPECT_GE(p.top, 0);
      EXPECT_LT(p.bottom, h);
      EXPECT_GE(p.left, 0);
      EXPECT_LE(p.right, w);
    }
    EXPECT_LT(placed[0].bottom, placed[1].top);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, LongTexts,
    testing::Values(LongCase{"german", 80, 25, "Dr\x81" "cke <ESC> zum Beenden, <ENTER> weiter \x84\x94\x81\xE1"},
                    LongCase{"longest_at_80x25", 80, 25, std::string(51, 'W') + " " + std::string(203, 'i')},
                    LongCase{"words_at_80x25", 80, 25, [] {
                               std::string s;
                               while (s.size() < 250) s += "continue ";
                               return s;
                             }()},
                    LongCase{"one_long_word_on_a_wide_terminal", 200, 60, std::string(255, 'm')},
                    LongCase{"tiny_terminal", 20, 6, kPrompt},
                    LongCase{"large_terminal", 300, 100, kPrompt}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(TextOverlay, FrameByFrameTheGridIsWhatItWouldBeMadeAfresh) {
  // Dots come and go and the texts change colour; after every frame the grid kept up
  // to date equals one made from the picture as it is.
  std::mt19937 rng(5);
  gfx::GridPicture kept(160, 50, gfx::BlockPresenter::TextStyle());
  for (int frame = 0; frame < 40; ++frame) {
    for (int i = 0; i < 30; ++i) {
      const int x = static_cast<int>(rng() % 639), y = static_cast<int>(rng() % 479);
      gfx::PutPixel(x, y, gfx::GetPixel(x, y) ? 0 : static_cast<int>(rng() % 15));
    }
    Celebration("CORRECT", kPrompt, 1 + frame % 15);
    kept.Update(Scene());
    gfx::GridPicture fresh(160, 50, gfx::BlockPresenter::TextStyle());
    fresh.Update(Scene());
    // The prompt keeps a colour two frames in a block grid (fewer bytes): compare it
    // only where the colours agree.
    int differ = 0;
    for (std::size_t i = 0; i < kept.Pixels().size(); ++i)
      differ += kept.Pixels()[i] != fresh.Pixels()[i] && fresh.Pixels()[i] == 0;
    ASSERT_EQ(differ, 0) << "frame " << frame;
  }
}

}  // namespace
