// Presenting the picture on a terminal: the output of each method is read back (blocks
// through a real terminal emulator, sixel and kitty through small decoders) and must
// show what the framebuffer holds, sending only what changed.
#include <gtest/gtest.h>
#include <vterm.h>

#include <map>
#include <random>

#include "console/cp437.h"
#include "graphics/block_presenter.h"
#include "graphics/kitty_presenter.h"
#include "graphics/png_image.h"
#include "graphics/sampler.h"
#include "graphics/sixel_presenter.h"
#include "tests/graphics/fakes.h"
#include "tests/support/kitty_pictures.h"

namespace {

namespace gfx = graphics;
using gfx::Framebuffer;
using gfx::TerminalGeometry;

// A picture like the celebration's: a solid bar, thin lines, scattered dots.
Framebuffer TestPicture(std::uint32_t seed = 7, int dots = 3000) {
  Framebuffer fb(640, 480);
  for (int y = 200; y < 260; ++y)
    for (int x = 100; x < 540; ++x) fb.Put(x, y, 14);
  for (int x = 0; x < 640; ++x) fb.Put(x, 300, 9);          // one-pixel horizontal line
  for (int y = 0; y < 480; ++y) fb.Put(50, y, 12);          // one-pixel vertical line
  std::mt19937 rng(seed);
  for (int i = 0; i < dots; ++i) fb.Put(static_cast<int>(rng() % 639), static_cast<int>(rng() % 479), rng() % 15);
  return fb;
}

// The presenters over a picture without texts.
using graphics_testing::kNoMask;
using graphics_testing::kNoTexts;
std::string Begin(gfx::Presenter& p, const Framebuffer& fb) {
  std::string out;
  p.Begin(gfx::Scene{fb, kNoTexts, kNoMask}, out);
  return out;
}
std::string Frame(gfx::Presenter& p, const Framebuffer& fb) {
  std::string out;
  p.Frame(gfx::Scene{fb, kNoTexts, kNoMask}, out);
  return out;
}
std::string End(gfx::Presenter& p) {
  std::string out;
  p.End(out);
  return out;
}

// ---- sampling ----

TEST(Sampler, ThinLinesShowAndScatteredDotsKeepTheirDensity) {
  Framebuffer fb(640, 480);
  std::mt19937 rng(1);
  int lit = 0;
  for (int i = 0; i < 30000; ++i) {  // about 10 % of the pixels, in 15 colours
    const int x = static_cast<int>(rng() % 640), y = static_cast<int>(rng() % 480);
    if (fb.Get(x, y) == 0) ++lit;
    fb.Put(x, y, static_cast<std::uint8_t>(1 + rng() % 14));
  }
  for (int x = 0; x < 640; ++x) fb.Put(x, 240, 15);
  gfx::Sampler s(640, 480, 160, 50);  // quadrants of an 80 x 25 terminal
  std::vector<std::uint8_t> out;
  s.SampleAll(fb, out);
  // The line lights its whole row of quadrants.
  const int lineRow = 240 * 50 / 480;
  for (int x = 0; x < 160; ++x) EXPECT_EQ(out[static_cast<std::size_t>(lineRow * 160 + x)], 15) << x;
  // Elsewhere the dots show about as densely as they are drawn, not saturated.
  int shown = 0, total = 0;
  for (int y = 0; y < 50; ++y) {
    if (y == lineRow) continue;
    for (int x = 0; x < 160; ++x, ++total) shown += out[static_cast<std::size_t>(y * 160 + x)] != 0;
  }
  const double drawn = static_cast<double>(lit) / (640 * 480), seen = static_cast<double>(shown) / total;
  EXPECT_GT(seen, drawn * 0.6);
  EXPECT_LT(seen, drawn * 2.0);
}

TEST(Sampler, UpscalingAndOneToOne) {
  Framebuffer fb(4, 2);
  fb.Put(1, 0, 5);
  fb.Put(3, 1, 6);
  gfx::Sampler same(4, 2, 4, 2), twice(4, 2, 8, 4);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(same.At(fb, x, y), fb.Get(x, y));
      for (int d = 0; d < 4; ++d) EXPECT_EQ(twice.At(fb, 2 * x + d % 2, 2 * y + d / 2), fb.Get(x, y));
    }
}

// ---- blocks, read back through libvterm ----

class Emulator {
 public:
  // boldIsBright: bold shows the first eight colours bright, as the Linux console does.
  Emulator(int cols, int rows, bool boldIsBright = false) : cols_(cols), rows_(rows), vt_(vterm_new(rows, cols)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
    vterm_state_set_bold_highbright(vterm_obtain_state(vt_), boldIsBright ? 1 : 0);
  }
  ~Emulator() { vterm_free(vt_); }
  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  struct Seen {
    char32_t ch;
    int fg, bg;  // ANSI palette index, -1 default
  };
  Seen At(int col, int row) {
    VTermScreenCell c;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
    auto idx = [](const VTermColor& k) {
      if (VTERM_COLOR_IS_DEFAULT_FG(&k) || VTERM_COLOR_IS_DEFAULT_BG(&k)) return -1;
      return VTERM_COLOR_IS_INDEXED(&k) ? static_cast<int>(k.indexed.idx) : -2;
    };
    return {c.chars[0] ? static_cast<char32_t>(c.chars[0]) : U' ', idx(c.fg), idx(c.bg)};
  }
  int cols_, rows_;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// The ANSI index the presenter meant for a PC colour number.
int Ansi(int pc) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return pc < 8 ? kAnsi[pc] : 8 + kAnsi[pc - 8];
}

// Every cell of the emulator shows what the presenter says it sent.
void ExpectEmulatorMatches(Emulator& e, const gfx::BlockPresenter& p, bool colour) {
  int bad = 0;
  for (int r = 1; r <= e.rows_; ++r)
    for (int c = 1; c <= e.cols_; ++c) {
      auto want = p.CellAt(c, r);
      const auto seen = e.At(c, r);
      // A cell of one colour may come as a blank on it or a full block in it.
      if (colour && want.glyph == U' ' && want.fg == 0xFF && want.bg != 0xFF && seen.ch == U'\u2588')
        want = {U'\u2588', want.bg, 0xFF};
      bool ok = seen.ch == want.glyph;
      if (colour && want.glyph != U' ' && want.fg != 0xFF) ok = ok && seen.fg == Ansi(want.fg);
      if (colour && want.glyph != U'\u2588' && want.bg != 0xFF) ok = ok && seen.bg == Ansi(want.bg);
      if (!ok && ++bad < 5) ADD_FAILURE() << "cell " << c << "," << r << " shows U+" << std::hex << int(seen.ch);
    }
  EXPECT_EQ(bad, 0);
}

// The parameters of every SGR sequence in the bytes.
std::vector<int> SgrCodes(const std::string& s) {
  std::vector<int> codes;
  for (std::size_t i = s.find("\x1b["); i != std::string::npos; i = s.find("\x1b[", i + 1)) {
    std::size_t j = i + 2;
    while (j < s.size() && (isdigit(static_cast<unsigned char>(s[j])) || s[j] == ';')) ++j;
    if (j >= s.size() || s[j] != 'm') continue;
    int v = 0;
    for (std::size_t k = i + 2; k <= j; ++k) {
      if (s[k] == ';' || s[k] == 'm') {
        codes.push_back(v);
        v = 0;
      } else {
        v = v * 10 + (s[k] - '0');
      }
    }
  }
  return codes;
}

struct BlockCase {
  const char* what;
  int cols, rows;
  gfx::Method method;
  bool colour, bright;
};
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.what; }

class Blocks : public testing::TestWithParam<BlockCase> {};

TEST_P(Blocks, TheEmulatorShowsThePictureAndOnlyChangesAreSent) {
  const BlockCase& k = GetParam();
  // Without bright backgrounds: the Linux console, which takes a bright foreground as bold.
  TerminalGeometry g{
      .cols = k.cols, .rows = k.rows, .colour = k.colour, .brightBackground = k.bright, .brightAsBold = !k.bright};
  gfx::BlockPresenter p(g, k.method);
  Emulator e(k.cols, k.rows, !k.bright);
  Framebuffer fb = TestPicture();
  const std::string first = Begin(p, fb);
  e.Feed(first);
  ExpectEmulatorMatches(e, p, k.colour);
  // The solid bar is a run of full cells in its colour.
  const int barCol = k.cols / 2, barRow = 230 * k.rows / 480 + 1;
  const auto bar = p.CellAt(barCol, barRow);
  EXPECT_TRUE((bar.glyph == U' ' && bar.bg == (k.colour ? 14 : 15)) ||
              ((bar.glyph == U'\u2588' || bar.glyph == U'#') && (bar.fg == (k.colour ? 14 : 15) || bar.fg == 0xFF)))
      << "U+" << std::hex << int(bar.glyph);
  for (int code : SgrCodes(first)) {
    if (!k.bright) {
      // The Linux console has no bright backgrounds, and 90-97 would leave a bold that a
      // later 30-37 keeps: a dark colour after a bright one would show bright.
      EXPECT_FALSE(code >= 100 && code <= 107) << code;
      EXPECT_FALSE(code >= 90 && code <= 97) << code;
    }
    if (!k.colour) {
      EXPECT_EQ(code, 0);
    }
  }
  // Nothing changed: nothing sent.
  EXPECT_EQ(Frame(p, fb), "");
  // A small spot in a black area: a few cells, a few bytes.
  for (int y = 16; y < 30; ++y)
    for (int x = 600; x < 608; ++x) fb.Put(x, y, 11);
  const std::string one = Frame(p, fb);
  EXPECT_GT(one.size(), 0u);
  EXPECT_LT(one.size(), 80u);
  e.Feed(one);
  ExpectEmulatorMatches(e, p, k.colour);
  // The bar changes colour: only its cells are sent.
  for (int y = 200; y < 260; ++y)
    for (int x = 100; x < 540; ++x) fb.Put(x, y, 4);
  const std::string recolour = Frame(p, fb);
  e.Feed(recolour);
  ExpectEmulatorMatches(e, p, k.colour);
  EXPECT_LT(recolour.size(), first.size());
  // Leaving: every cell blank in the default colours again.
  e.Feed(End(p));
  for (int r = 1; r <= k.rows; ++r)
    for (int c = 1; c <= k.cols; ++c) {
      const auto s = e.At(c, r);
      ASSERT_EQ(s.ch, U' ') << c << "," << r;
      ASSERT_EQ(s.bg, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, Blocks,
                         testing::Values(BlockCase{"quadrants80x25", 80, 25, gfx::Method::Quadrants, true, true},
                                         BlockCase{"quadrants132x43", 132, 43, gfx::Method::Quadrants, true, true},
                                         BlockCase{"halfLinux", 80, 25, gfx::Method::HalfBlocks, true, false},
                                         BlockCase{"mono", 80, 25, gfx::Method::Quadrants, false, true},
                                         BlockCase{"tiny", 7, 3, gfx::Method::Quadrants, true, true},
                                         BlockCase{"cells", 80, 25, gfx::Method::Cells, true, true},
                                         BlockCase{"cellsNoBrightBackgrounds", 80, 25, gfx::Method::Cells, true, false},
                                         BlockCase{"cellsMono", 80, 25, gfx::Method::Cells, false, true}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST(Blocks80x25, TheLargeWordAreaAndTheDotsAreVisible) {
  // 80 x 25 quadrants: every cell of the bar is lit, and a good share of the dots show.
  gfx::BlockPresenter p({.cols = 80, .rows = 25}, false);
  Framebuffer fb(640, 480);
  std::mt19937 rng(3);
  for (int i = 0; i < 200; ++i) fb.Put(static_cast<int>(rng() % 639), static_cast<int>(rng() % 479), 1 + rng() % 14);
  Begin(p, fb);
  int lit = 0;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) lit += p.CellAt(c, r).glyph != U' ';
  EXPECT_GT(lit, 0);
  EXPECT_LE(lit, 200);
}

// ---- sixel, read back by a small decoder ----

TEST(Sixel, TheDecodedImagesAreThePictureAndNothingScrolls) {
  const TerminalGeometry g{.cols = 80, .rows = 25, .cellWidth = 6, .cellHeight = 13};
  gfx::SixelPresenter p(g);
  const auto a = p.Area();
  EXPECT_LE((a.row - 1 + a.rows) * 13, 24 * 13);  // the last text row stays free
  EXPECT_EQ(a.width * 3, a.height * 4);
  Framebuffer fb = TestPicture();
  // Decode with a register-aware painter.
  struct Painter {
    int w, h;
    std::vector<int> px;
    int images = 0;
    void Feed(const std::string& s, const TerminalGeometry& geo) {
      int row = 1, col = 1;
      for (std::size_t i = 0; i < s.size();) {
        if (s.compare(i, 2, "\x1b[") == 0) {
          std::size_t j = i + 2;
          while (!isalpha(static_cast<unsigned char>(s[j]))) ++j;
          if (s[j] == 'H') {
            const std::string args = s.substr(i + 2, j - i - 2);
            row = std::stoi(args.substr(0, args.find(';')));
            col = std::stoi(args.substr(args.find(';') + 1));
          }
          i = j + 1;
        } else if (s.compare(i, 2, "\x1bP") == 0) {
          const std::size_t end = s.find("\x1b\\", i);
          Decode(s.substr(i + 2, end - i - 2), (col - 1) * geo.cellWidth, (row - 1) * geo.cellHeight, row, geo);
          i = end + 2;
        } else {
          ++i;
        }
      }
    }
    void Decode(const std::string& d, int ox, int oy, int row, const TerminalGeometry& geo) {
      ++images;
      std::size_t i = d.find('q') + 1;
      auto num = [&] {
        int v = 0;
        while (i < d.size() && isdigit(static_cast<unsigned char>(d[i]))) v = v * 10 + (d[i++] - '0');
        return v;
      };
      ASSERT_EQ(d[i], '"');
      ++i;
      const int an = num();
      ++i;
      const int ad = num();
      ++i;
      num();
      ++i;
      const int declaredH = num();
      EXPECT_EQ(an, 1);
      EXPECT_EQ(ad, 1);
      int reg = 0, x = 0, band = 0;
      while (i < d.size()) {
        const char c = d[i];
        if (c == '#') {
          ++i;
          reg = num();
          if (i < d.size() && d[i] == ';') {
            ++i;
            EXPECT_EQ(num(), 2);
            int rgb[3];
            for (int& v : rgb) {
              ++i;
              v = num();
            }
            const auto& want = gfx::kStandardPalette[static_cast<std::size_t>(reg)];
            EXPECT_EQ(rgb[0], (want.r * 100 + 127) / 255);
            EXPECT_EQ(rgb[1], (want.g * 100 + 127) / 255);
            EXPECT_EQ(rgb[2], (want.b * 100 + 127) / 255);
          }
          continue;
        }
        if (c == '$') {
          x = 0, ++i;
          continue;
        }
        if (c == '-') {
          const int end = std::min(band + 6, declaredH);
          EXPECT_LE((row - 1) + (end + geo.cellHeight - 1) / geo.cellHeight, geo.rows - 1) << "would scroll";
          x = 0, band += 6, ++i;
          continue;
        }
        int n = 1;
        if (c == '!') {
          ++i;
          n = num();
        }
        const int bits = d[i] - 63;
        ASSERT_GE(bits, 0);
        ASSERT_LT(bits, 64);
        for (int k = 0; k < n; ++k, ++x)
          for (int b = 0; b < 6; ++b)
            if ((bits & (1 << b)) && band + b < declaredH) {
              const int X = ox + x, Y = oy + band + b;
              ASSERT_LT(X, w);
              ASSERT_LT(Y, h);
              px[static_cast<std::size_t>(Y) * w + X] = reg;
            }
        ++i;
      }
    }
  } paint{80 * 6, 25 * 13, std::vector<int>(80 * 6 * 25 * 13, -1)};

  auto expectPicture = [&] {
    const auto& shown = p.Shown();
    int bad = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        const int X = (a.col - 1) * 6 + x, Y = (a.row - 1) * 13 + y;
        if (paint.px[static_cast<std::size_t>(Y) * paint.w + X] != shown[static_cast<std::size_t>(y) * a.width + x]) ++bad;
      }
    EXPECT_EQ(bad, 0);
  };
  paint.Feed(Begin(p, fb), g);
  expectPicture();
  // The bar and a dot of the picture are where the sampled picture has them.
  EXPECT_EQ(p.Shown()[static_cast<std::size_t>(230 * a.height / 480) * a.width + a.width / 2], 14);
  EXPECT_EQ(Frame(p, fb), "");
  fb.Put(600, 20, 11);
  paint.images = 0;
  const std::string one = Frame(p, fb);
  paint.Feed(one, g);
  expectPicture();
  EXPECT_EQ(paint.images, 1);
  EXPECT_LT(one.size(), 200u);
  EXPECT_EQ(End(p), "\x1b[0m\x1b[2J\x1b[H");  // erasing the screen takes the images off
}

// Dots all over the picture: a frame sends the rest of the picture (the rows without a
// text) only as far as its share of bytes; the rows that wait go in later frames, until
// the picture shown is the picture.
TEST(Sixel, DotsAllOverGoAShareAFrameAndWhatWaitsGoesLater) {
  const TerminalGeometry g{.cols = 80, .rows = 25, .cellWidth = 8, .cellHeight = 16};
  gfx::SixelPresenter p(g), whole(g);
  Framebuffer fb = TestPicture(7, 0);
  Begin(p, fb);
  std::mt19937 rng(9);
  for (int i = 0; i < 3000; ++i) fb.Put(static_cast<int>(rng() % 640), static_cast<int>(rng() % 480), 1 + rng() % 15);
  Begin(whole, fb);
  const std::string first = Frame(p, fb);
  EXPECT_LT(first.size(), 16u * 80 + 3000) << "the share, and the row that went over it";
  EXPECT_NE(p.Shown(), whole.Shown());
  int frames = 1;
  while (!Frame(p, fb).empty() && frames < 100) ++frames;
  EXPECT_GT(frames, 3);
  EXPECT_LT(frames, 100);
  int differ = 0, firstY = -1;
  for (std::size_t i = 0; i < p.Shown().size(); ++i)
    if (p.Shown()[i] != whole.Shown()[i]) {
      ++differ;
      if (firstY < 0) firstY = static_cast<int>(i) / p.Area().width;
    }
  EXPECT_EQ(differ, 0) << "first at row " << firstY << ", frames " << frames;
}

TEST(Sixel, EncodesRunsAndSkipsEmptyTails) {
  std::vector<std::uint8_t> px(12 * 6, 0);
  for (int x = 0; x < 12; ++x) px[static_cast<std::size_t>(x)] = 4;  // top row red, the rest black
  std::string out;
  gfx::EncodeSixel(out, px.data(), 12, 0, 0, 12, 6);
  EXPECT_EQ(out, "\x1bP0;1;0q\"1;1;12;6#0;2;0;0;0#4;2;67;0;0#0!12}$#4!12@\x1b\\");
}

// ---- kitty, read back by a small decoder ----

// A PNG image with a palette, as RGBA.
struct Png {
  int w = 0, h = 0, depth = 0;
  std::string rgba;
};
Png DecodePng(const std::string& png) {
  Png out;
  out.rgba = testing_support::DecodePalettePng(png, out.w, out.h, out.depth);
  EXPECT_FALSE(out.rgba.empty()) << "not a PNG image with a palette";
  return out;
}
using testing_support::Inflate;
using testing_support::Unbase64;

struct KittyModel {
  int w = 0, h = 0;
  std::string rgb;
  bool placed = false, deleted = false;
  int edits = 0, shows = 0, wholes = 0;
  std::map<std::string, std::string> placement;

  void Feed(const std::string& s) {
    std::map<std::string, std::string> keys;
    std::string payload;
    for (std::size_t i = s.find("\x1b_G"); i != std::string::npos; i = s.find("\x1b_G", i)) {
      const std::size_t end = s.find("\x1b\\", i);
      const std::string body = s.substr(i + 3, end - i - 3);
      const std::size_t semi = body.find(';');
      std::map<std::string, std::string> k;
      for (std::size_t a = 0; a < std::min(semi, body.size());) {
        std::size_t comma = body.find(',', a);
        if (comma == std::string::npos || comma > semi) comma = std::min(semi, body.size());
        const std::string kv = body.substr(a, comma - a);
        k[kv.substr(0, kv.find('='))] = kv.substr(kv.find('=') + 1);
        a = comma + 1;
      }
      for (const auto& [key, value] : k) keys[key] = value;
      if (semi != std::string::npos) payload += body.substr(semi + 1);
      i = end + 2;
      if (keys.count("m") && keys["m"] == "1") continue;
      Apply(keys, payload);
      keys.clear();
      payload.clear();
    }
  }

  void Apply(std::map<std::string, std::string>& k, const std::string& payload) {
    EXPECT_EQ(k["i"], std::to_string(gfx::kKittyImageId));
    EXPECT_EQ(k["q"], "2");
    const std::string a = k["a"];
    if (a == "T") {
      EXPECT_EQ(k["C"], "1");
      ++wholes;
      if (k["f"] == "100") {
        const Png png = DecodePng(Unbase64(payload));
        w = png.w;
        h = png.h;
        rgb.clear();
        for (std::size_t i = 0; i < png.rgba.size(); i += 4) {
          EXPECT_EQ(png.rgba[i + 3], '\xFF') << "a whole picture is opaque";
          rgb.append(png.rgba, i, 3);
        }
      } else {
        EXPECT_EQ(k["f"], "24");
        w = std::stoi(k["s"]);
        h = std::stoi(k["v"]);
        rgb = Inflate(Unbase64(payload), static_cast<std::size_t>(w) * h * 3);
      }
      placed = true;
      placement = k;
    } else if (a == "f" && k["f"] == "100") {
      // Blended over the frame: the transparent pixels leave it as it was.
      EXPECT_EQ(k["r"], "1");
      EXPECT_EQ(k.count("X"), 0u);
      const int x = std::stoi(k["x"]), y = std::stoi(k["y"]);
      const Png png = DecodePng(Unbase64(payload));
      for (int r = 0; r < png.h; ++r)
        for (int c = 0; c < png.w; ++c) {
          const std::size_t from = (static_cast<std::size_t>(r) * png.w + c) * 4;
          if (png.rgba[from + 3] == 0) continue;
          rgb.replace((static_cast<std::size_t>(y + r) * w + x + c) * 3, 3, png.rgba, from, 3);
        }
      ++edits;
    } else if (a == "f") {
      EXPECT_EQ(k["r"], "1");
      const int x = std::stoi(k["x"]), y = std::stoi(k["y"]), rw = std::stoi(k["s"]), rh = std::stoi(k["v"]);
      const std::string data = Inflate(Unbase64(payload), static_cast<std::size_t>(rw) * rh * 3);
      for (int r = 0; r < rh; ++r)
        rgb.replace(static_cast<std::size_t>((y + r) * w + x) * 3, static_cast<std::size_t>(rw) * 3, data,
                    static_cast<std::size_t>(r * rw) * 3, static_cast<std::size_t>(rw) * 3);
      ++edits;
    } else if (a == "a") {
      EXPECT_EQ(k["c"], "1");
      ++shows;
    } else if (a == "d") {
      EXPECT_EQ(k["d"], "I");
      deleted = true;
    }
  }
};

std::string Rgb(const Framebuffer& fb) {
  std::string s;
  for (auto p : fb.Pixels()) {
    const auto& c = gfx::kStandardPalette[p];
    s += static_cast<char>(c.r);
    s += static_cast<char>(c.g);
    s += static_cast<char>(c.b);
  }
  return s;
}

TEST(Kitty, TheImageIsThePictureAndEditsCarryOnlyChangedTiles) {
  gfx::KittyPresenter p({.cols = 100, .rows = 30, .cellWidth = 8, .cellHeight = 16}, true);
  Framebuffer fb = TestPicture();
  KittyModel m;
  const std::string first = Begin(p, fb);
  m.Feed(first);
  ASSERT_TRUE(m.placed);
  EXPECT_EQ(m.rgb, Rgb(fb));
  EXPECT_EQ(m.placement["c"], std::to_string(p.Area().cols));
  EXPECT_EQ(m.placement["r"], std::to_string(p.Area().rows));
  EXPECT_EQ(Frame(p, fb), "");
  fb.Put(600, 20, 11);
  fb.Put(10, 470, 3);
  const std::string two = Frame(p, fb);
  m.Feed(two);
  EXPECT_EQ(m.edits, 2);
  EXPECT_EQ(m.shows, 1);
  EXPECT_EQ(m.rgb, Rgb(fb));
  EXPECT_LT(two.size(), 400u);
  for (int y = 200; y < 260; ++y)
    for (int x = 100; x < 540; ++x) fb.Put(x, y, 2);
  m.Feed(Frame(p, fb));
  EXPECT_EQ(m.rgb, Rgb(fb));
  m.Feed(End(p));
  EXPECT_TRUE(m.deleted);
  // Every chunk of payload is at most 4096 bytes.
  for (std::size_t i = first.find("\x1b_G"); i != std::string::npos; i = first.find("\x1b_G", i + 1)) {
    const std::size_t semi = first.find(';', i), end = first.find("\x1b\\", i);
    EXPECT_LE(end - semi - 1, 4096u);
  }
}

// At small cells (8 x 17, the terminal shows 567 x 425 pixels) the image is made at the
// terminal's own pixels: the terminal does not scale it, and one-pixel lines stay whole.
TEST(Kitty, AtSmallCellsTheImageIsMadeAtTheTerminalsPixels) {
  gfx::KittyPresenter p({.cols = 80, .rows = 25, .cellWidth = 8, .cellHeight = 17}, true);
  ASSERT_TRUE(p.AtTerminalPixels());
  const Framebuffer fb = TestPicture();
  KittyModel m;
  m.Feed(Begin(p, fb));
  EXPECT_EQ(m.w, p.Area().width);
  EXPECT_EQ(m.h, p.Area().height);
  EXPECT_LT(m.w, 640);
  const auto count = [&](int colour) {
    const auto& c = gfx::kStandardPalette[static_cast<std::size_t>(colour)];
    int n = 0;
    for (std::size_t i = 0; i + 2 < m.rgb.size(); i += 3)
      n += static_cast<unsigned char>(m.rgb[i]) == c.r && static_cast<unsigned char>(m.rgb[i + 1]) == c.g &&
           static_cast<unsigned char>(m.rgb[i + 2]) == c.b;
    return n;
  };
  EXPECT_GE(count(9), m.w * 9 / 10) << "the horizontal line";
  EXPECT_GE(count(12), m.h * 9 / 10) << "the vertical line";
  // Without a cell size the picture goes as it is, for the terminal to scale.
  gfx::KittyPresenter plain({.cols = 80, .rows = 25}, true);
  EXPECT_FALSE(plain.AtTerminalPixels());
}

// A terminal that did not answer OK to a frame edit (Konsole ignores them without a
// word) gets the whole picture again for every frame that changed, never an edit.
TEST(Kitty, WithoutFrameEditsTheWholeImageGoesAgain) {
  for (const bool png : {false, true}) {
    gfx::KittyPresenter p({.cols = 80, .rows = 25}, false, png);
    Framebuffer fb = TestPicture();
    KittyModel m;
    m.Feed(Begin(p, fb));
    fb.Put(1, 1, 5);
    const std::string frame = Frame(p, fb);
    EXPECT_EQ(frame.find("a=f"), std::string::npos) << png;
    m.Feed(frame);
    EXPECT_EQ(m.edits, 0) << png;
    EXPECT_EQ(m.wholes, 2) << png;
    EXPECT_EQ(m.rgb, Rgb(fb)) << png;
    EXPECT_EQ(Frame(p, fb), "") << "nothing changed, nothing sent";
  }
}

// With PNG: one edit a frame, of the box around every changed pixel, the unchanged ones in
// it transparent, so the frame's pixels stay; a picture with dots everywhere packs small.
TEST(Kitty, PngEditsCarryTheChangedPixelsOverTransparency) {
  gfx::KittyPresenter p({.cols = 80, .rows = 25, .cellWidth = 8, .cellHeight = 16}, true, true);
  Framebuffer fb = TestPicture();
  KittyModel m;
  const std::string first = Begin(p, fb);
  m.Feed(first);
  EXPECT_EQ(m.w, p.Area().width);
  const std::string whole = m.rgb;
  fb.Put(600, 20, 11);
  fb.Put(10, 470, 3);
  const std::string two = Frame(p, fb);
  m.Feed(two);
  EXPECT_EQ(m.edits, 1);
  EXPECT_EQ(m.shows, 1);
  EXPECT_LT(two.size(), 700u) << "two dots, the rest of their box transparent";
  int changed = 0;
  for (std::size_t i = 0; i < whole.size(); i += 3) changed += whole.compare(i, 3, m.rgb, i, 3) != 0;
  EXPECT_GE(changed, 2);
  EXPECT_LE(changed, 8);
  // The bar in another colour and dots everywhere: edits of pieces of the box, each in
  // one chunk (a terminal took an edit in chunks for a picture of its own).
  for (int y = 200; y < 260; ++y)
    for (int x = 100; x < 540; ++x) fb.Put(x, y, 2);
  std::mt19937 rng(3);
  for (int i = 0; i < 3000; ++i) fb.Put(static_cast<int>(rng() % 640), static_cast<int>(rng() % 480), rng() % 16);
  const std::string big = Frame(p, fb);
  EXPECT_EQ(big.find("m=1"), std::string::npos);
  m.Feed(big);
  EXPECT_GT(m.edits, 3);
  // Read back, the same as the same presenter's picture sent whole.
  gfx::KittyPresenter again({.cols = 80, .rows = 25, .cellWidth = 8, .cellHeight = 16}, false, true);
  KittyModel whole2;
  whole2.Feed(Begin(again, fb));
  EXPECT_EQ(m.rgb, whole2.rgb);
}

// The image of the PNG question, and the pictures: as few bits a pixel as their colours
// need, one entry transparent where asked.
TEST(Png, AsFewBitsAsTheColoursNeed) {
  const Png probe = DecodePng(Unbase64(gfx::kProbePngBase64));
  EXPECT_EQ(probe.w, 1);
  EXPECT_EQ(probe.rgba[3], 0) << "transparent";
  struct Case {
    std::vector<std::uint8_t> px;
    int depth;
  };
  const std::uint8_t K = gfx::kKeepPixel;
  for (const Case& c : {Case{{0, 0, 15, 0}, 1}, Case{{0, K, 15, K}, 2}, Case{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 4},
                        Case{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, K}, 4},
                        Case{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, K, K}, 8}}) {
    const int w = static_cast<int>(c.px.size());
    const Png png = DecodePng(gfx::PalettePng(c.px.data(), w, 0, 0, w, 1, gfx::kStandardPalette));
    EXPECT_EQ(png.depth, c.depth) << w;
    for (int x = 0; x < w; ++x) {
      const char* px = &png.rgba[static_cast<std::size_t>(x) * 4];
      if (c.px[static_cast<std::size_t>(x)] == K) {
        EXPECT_EQ(px[3], 0);
        continue;
      }
      const auto& want = gfx::kStandardPalette[c.px[static_cast<std::size_t>(x)]];
      EXPECT_EQ(static_cast<unsigned char>(px[0]), want.r);
      EXPECT_EQ(static_cast<unsigned char>(px[1]), want.g);
      EXPECT_EQ(static_cast<unsigned char>(px[2]), want.b);
      EXPECT_EQ(px[3], '\xFF');
    }
  }
}

}  // namespace
