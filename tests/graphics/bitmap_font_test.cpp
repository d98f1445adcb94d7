// The bitmap font read from the system for the scripts the stroked faces lack: looking
// glyphs up in the system's file, and what a missing or damaged file gives (no glyphs,
// never a crash or a read outside it).
#include <gtest/gtest.h>

#include <string>

#include "graphics/bitmap_font.h"
#include "graphics/builtin.h"
#include "graphics/lettering.h"
#include "graphics/stroke_font.h"
#include "tests/support/headless_fixture.h"

namespace {

namespace gfx = graphics;
using gfx::BitmapFont;
using gfx::BitmapGlyph;

int Lit(const BitmapGlyph& g) {
  int n = 0;
  for (int y = 0; y < BitmapGlyph::kHeight; ++y)
    for (int x = 0; x < g.width; ++x) n += g.At(x, y);
  return n;
}

TEST(SystemBitmapFont, HasNarrowLatinWideJapaneseAndNothingForWhatItLacks) {
  const BitmapFont font(BitmapFont::kSystemPath);
  ASSERT_TRUE(font.Usable()) << "the package unifont is needed (scripts/install-deps.sh)";

  const auto a = font.Find(U'A');
  ASSERT_TRUE(a);
  EXPECT_EQ(a->width, 8);
  // 0041:0000000018242442427E424242420000 - the apex on row 4, the bar on row 9.
  EXPECT_EQ(a->rows[4], 0x1800);
  EXPECT_EQ(a->rows[9], 0x7E00);
  EXPECT_EQ(a->rows[15], 0);
  EXPECT_TRUE(a->At(3, 4));
  EXPECT_FALSE(a->At(8, 9));  // outside a narrow glyph

  const auto day = font.Find(U'日');
  ASSERT_TRUE(day);
  EXPECT_EQ(day->width, 16);
  EXPECT_EQ(day->rows[1], 0x1FF0);
  EXPECT_GT(Lit(*day), 40);

  // The first and the last line of the file are found like the others.
  EXPECT_TRUE(font.Find(char32_t{0}));
  EXPECT_TRUE(font.Find(char32_t{0xFFFD}));
  // The font has no private-use glyphs and nothing past the first plane.
  EXPECT_FALSE(font.Find(char32_t{0xE000}));
  EXPECT_FALSE(font.Find(char32_t{0x1F600}));
  EXPECT_FALSE(font.Find(char32_t{0x10FFFF}));

  // A letter with a combining mark: the letter's pixels and the mark's above them.
  const auto plain = font.Find(U'x');
  const auto withMark = font.Find(std::u32string(U"x\u0301"));
  ASSERT_TRUE(plain && withMark);
  EXPECT_GT(Lit(*withMark), Lit(*plain));
  for (int y = 0; y < BitmapGlyph::kHeight; ++y)
    for (int x = 0; x < 8; ++x)
      if (plain->At(x, y)) {
        EXPECT_TRUE(withMark->At(x, y)) << x << "," << y;
      }
  // Not a mark after the letter: no one glyph.
  EXPECT_FALSE(font.Find(std::u32string(U"xy")));
}

struct DamagedFile {
  const char* name;
  std::string bytes;
  bool usable;  // whether its first line is a glyph
};

std::string Line(const char* codePoint, const std::string& hex) { return std::string(codePoint) + ":" + hex + "\n"; }

const std::string kA = "0000000018242442427E424242420000";
const std::string kWide(64, 'F');

class DamagedFiles : public testing::TestWithParam<DamagedFile> {};

// Whatever the file holds, looking up every kind of code point returns (a glyph only
// where a sound line holds it).
TEST_P(DamagedFiles, GiveNoGlyphsWhereTheyAreDamagedAndNeverCrash) {
  const DamagedFile& c = GetParam();
  testing_support::ScratchDir dir;
  dir.Put("font.hex", c.bytes);
  const BitmapFont font(dir.Path() + "/font.hex");
  EXPECT_EQ(font.Usable(), c.usable);
  for (char32_t cp : {char32_t{0}, char32_t{0x20}, char32_t{0x41}, char32_t{0x42}, char32_t{0x4E00}, char32_t{0xFFFF},
                      char32_t{0x10FFFF}}) {
    const auto g = font.Find(cp);
    if (g) {
      EXPECT_TRUE(c.usable);
      EXPECT_TRUE(g->width == 8 || g->width == 16);
    }
  }
  if (std::string(c.name) == "Sound") {
    EXPECT_TRUE(font.Find(U'A'));
    EXPECT_TRUE(font.Find(U'一'));
    EXPECT_FALSE(font.Find(U'B'));
  }
}

INSTANTIATE_TEST_SUITE_P(
    BitmapFont, DamagedFiles,
    testing::Values(DamagedFile{"Sound", Line("0020", std::string(32, '0')) + Line("0041", kA) + Line("4E00", kWide), true},
                    DamagedFile{"Empty", "", false},
                    DamagedFile{"NoLineEnd", Line("0041", kA).substr(0, 20), false},
                    DamagedFile{"CutInTheLastLine", Line("0020", std::string(32, '0')) + Line("0041", kA) + "4E00:FFF", true},
                    DamagedFile{"Binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16) + std::string(4000, '\0'), false},
                    DamagedFile{"OneLongLine", std::string(100000, 'A'), false},
                    DamagedFile{"NotHexDigits", Line("0041", std::string(32, 'G')) + Line("0042", kA), false},
                    DamagedFile{"DamageInTheMiddle", Line("0020", std::string(32, '0')) + "garbage\n" + Line("4E00", kWide), true},
                    DamagedFile{"CodePointTooLarge", Line("110000", kA), false},
                    DamagedFile{"CarriageReturns", "0041:" + kA + "\r\n4E00:" + kWide + "\r\n", true}),
    [](const testing::TestParamInfo<DamagedFile>& param) { return std::string(param.param.name); });

TEST(BitmapFont, AMissingFileOrADirectoryGivesNoGlyphs) {
  testing_support::ScratchDir dir;
  for (const std::string& path : {dir.Path() + "/absent.hex", dir.Path(), std::string("/dev/null")}) {
    const BitmapFont font(path);
    EXPECT_FALSE(font.Usable()) << path;
    EXPECT_FALSE(font.Find(U'A')) << path;
  }
}

TEST(HexLines, AreParsedOnlyInTheirOwnForm) {
  const auto a = gfx::ParseHexLine("0041:" + kA);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->codePoint, U'A');
  EXPECT_EQ(a->glyph.width, 8);
  const auto wide = gfx::ParseHexLine("01F600:" + kWide);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->codePoint, char32_t{0x1F600});
  EXPECT_EQ(wide->glyph.width, 16);
  EXPECT_EQ(wide->glyph.rows[15], 0xFFFF);
  for (const std::string& bad : {std::string(""), std::string("0041"), "041:" + kA, "0041:" + kA + "0",
                                "0041:" + kA.substr(1), "00 41:" + kA, "1234567:" + kA, "0041;" + kA}) {
    EXPECT_FALSE(gfx::ParseHexLine(bad)) << bad;
  }
}

// How a word is lettered: in the face where it has every letter, else all in bitmaps,
// else (no bitmap font) with the face's letters and a stand-in for the others.
TEST(Lettering, OneTextIsStrokesOrBitmapsNeverBoth) {
  const auto face = gfx::StrokeFont::Parse(gfx::BuiltInFonts()[3].face.glyphs, nullptr,
                                           gfx::BuiltInFonts()[3].Companions());
  ASSERT_TRUE(face);
  const BitmapFont system(BitmapFont::kSystemPath);
  const BitmapFont missing("/nonexistent/unifont.hex");

  const auto greek = gfx::Lettering::Of(*face, "Μπράβο", &system);
  EXPECT_EQ(greek->Kind(), gfx::LetterKind::Strokes);
  EXPECT_FALSE(greek->Bitmapped());
  EXPECT_EQ(greek->Size(), 6u);
  for (const auto& l : greek->Letters()) EXPECT_NE(l.strokes, nullptr);

  // One Japanese letter makes the whole text bitmaps, its Latin letters too.
  const auto japanese = gfx::Lettering::Of(*face, "OK 正解", &system);
  EXPECT_EQ(japanese->Kind(), gfx::LetterKind::Bitmaps);
  for (const auto& l : japanese->Letters()) {
    EXPECT_EQ(l.strokes, nullptr);
    EXPECT_GT(l.advance, 0);
  }
  EXPECT_EQ(japanese->Letters()[3].bitmap.width, 16);
  EXPECT_EQ(japanese->Letters()[3].cells, 2);
  EXPECT_EQ(japanese->Letters()[0].bitmap.width, 8);
  EXPECT_TRUE(japanese->Letters()[2].blank);

  // Past the first plane: what the font has, the replacement character for the rest.
  const auto emoji = gfx::Lettering::Of(*face, "正😀", &system);
  EXPECT_EQ(emoji->Kind(), gfx::LetterKind::Characters);
  EXPECT_TRUE(emoji->Bitmapped());
  EXPECT_EQ(emoji->Letters()[1].bitmap, *system.Find(char32_t{0xFFFD}));

  // No bitmap font: the face's letters and a stand-in for each other one.
  const auto without = gfx::Lettering::Of(*face, "OK 正解", &missing);
  EXPECT_EQ(without->Kind(), gfx::LetterKind::Characters);
  EXPECT_FALSE(without->Bitmapped());
  for (const auto& l : without->Letters()) {
    EXPECT_NE(l.strokes, nullptr);
    EXPECT_GT(l.advance, 0);
  }
  EXPECT_EQ(without->Letters()[3].strokes, without->Letters()[4].strokes);  // the one stand-in

  // Controls and format characters take no room and draw nothing.
  const auto controls = gfx::Lettering::Of(*face, "A\x1b\u200bB", &system);
  EXPECT_EQ(controls->Kind(), gfx::LetterKind::Strokes);
  EXPECT_EQ(controls->Advance(), controls->Letters().front().advance + controls->Letters().back().advance);
}

}  // namespace
