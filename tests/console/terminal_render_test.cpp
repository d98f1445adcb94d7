// The terminal renderer: frames in, bytes out.
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>

#include "console/cp437.h"
#include "console/terminal/renderer.h"

namespace {

int Occurrences(const std::string& s, std::string_view what) {
  int n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
  return n;
}

using console::Cell;
using console::CursorShape;
using console::Frame;
using console::Screen;
using console::terminal::ColourMode;
using console::terminal::CursorStyle;
using console::terminal::DetectTerminal;
using console::terminal::Renderer;
using console::terminal::TermCaps;

TermCaps Caps(ColourMode mode) {
  TermCaps c = DetectTerminal("xterm-256color", "", false);
  c.colour = mode;
  return c;
}

// A renderer that has already painted a blank screen.
struct Painted {
  explicit Painted(TermCaps caps = Caps(ColourMode::Ansi16Bright)) : r(caps) {
    frame.screen = &screen;
    frame.cursor = CursorShape::Hidden;
    std::string out;
    r.Render(frame, out);
  }
  std::string Render() {
    std::string out;
    r.Render(frame, out);
    return out;
  }
  Renderer r;
  Screen screen;
  Frame frame;
};

TEST(TerminalRender, FirstFrameRepaintsAllThenNothingWhenUnchanged) {
  Renderer r(Caps(ColourMode::Ansi16Bright));
  Screen s;
  Frame f;
  f.screen = &s;
  f.cursor = CursorShape::Hidden;
  std::string out;
  r.Render(f, out);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[r\x1b[2J", 0), 0u);
  EXPECT_NE(out.find("\x1b[37;40m"), std::string::npos);
  // Every row of blanks erased in their colours, none sent as spaces.
  EXPECT_EQ(Occurrences(out, "\x1b[K"), 25);
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 0);
  out.clear();
  r.Render(f, out);
  EXPECT_EQ(out, "");
}

struct Change {
  int col, row;
  std::uint8_t ch, attr;
};
struct DiffCase {
  const char* name;
  std::vector<Change> changes;
  std::string bytes;
};

const DiffCase kDiffCases[] = {
    {"OneCell", {{5, 3, 'X', 0x07}}, "\x1b[3;5HX"},
    {"Adjacent", {{5, 3, 'X', 0x07}, {6, 3, 'Y', 0x07}}, "\x1b[3;5HXY"},
    {"ShortGapResent", {{5, 3, 'X', 0x07}, {8, 3, 'Y', 0x07}}, "\x1b[3;5HX  Y"},
    {"LongGapSkipped", {{5, 3, 'X', 0x07}, {16, 3, 'Y', 0x07}}, "\x1b[3;5HX\x1b[10CY"},
    {"NextRow", {{5, 3, 'X', 0x07}, {1, 4, 'Y', 0x07}}, "\x1b[3;5HX\r\nY"},
    {"AttributeOnce", {{1, 1, 'A', 0x1E}, {2, 1, 'B', 0x1E}}, "\x1b[H\x1b[93;44mAB"},
    {"AttributeBack", {{1, 1, 'A', 0x1E}, {2, 1, 'B', 0x07}}, "\x1b[H\x1b[93;44mA\x1b[37;40mB"},
    {"ClockSecond", {{76, 1, '7', 0x07}}, "\x1b[1;76H7"},
    {"LastCell", {{80, 25, 'Z', 0x07}}, "\x1b[79CZ"},
    {"BoxCorner", {{1, 1, 0xC9, 0x07}}, "\x1b[H\xe2\x95\x94"},
    {"Smiley", {{1, 2, 0x01, 0x07}}, "\x1b[2H\xe2\x98\xba"},
    {"AttributeOnlyChange", {{9, 9, ' ', 0x70}}, "\x1b[9;9H\x1b[30;47m "},
};

class TerminalRenderDiff : public ::testing::TestWithParam<DiffCase> {};

TEST_P(TerminalRenderDiff, OnlyChangedCellsAreSent) {
  Painted p;
  for (const Change& c : GetParam().changes) p.screen.At(c.col, c.row) = Cell{c.ch, c.attr};
  EXPECT_EQ(p.Render(), GetParam().bytes);
  EXPECT_EQ(p.Render(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, TerminalRenderDiff, ::testing::ValuesIn(kDiffCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

struct SgrCase {
  ColourMode mode;
  std::uint8_t attr;
  const char* sgr;
};

TEST(TerminalRender, AttributesInEachColourMode) {
  const SgrCase cases[] = {
      // DOS colour order to ANSI: 1 blue = 34, 4 red = 31, 6 brown = 33, 3 cyan = 36.
      {ColourMode::Ansi16Bright, 0x07, "\x1b[0;37;40m"},
      {ColourMode::Ansi16Bright, 0x01, "\x1b[0;34;40m"},
      {ColourMode::Ansi16Bright, 0x04, "\x1b[0;31;40m"},
      {ColourMode::Ansi16Bright, 0x06, "\x1b[0;33;40m"},
      {ColourMode::Ansi16Bright, 0x31, "\x1b[0;34;46m"},
      {ColourMode::Ansi16Bright, 0x1E, "\x1b[0;93;44m"},
      {ColourMode::Ansi16Bright, 0x4F, "\x1b[0;97;41m"},
      {ColourMode::Ansi16Bright, 0x08, "\x1b[0;90;40m"},
      {ColourMode::Ansi16Bright, 0x9E, "\x1b[0;93;44;5m"},
      {ColourMode::Ansi16Bold, 0x1E, "\x1b[0;1;33;44m"},
      {ColourMode::Ansi16Bold, 0x07, "\x1b[0;37;40m"},
      {ColourMode::TrueColour, 0x1E, "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
      {ColourMode::TrueColour, 0x46, "\x1b[0;38;2;170;85;0;48;2;170;0;0m"},
      {ColourMode::TrueColour, 0xF0, "\x1b[0;38;2;0;0;0;48;2;170;170;170;5m"},
      // Monochrome: normal, bold, reverse, underline, blink.
      {ColourMode::Mono, 0x07, "\x1b[0m"},
      {ColourMode::Mono, 0x0F, "\x1b[0;1m"},
      {ColourMode::Mono, 0x70, "\x1b[0;7m"},
      {ColourMode::Mono, 0x01, "\x1b[0;4m"},
      {ColourMode::Mono, 0x09, "\x1b[0;4;1m"},
      {ColourMode::Mono, 0xF0, "\x1b[0;7;5m"},
      {ColourMode::Mono, 0x87, "\x1b[0;5m"},
      {ColourMode::Mono, 0x00, "\x1b[0m"},
  };
  for (const SgrCase& c : cases) {
    Renderer r(Caps(c.mode));
    std::string out;
    r.AppendSgr(c.attr, out);
    EXPECT_EQ(out, c.sgr) << "attribute " << int(c.attr) << " mode " << int(c.mode);
  }
}

TEST(TerminalRender, MonoHidesBlackOnBlackAndShowsTheMonoHalf) {
  Painted p(Caps(ColourMode::Mono));
  p.screen.At(1, 1) = Cell{'A', 0x00};  // nothing to see on a monochrome screen
  p.screen.At(2, 1) = Cell{'B', 0x70};
  EXPECT_EQ(p.Render(), " \x1b[7mB");  // the cursor sits at the top left after the repaint
}

TEST(TerminalRender, CursorShapesAndPosition) {
  Painted p;
  p.frame.cursor = CursorShape::Normal;
  p.frame.cursorCol = 10;
  p.frame.cursorRow = 5;
  EXPECT_EQ(p.Render(), "\x1b[3 q\x1b[5;10H\x1b[?25h");
  p.frame.cursor = CursorShape::Block;
  EXPECT_EQ(p.Render(), "\x1b[1 q");
  p.frame.cursor = CursorShape::Large;
  EXPECT_EQ(p.Render(), "");
  // A change elsewhere: the cursor comes back to its cell.
  p.screen.At(76, 1) = Cell{'8', 0x07};
  EXPECT_EQ(p.Render(), "\x1b[1;76H8\x1b[5;10H");
  p.frame.cursor = CursorShape::Hidden;
  EXPECT_EQ(p.Render(), "\x1b[?25l");
}

TEST(TerminalRender, LinuxConsoleCursorShapes) {
  Painted p(DetectTerminal("linux", "", false));
  p.frame.cursor = CursorShape::Normal;
  EXPECT_EQ(p.Render(), "\x1b[?2c\x1b[H\x1b[?25h");
  p.frame.cursor = CursorShape::Block;
  EXPECT_EQ(p.Render(), "\x1b[?6c");
}

TEST(TerminalRender, SoftPointerOverlaysItsCell) {
  Painted p;
  p.frame.pointerShown = true;
  p.frame.pointerCol = 2;
  p.frame.pointerRow = 2;
  p.frame.pointer = Cell{0xDB, 0x70};
  EXPECT_EQ(p.Render(), "\x1b[2;2H\x1b[30;47m\xe2\x96\x88");
  p.frame.pointerCol = 3;
  EXPECT_EQ(p.Render(), "\b\x1b[37;40m \x1b[30;47m\xe2\x96\x88");
  p.frame.pointerShown = false;
  EXPECT_EQ(p.Render(), "\b\x1b[37;40m ");
}

TEST(TerminalRender, SmallTerminalShowsNoticeUntilResized) {
  Painted p;
  p.r.SetSize(60, 20);
  const std::string notice = p.Render();
  EXPECT_NE(notice.find("80 x 25"), std::string::npos);
  EXPECT_NE(notice.find("60 x 20"), std::string::npos);
  EXPECT_EQ(p.Render(), "");
  p.r.SetSize(100, 40);
  const std::string repaint = p.Render();
  EXPECT_EQ(repaint.rfind("\x1b[0m\x1b[r\x1b[2J", 0), 0u);
  EXPECT_EQ(Occurrences(repaint, "\x1b[K"), 40);  // every row of the terminal, in its colours
}

// The sizes are never split over two lines, at the sizes just short of 80 x 25 too, and
// every line fits the terminal.
TEST(TerminalRender, TheNoticeKeepsItsSizesWhole) {
  const std::pair<int, int> sizes[] = {{80, 24}, {79, 25}, {79, 24}, {81, 24}, {60, 20}, {40, 12}, {30, 10}};
  for (const auto& [cols, rows] : sizes) {
    Painted p;
    p.r.SetSize(cols, rows);
    const std::string notice = p.Render();
    EXPECT_NE(notice.find("80 x 25"), std::string::npos) << cols << " x " << rows << ": " << notice;
    EXPECT_NE(notice.find(std::to_string(cols) + " x " + std::to_string(rows)), std::string::npos)
        << cols << " x " << rows << ": " << notice;
    // The lines: the text between one cursor placement and the next.
    std::size_t at = notice.find("\x1b[2J");
    while ((at = notice.find('H', at)) != std::string::npos) {
      const std::size_t end = notice.find('\x1b', at);
      const std::string line = notice.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
      EXPECT_LE(static_cast<int>(line.size()), cols) << line;
      if (end == std::string::npos) break;
      at = end;
    }
  }
}

TEST(TerminalRender, InvalidateRepaintsEverything) {
  Painted p;
  p.r.Invalidate();
  const std::string repaint = p.Render();
  EXPECT_EQ(repaint.rfind("\x1b[0m\x1b[r\x1b[2J", 0), 0u);
  EXPECT_EQ(Occurrences(repaint, "\x1b[K"), 25);
}

TEST(TerminalRender, FinalLinesKeepColoursDownToTheLastVisibleRow) {
  Renderer r(Caps(ColourMode::Ansi16Bright));
  Screen s;
  for (int col = 3; col <= 5; ++col) s.At(col, 2) = Cell{'x', 0x4F};
  EXPECT_EQ(r.LastVisibleRow(s), 2);
  std::string out;
  r.AppendLines(s, out);
  EXPECT_EQ(out, "\x1b[0m\r\n  \x1b[97;41mxxx\x1b[0m\r\n");
}

// ---- the bytes drive a real terminal emulator to the model's picture ------------------

class VTermScreenCheck {
 public:
  VTermScreenCheck() : vt_(vterm_new(console::kRows, console::kColumns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~VTermScreenCheck() { vterm_free(vt_); }
  void Write(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  // Every cell shows the model's glyph in its colours.
  void ExpectShows(const Screen& s) {
    constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int mismatches = 0;
    for (int row = 1; row <= console::kRows; ++row) {
      for (int col = 1; col <= console::kColumns; ++col) {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
        const Cell want = s.At(col, row);
        const char32_t glyph = console::Cp437ToUnicode(want.ch);
        const int fg = kAnsi[want.attr & 7] + ((want.attr & 8) ? 8 : 0);
        const int bg = kAnsi[(want.attr >> 4) & 7];
        // An erased cell holds no character: it shows as a blank.
        const char32_t shown = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
        const bool ok = shown == glyph && cell.width == 1 &&
                        VTERM_COLOR_IS_INDEXED(&cell.fg) && cell.fg.indexed.idx == fg &&
                        VTERM_COLOR_IS_INDEXED(&cell.bg) && cell.bg.indexed.idx == bg &&
                        cell.attrs.blink == ((want.attr & 0x80) ? 1u : 0u);
        if (!ok && ++mismatches <= 5)
          ADD_FAILURE() << "cell " << col << "," << row << " byte " << int(want.ch) << " attr " << int(want.attr)
                        << " shows U+" << std::hex << cell.chars[0];
      }
    }
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

TEST(TerminalRender, RandomFramesReachTheEmulatorExactly) {
  std::mt19937 rng(1234);
  Renderer r(Caps(ColourMode::Ansi16Bright));
  VTermScreenCheck term;
  Screen s;
  Frame f;
  f.screen = &s;
  for (int round = 0; round < 40; ++round) {
    // Runs of cells, single cells, now and then a whole repaint.
    const int edits = static_cast<int>(rng() % 60);
    for (int e = 0; e < edits; ++e) {
      const int col = 1 + static_cast<int>(rng() % 80), row = 1 + static_cast<int>(rng() % 25);
      const int run = 1 + static_cast<int>(rng() % 12);
      const auto attr = static_cast<std::uint8_t>(rng() % 256);
      for (int k = 0; k < run && col + k <= 80; ++k)
        s.At(col + k, row) = Cell{static_cast<std::uint8_t>(rng() % 256), attr};
    }
    if (round % 13 == 12) r.Invalidate();
    f.cursor = static_cast<CursorShape>(rng() % 4);
    f.cursorCol = 1 + static_cast<int>(rng() % 80);
    f.cursorRow = 1 + static_cast<int>(rng() % 25);
    std::string out;
    r.Render(f, out);
    term.Write(out);
    term.ExpectShows(s);
    if (HasFailure()) break;
  }
}

}  // namespace
