// The renderer against a real terminal emulator (libvterm): after every frame of a long
// random session -- runs of cells, rows that move up and down (so scrolls are taken), a
// typed character with its status line, resizes that centre the screen, a terminal that
// something else wrote to -- every cell of the emulator shows what the model asks for, in
// each colour mode and for both kinds of program. The expected cells are worked out here
// from the attribute bytes, independently of the renderer.
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>
#include <vector>

#include "console/charset.h"
#include "console/cp437.h"
#include "console/program.h"
#include "console/terminal/renderer.h"
#include "console/terminal/text_encoding.h"

namespace {

using console::Cell;
using console::CursorShape;
using console::Frame;
using console::ProgramKind;
using console::Screen;
using console::terminal::ColourMode;
using console::terminal::DetectTerminal;
using console::terminal::Renderer;
using console::terminal::TermCaps;

constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
struct Rgb {
  int r, g, b;
};
constexpr Rgb kPc[16] = {{0, 0, 0},       {0, 0, 170},     {0, 170, 0},    {0, 170, 170},
                         {170, 0, 0},     {170, 0, 170},   {170, 85, 0},   {170, 170, 170},
                         {85, 85, 85},    {85, 85, 255},   {85, 255, 85},  {85, 255, 255},
                         {255, 85, 85},   {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};

// A colour as the emulator reports it.
struct Colour {
  enum Kind { Default, Indexed, Direct } kind = Default;
  int index = 0;
  Rgb rgb{};
  bool operator==(const Colour& o) const {
    if (kind != o.kind) return false;
    if (kind == Indexed) return index == o.index;
    if (kind == Direct) return rgb.r == o.rgb.r && rgb.g == o.rgb.g && rgb.b == o.rgb.b;
    return true;
  }
};

struct Shown {
  char32_t glyph = U' ';
  Colour fg, bg;
  bool bold = false, underline = false, blink = false, reverse = false;
  bool operator==(const Shown& o) const {
    return glyph == o.glyph && fg == o.fg && bg == o.bg && bold == o.bold && underline == o.underline &&
           blink == o.blink && reverse == o.reverse;
  }
};

std::ostream& operator<<(std::ostream& os, const Colour& c) {
  if (c.kind == Colour::Default) return os << "default";
  if (c.kind == Colour::Indexed) return os << "index " << c.index;
  return os << "rgb " << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
}

std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "U+" << std::hex << static_cast<int>(s.glyph) << std::dec << " fg " << s.fg << " bg " << s.bg
            << (s.bold ? " bold" : "") << (s.underline ? " underline" : "") << (s.blink ? " blink" : "")
            << (s.reverse ? " reverse" : "");
}

Colour Index(int i) { return {Colour::Indexed, i, {}}; }
Colour Direct(int dos) { return {Colour::Direct, 0, kPc[dos]}; }

// What the VT100 line-drawing set shows for a byte.
char32_t LineDrawingGlyph(char c) {
  switch (c) {
    case 'j': return U'\u2518';
    case 'k': return U'\u2510';
    case 'l': return U'\u250C';
    case 'm': return U'\u2514';
    case 'n': return U'\u253C';
    case 'q': return U'\u2500';
    case 't': return U'\u251C';
    case 'u': return U'\u2524';
    case 'v': return U'\u2534';
    case 'w': return U'\u252C';
    case 'x': return U'\u2502';
    case '`': return U'\u25C6';
    case 'f': return U'\u00B0';
    case 'g': return U'\u00B1';
    case 'y': return U'\u2A7D';  // (this emulator's slanted forms)
    case 'z': return U'\u2A7E';
    case '{': return U'\u03C0';
    case '}': return U'\u00A3';
    case '~': return U'\u00B7';
    default: return static_cast<char32_t>(c);
  }
}

// What a cell of the model must look like on the terminal.
Shown Expected(Cell c, const TermCaps& caps, bool teletype) {
  const ColourMode mode = caps.colour;
  Shown s;
  const int fg = c.attr & 0x0F, bg = (c.attr >> 4) & 0x07;
  s.blink = (c.attr & 0x80) != 0;
  s.glyph = console::Cp437ToUnicode(c.ch);
  if (caps.encoding) {
    // The byte the locale's set has for it, or the line-drawing set's glyph.
    const char32_t sent = caps.encoding->glyph[c.ch];
    s.glyph = (sent & console::terminal::TextEncoding::kLineDrawing) ? LineDrawingGlyph(static_cast<char>(sent & 0xFF))
                                                                      : sent;
  }
  switch (mode) {
    case ColourMode::Mono: {
      const bool invisible = (fg & 7) == 0 && bg == 0;
      s.reverse = bg == 7 && (fg & 7) == 0;
      s.underline = !s.reverse && (fg & 7) == 1 && bg == 0;
      s.bold = !s.reverse && !invisible && (fg & 8) != 0;
      if (invisible) s.glyph = U' ';
      return s;
    }
    case ColourMode::Ansi16Bold:
      s.fg = Index(kAnsi[fg & 7]);
      s.bold = (fg & 8) != 0;
      s.bg = Index(kAnsi[bg]);
      break;
    case ColourMode::Ansi16Bright:
      s.fg = Index(kAnsi[fg & 7] + (fg & 8));
      s.bg = Index(kAnsi[bg]);
      break;
    case ColourMode::TrueColour:
      s.fg = Direct(fg);
      s.bg = Direct(bg);
      break;
  }
  if (teletype && fg == 7) s.fg = Colour{};
  if (teletype && bg == 0) s.bg = Colour{};
  return s;
}

class Emulator {
 public:
  Emulator(int cols, int rows) : vt_(vterm_new(rows, cols)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    static const VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks c{};
      c.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Emulator*>(user)->cursorVisible_ = val->boolean;
        return 1;
      };
      return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  void Write(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  void Resize(int cols, int rows) { vterm_set_size(vt_, rows, cols); }
  bool CursorVisible() const { return cursorVisible_; }
  VTermPos Cursor() const {
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
  }

  Shown At(int col, int row) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
    Shown s;
    s.glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    s.fg = ColourOf(cell.fg, true);
    s.bg = ColourOf(cell.bg, false);
    s.bold = cell.attrs.bold;
    s.underline = cell.attrs.underline != 0;
    s.blink = cell.attrs.blink;
    s.reverse = cell.attrs.reverse;
    return s;
  }

 private:
  static Colour ColourOf(const VTermColor& c, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return Colour{};
    if (VTERM_COLOR_IS_INDEXED(&c)) return Index(c.indexed.idx);
    return {Colour::Direct, 0, {c.rgb.red, c.rgb.green, c.rgb.blue}};
  }

  VTerm* vt_;
  VTermScreen* screen_;
  bool cursorVisible_ = true;
};

struct Mode {
  const char* name;
  TermCaps caps;
  ProgramKind kind;
};

void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

// Every cell of the terminal against the model, and the cursor; false after the first few
// mismatches, each reported.
bool Matches(const Emulator& term, const Renderer& r, const Frame& f, const Mode& mode, int round) {
  const bool teletype = mode.kind == ProgramKind::Teletype;
  const int cols = teletype ? console::kColumns : r.Cols(), rows = teletype ? console::kRows : r.Rows();
  int bad = 0;
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= cols; ++col) {
      const int mc = col - r.OffsetCol(), mr = row - r.OffsetRow();
      Cell want{' ', 0x00};  // the screen's black around the model
      if (Screen::Inside(mc, mr)) {
        want = f.screen->At(mc, mr);
        if (f.pointerShown && mc == f.pointerCol && mr == f.pointerRow) want = f.pointer;
      }
      const Shown expected = Expected(want, mode.caps, teletype), shown = term.At(col, row);
      if (!(shown == expected) && ++bad <= 4)
        ADD_FAILURE() << "round " << round << ", terminal cell " << col << "," << row << " (byte " << int(want.ch)
                      << " attr " << int(want.attr) << "): shows " << shown << ", wanted " << expected;
    }
  }
  const bool cursorShown = f.cursor != CursorShape::Hidden;
  if (term.CursorVisible() != cursorShown && ++bad <= 4) ADD_FAILURE() << "round " << round << ": cursor visibility";
  if (cursorShown) {
    const VTermPos p = term.Cursor();
    if ((p.col + 1 != f.cursorCol + r.OffsetCol() || p.row + 1 != f.cursorRow + r.OffsetRow()) && ++bad <= 4)
      ADD_FAILURE() << "round " << round << ": cursor at " << p.col + 1 << "," << p.row + 1;
  }
  return bad == 0;
}

class RenderedThroughAnEmulator : public ::testing::TestWithParam<Mode> {};

std::uint8_t RandomAttr(std::mt19937& rng) {
  // Mostly a handful of attributes, as real screens use, now and then any byte.
  static constexpr std::uint8_t kCommon[] = {0x07, 0x1E, 0x1F, 0x4F, 0x0F, 0x70, 0x00, 0x01, 0x9E};
  return rng() % 4 ? kCommon[rng() % std::size(kCommon)] : static_cast<std::uint8_t>(rng());
}

void RandomText(std::mt19937& rng, Screen& s, int row, int fromCol, int toCol, std::uint8_t attr) {
  const int length = static_cast<int>(rng() % static_cast<unsigned>(toCol - fromCol + 2));
  for (int col = fromCol; col <= toCol; ++col) {
    const auto letter = static_cast<std::uint8_t>(rng() % 4 ? 'a' + rng() % 26 : rng());
    s.At(col, row) = Cell{col - fromCol < length ? letter : static_cast<std::uint8_t>(' '), attr};
  }
}

// A session of random frames on one renderer and one emulator.
class Session {
 public:
  Session(const Mode& mode) : teletype_(mode.kind == ProgramKind::Teletype), r_(mode.caps, mode.kind), term_(80, 25) {
    f_.screen = &s_;
    if (mode.caps.encoding) term_.Write(mode.caps.encoding->enacs);  // as the backend's first bytes
  }
  Renderer& R() { return r_; }
  const Emulator& Term() const { return term_; }
  const Frame& F() const { return f_; }

  // One to three random changes, then the frame is sent to the emulator.
  void Step() {
    for (int op = static_cast<int>(rng_() % 3); op >= 0; --op) Change(rng_() % 100);
    if (rng_() % 4 == 0) {
      f_.cursor = static_cast<CursorShape>(rng_() % 4);
      f_.cursorCol = 1 + static_cast<int>(rng_() % 80);
      f_.cursorRow = 1 + static_cast<int>(rng_() % 25);
    }
    f_.pointerShown = !teletype_ && rng_() % 5 == 0;
    f_.pointerCol = 1 + static_cast<int>(rng_() % 80);
    f_.pointerRow = 1 + static_cast<int>(rng_() % 25);
    f_.pointer = Cell{0xDB, 0x70};
    std::string out;
    r_.Render(f_, out);
    term_.Write(out);
  }

 private:
  int Random(int below) { return static_cast<int>(rng_() % static_cast<unsigned>(below)); }

  void Change(unsigned what) {
    if (what < 30) {
      // Runs of cells.
      for (int e = Random(8); e >= 0; --e) {
        const int col = 1 + Random(80), row = 1 + Random(25);
        const std::uint8_t attr = RandomAttr(rng_);
        for (int k = 0; k < 1 + Random(12) && col + k <= 80; ++k)
          s_.At(col + k, row) = Cell{static_cast<std::uint8_t>(rng_()), attr};
      }
    } else if (what < 60) {
      // A window of whole rows moves up or down; the rows that come free get new text.
      const int top = 1 + Random(20), bottom = std::min(25, top + 1 + Random(12));
      const int lines = (rng_() % 2 ? 1 : -1) * std::min(1 + Random(3), bottom - top);
      const std::uint8_t attr = RandomAttr(rng_);
      s_.ScrollRect({1, top, 80, bottom}, lines, attr);
      const int freedFrom = lines > 0 ? bottom - lines + 1 : top, freedTo = lines > 0 ? bottom : top - lines - 1;
      for (int row = freedFrom; row <= freedTo; ++row)
        if (rng_() % 3) RandomText(rng_, s_, row, 1, 80, attr);
    } else if (what < 65) {
      // The whole screen up by a line, a new one at the bottom: a teletype's scroll.
      s_.ScrollRect({1, 1, 80, 25}, 1, 0x07);
      RandomText(rng_, s_, 25, 1, 80, 0x07);
    } else if (what < 70) {
      // Rows of a narrower window move: the columns outside it stay, so nothing moves
      // intact across the whole width.
      const int top = 1 + Random(20), bottom = std::min(25, top + 2 + Random(6));
      s_.ScrollRect({3, top, 60, bottom}, rng_() % 2 ? 1 : -1, RandomAttr(rng_));
    } else if (what < 85) {
      // Typing: a character in the text, the column on a status line in another colour.
      const int row = 4 + Random(6), col = 2 + Random(70);
      s_.At(col, row) = Cell{static_cast<std::uint8_t>('a' + Random(26)), 0x4F};
      s_.At(23, 2) = Cell{static_cast<std::uint8_t>('0' + col % 10), 0x0F};
      f_.cursor = CursorShape::Normal;
      f_.cursorCol = col + 1;
      f_.cursorRow = row;
    } else if (what < 90) {
      // Something else wrote to the terminal (a query, a picture's first bytes): the cursor
      // and the pen are anywhere now; the scroll region is handed over whole first.
      std::string region;
      r_.AppendWholeScreenRegion(region);
      term_.Write(region + "\x1b[7;9H\x1b[1;4;35;42m");
      r_.ForgetState();
    } else if (what < 94) {
      // A picture covered the screen; the text comes back whole.
      term_.Write("\x1b[H\x1b[43m\x1b[2J scribbled over");
      r_.ForgetState();
      r_.Invalidate();
    } else {
      // Centred on larger terminals (a teletype program stays top left), a notice on a
      // smaller one.
      static constexpr int kSizes[][2] = {{100, 30}, {81, 26}, {120, 40}, {79, 25}, {80, 25}};
      const auto& size = kSizes[sizeIndex_++ % std::size(kSizes)];
      term_.Resize(size[0], size[1]);
      r_.SetSize(size[0], size[1]);
    }
  }

  bool teletype_;
  std::mt19937 rng_{20240611};
  Renderer r_;
  Emulator term_;
  Screen s_;
  Frame f_;
  std::size_t sizeIndex_ = 0;
};

TEST_P(RenderedThroughAnEmulator, EveryFrameShowsTheModelExactly) {
  Session session(GetParam());
  for (int round = 0; round < 300; ++round) {
    session.Step();
    if (session.R().TooSmall()) continue;
    if (!Matches(session.Term(), session.R(), session.F(), GetParam(), round)) break;
  }
}

// After a scroll the region stays set: cursor movements near and across its edges land
// where they are meant to (a line feed on its last row would scroll it).
TEST_P(RenderedThroughAnEmulator, MovesAcrossTheScrollRegionsEdgesLandWhereMeant) {
  Renderer r(GetParam().caps, GetParam().kind);
  Emulator term(80, 25);
  Screen s;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) s.At(col, row) = Cell{static_cast<std::uint8_t>('A' + (row + col) % 26), 0x1E};
  Frame f;
  f.screen = &s;
  f.cursor = CursorShape::Normal;
  int round = 0;
  const auto show = [&](int col, int row) {
    f.cursorCol = col;
    f.cursorRow = row;
    std::string out;
    r.Render(f, out);
    term.Write(out);
    return Matches(term, r, f, GetParam(), round++);
  };
  ASSERT_TRUE(show(10, 7));
  const auto scroll = [&] {
    s.ScrollRect({1, 5, 80, 10}, 1, 0x1E);
    for (int col = 1; col <= 80; ++col) s.At(col, 10) = Cell{static_cast<std::uint8_t>('a' + (round + col) % 26), 0x1E};
  };
  scroll();
  ASSERT_TRUE(show(10, 10));  // the region is rows 5..10 now, the cursor on its last row
  s.At(10, 11) = Cell{'!', 0x1E};
  ASSERT_TRUE(show(11, 11));  // one row down from the region's last row
  ASSERT_TRUE(show(11, 14));  // same column, below the region
  ASSERT_TRUE(show(11, 7));   // back inside
  ASSERT_TRUE(show(11, 2));   // above it
  scroll();
  ASSERT_TRUE(show(10, 10));
  s.At(1, 11) = Cell{'?', 0x1E};
  s.At(1, 12) = Cell{'?', 0x1E};
  ASSERT_TRUE(show(2, 12));
}

// In an ASCII locale, with the line-drawing set of an xterm (ESC ( 0) and of the Linux
// console (SO / SI).
TermCaps InAsciiLocale(TermCaps caps) {
  static const auto ascii = console::Charset::Named("ANSI_X3.4-1968");
  caps.encoding = console::terminal::MakeTextEncoding(*ascii, caps.family, std::nullopt);
  return caps;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RenderedThroughAnEmulator,
    ::testing::Values(Mode{"Xterm16Colours", DetectTerminal("xterm-256color", "", false), ProgramKind::FullScreen},
                      Mode{"Xterm24BitColour", DetectTerminal("xterm-256color", "truecolor", false),
                           ProgramKind::FullScreen},
                      Mode{"LinuxConsole", DetectTerminal("linux", "", false), ProgramKind::FullScreen},
                      Mode{"Tmux", DetectTerminal("tmux-256color", "", false), ProgramKind::FullScreen},
                      Mode{"NoColourConvention", DetectTerminal("xterm-256color", "", true), ProgramKind::FullScreen},
                      Mode{"Vt220Mono", DetectTerminal("vt220", "", false), ProgramKind::FullScreen},
                      Mode{"TeletypeInTheTerminalsColours", DetectTerminal("xterm-256color", "", false),
                           ProgramKind::Teletype},
                      Mode{"TeletypeOnTheLinuxConsole", DetectTerminal("linux", "", false), ProgramKind::Teletype},
                      Mode{"AsciiLocaleXterm", InAsciiLocale(DetectTerminal("xterm-256color", "", false)),
                           ProgramKind::FullScreen},
                      Mode{"AsciiLocaleLinuxConsole", InAsciiLocale(DetectTerminal("linux", "", false)),
                           ProgramKind::FullScreen},
                      Mode{"AsciiLocaleTeletype", InAsciiLocale(DetectTerminal("xterm-256color", "", false)),
                           ProgramKind::Teletype}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
