#include "tests/console/render_harness.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <ostream>

#include "console/charset.h"
#include "console/cp437.h"
#include "console/terminal/pen.h"
#include "console/terminal/text_encoding.h"
#include "text/clusters.h"
#include "text/normalize.h"
#include "text/unicode.h"
#include "text/width.h"

namespace render_testing {
namespace {

constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // DOS colour number to ANSI
struct Rgb {
  int r, g, b;
};
constexpr Rgb kPc[16] = {{0, 0, 0},       {0, 0, 170},     {0, 170, 0},    {0, 170, 170},
                         {170, 0, 0},     {170, 0, 170},   {170, 85, 0},   {170, 170, 170},
                         {85, 85, 85},    {85, 85, 255},   {85, 255, 85},  {85, 255, 255},
                         {255, 85, 85},   {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};

Colour Index(int i) { return {Colour::Indexed, i}; }
Colour Direct(int dos) { return {Colour::Direct, 0, kPc[dos].r, kPc[dos].g, kPc[dos].b}; }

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

Colour ColourOf(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return Colour{};
  if (VTERM_COLOR_IS_INDEXED(&c)) return Index(c.indexed.idx);
  return {Colour::Direct, 0, c.rgb.red, c.rgb.green, c.rgb.blue};
}

}  // namespace

TermCaps Xterm(ColourMode mode) {
  TermCaps c = DetectTerminal("xterm-256color", "", false);
  c.colour = mode;
  return c;
}

RenderedScreen::RenderedScreen(const TermCaps& caps, ProgramKind k) : programKind(k), r(caps, k) {
  frame.screen = &screen;
}

std::string RenderedScreen::Render() {
  std::string out;
  r.Render(frame, out);
  return out;
}

bool Colour::operator==(const Colour& o) const {
  if (kind != o.kind) return false;
  if (kind == Indexed) return index == o.index;
  if (kind == Direct) return r == o.r && g == o.g && b == o.b;
  return true;
}

std::ostream& operator<<(std::ostream& os, const Colour& c) {
  if (c.kind == Colour::Default) return os << "default";
  if (c.kind == Colour::Indexed) return os << "index " << c.index;
  return os << "rgb " << c.r << "," << c.g << "," << c.b;
}

std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "U+" << std::hex << static_cast<int>(s.glyph) << std::dec << (s.width != 1 ? " wide" : "") << " fg "
            << s.fg << " bg " << s.bg << (s.bold ? " bold" : "") << (s.underline ? " underline" : "")
            << (s.blink ? " blink" : "") << (s.reverse ? " reverse" : "");
}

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

namespace {

// The character shown for a glyph code page 437 lacks standing in one cell, in UTF-8.
char32_t ShownAlone(text::Glyph g) {
  if (text::IsRawByte(g)) return console::Cp437ToUnicode(text::RawByteOf(g));
  const char32_t first = text::CodePointOf(g);
  if (text::IsUnicode(g) && text::IsControlOrFormat(first)) {
    const char standIn = console::AsciiStandIn(first);
    return standIn ? static_cast<char32_t>(standIn) : U'\uFFFD';
  }
  if (text::CharWidth(first) == 0) return U'\u25CC';  // a mark with no letter: on a dotted circle
  return first;
}

// Terminals disagree on its width: emoji sequences, flags and the pictures past U+1F000.
bool WidthUnsure(text::Glyph g) {
  return (text::IsCluster(g) && text::ClusterWidthVaries(g)) || text::CodePointOf(g) >= 0x1F000;
}

}  // namespace

ExpectedCell ExpectedAt(const Screen& s, int col, int row, const TermCaps& caps, bool teletype) {
  using Check = ExpectedCell::Check;
  const Cell c = s.At(col, row);
  if (c.ch < 0x100) return {Expected(c, caps, teletype)};
  // A byte of broken UTF-8 shows as its code page 437 picture.
  if (text::IsRawByte(c.ch)) return {Expected(Cell{text::RawByteOf(c.ch), c.attr}, caps, teletype)};
  const bool half = text::IsRightHalf(c.ch);
  const Cell lead = half && col > 1 ? s.At(col - 1, row) : c;
  const bool wide = text::IsWide(text::LeadOf(lead.ch));
  const bool whole = half ? col > 1 && lead.ch == text::LeadOf(c.ch) && wide
                          : !wide || (col < console::kColumns && s.At(col + 1, row).ch == text::RightHalf(c.ch));
  if (!whole) return {Expected(Cell{' ', c.attr}, caps, teletype)};  // cut from its character: a blank
  // The colours of the character's attribute (a blank, in mono, where it shows nothing).
  ExpectedCell e{Expected(Cell{' ', lead.attr}, caps, teletype)};
  if (caps.colour == ColourMode::Mono && console::terminal::MonoInvisible(lead.attr)) return e;
  if (caps.encoding) {
    // One byte of the locale's set in each cell ('?' for a wide character).
    e.shown.glyph = U'?';
    if (!wide && caps.encoding->charset) {
      // (a cluster: the first character of its composed form)
      const char32_t first = text::IsCluster(c.ch) ? console::DecodeUtf8(text::Nfc(text::ClusterText(c.ch))).c
                                                   : text::CodePointOf(c.ch);
      e.shown.glyph = caps.encoding->charset->ByteFor(first);
    }
    return e;
  }
  const bool unsure = WidthUnsure(lead.ch);
  if (half) {
    e.shown.glyph = kRightHalfShown;
    e.check = unsure ? Check::Nothing : Check::Glyph;
    return e;
  }
  e.shown.glyph = ShownAlone(c.ch);
  e.shown.width = wide ? 2 : 1;
  if (unsure) e.check = Check::Colours;
  return e;
}

Emulator::Emulator(int cols, int rows, bool latin1) : vt_(vterm_new(rows, cols)), latin1_(latin1) {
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

Emulator::~Emulator() { vterm_free(vt_); }

void Emulator::Write(const std::string& bytes) {
  if (!latin1_) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    return;
  }
  // A Latin-1 terminal: each byte from 0xA0 on is the letter of that number (libvterm
  // itself reads only UTF-8 or ASCII).
  std::string utf8;
  for (const char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    if (u >= 0xA0) {
      console::AppendUtf8(utf8, u);
    } else {
      utf8 += b;
    }
  }
  vterm_input_write(vt_, utf8.data(), utf8.size());
}

void Emulator::Resize(int cols, int rows) { vterm_set_size(vt_, rows, cols); }

int Emulator::CursorCol() const {
  VTermPos p;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
  return p.col + 1;
}

int Emulator::CursorRow() const {
  VTermPos p;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
  return p.row + 1;
}

Shown Emulator::At(int col, int row) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  Shown s;
  // An erased cell holds no character: it shows as a blank.
  s.glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  s.width = cell.width;
  s.fg = ColourOf(cell.fg, true);
  s.bg = ColourOf(cell.bg, false);
  s.bold = cell.attrs.bold;
  s.underline = cell.attrs.underline != 0;
  s.blink = cell.attrs.blink;
  s.reverse = cell.attrs.reverse;
  return s;
}

bool Matches(const Emulator& term, const RenderedScreen& view, int round) {
  const Renderer& r = view.r;
  const Frame& f = view.frame;
  const bool teletype = view.programKind == ProgramKind::Teletype;
  const int cols = teletype ? console::kColumns : r.Cols(), rows = teletype ? console::kRows : r.Rows();
  int bad = 0;
  // The model with the soft pointer on it: over half of a wide character, the other half
  // is a blank.
  Screen model = *f.screen;
  if (f.pointerShown && Screen::Inside(f.pointerCol, f.pointerRow))
    model.Put(f.pointerCol, f.pointerRow, f.pointer.ch, f.pointer.attr);
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= cols; ++col) {
      const int mc = col - r.OffsetCol(), mr = row - r.OffsetRow();
      ExpectedCell expected{Expected(Cell{' ', 0x00}, r.Caps(), teletype)};  // the screen's black around the model
      if (Screen::Inside(mc, mr)) expected = ExpectedAt(model, mc, mr, r.Caps(), teletype);
      const Shown shown = term.At(col, row);
      bool ok = shown == expected.shown;
      switch (expected.check) {
        case ExpectedCell::Check::Whole: break;
        case ExpectedCell::Check::Glyph: ok = shown.glyph == expected.shown.glyph; break;
        case ExpectedCell::Check::Colours: ok = shown.fg == expected.shown.fg && shown.bg == expected.shown.bg; break;
        case ExpectedCell::Check::Nothing: ok = true; break;
      }
      if (!ok && ++bad <= 4)
        ADD_FAILURE() << "round " << round << ", terminal cell " << col << "," << row << " (glyph 0x" << std::hex
                      << (Screen::Inside(mc, mr) ? static_cast<unsigned>(model.At(mc, mr).ch) : 0u) << std::dec
                      << "): shows " << shown << ", wanted " << expected.shown;
    }
  }
  const bool cursorShown = f.cursor != CursorShape::Hidden;
  if (term.CursorVisible() != cursorShown && ++bad <= 4) ADD_FAILURE() << "round " << round << ": cursor visibility";
  // Never on the right half of a wide character: on its first cell.
  int cursorCol = f.cursorCol;
  if (Screen::Inside(cursorCol, f.cursorRow) && cursorCol > 1) {
    const Cell at = f.screen->At(cursorCol, f.cursorRow);
    if (text::IsRightHalf(at.ch) && f.screen->At(cursorCol - 1, f.cursorRow).ch == text::LeadOf(at.ch)) --cursorCol;
  }
  const bool cursorPlaced =
      term.CursorCol() == cursorCol + r.OffsetCol() && term.CursorRow() == f.cursorRow + r.OffsetRow();
  if (cursorShown && !cursorPlaced && ++bad <= 4)
    ADD_FAILURE() << "round " << round << ": cursor at " << term.CursorCol() << "," << term.CursorRow();
  return bad == 0;
}

}  // namespace render_testing
