// The renderer's test harness, shared by the renderer's tests:
//   - RenderedScreen: a renderer with the screen model and the frame it draws; change the
//     screen and the frame, and Render() gives the bytes that bring the terminal up to date;
//   - Emulator: a real terminal emulator (libvterm) the bytes are written to, read back
//     cell by cell;
//   - Matches: every cell of the emulator against what the model asks for, worked out here
//     from the attribute bytes independently of the renderer, and the cursor.
//
//   RenderedScreen view(Xterm(ColourMode::TrueColour));
//   Emulator term(80, 25);
//   view.screen.At(5, 3) = Cell{'X', 0x1E};
//   term.Write(view.Render());
//   EXPECT_TRUE(Matches(term, view, 1));
#pragma once

#include <string>

#include "console/program_kind.h"
#include "console/screen.h"
#include "console/terminal/renderer.h"
#include "console/terminal/term_caps.h"

struct VTerm;
struct VTermScreen;

namespace render_testing {

using console::Cell;
using console::CursorShape;
using console::Frame;
using console::ProgramKind;
using console::Screen;
using console::terminal::ColourMode;
using console::terminal::DetectTerminal;
using console::terminal::Renderer;
using console::terminal::TermCaps;

// An xterm with 256 colours, drawn in the given colour mode.
TermCaps Xterm(ColourMode mode = ColourMode::Ansi16Bright);

// A renderer with the screen model and the frame it draws (frame.screen is &screen).
struct RenderedScreen {
  explicit RenderedScreen(const TermCaps& caps = Xterm(), ProgramKind kind = ProgramKind::FullScreen);
  RenderedScreen(const RenderedScreen&) = delete;
  RenderedScreen& operator=(const RenderedScreen&) = delete;
  // The bytes of the frame as it stands now.
  std::string Render();

  const ProgramKind programKind;
  Renderer r;
  Screen screen;
  Frame frame;
};

// A colour as the emulator reports it.
struct Colour {
  enum Kind { Default, Indexed, Direct } kind = Default;
  int index = 0;
  int r = 0, g = 0, b = 0;
  bool operator==(const Colour& o) const;
};

// What one cell of the terminal shows.
struct Shown {
  char32_t glyph = U' ';
  int width = 1;
  Colour fg, bg;
  bool bold = false, underline = false, blink = false, reverse = false;
  bool operator==(const Shown& o) const = default;
};
std::ostream& operator<<(std::ostream& os, const Colour& c);
std::ostream& operator<<(std::ostream& os, const Shown& s);

// What a code page 437 cell of the model must look like on a terminal of those
// capabilities.
Shown Expected(Cell c, const TermCaps& caps, bool teletype);

// What a cell of any glyph must look like, with the cells beside it (a wide character
// and its right half, text/glyph.h): how much of it is certain.
struct ExpectedCell {
  Shown shown;
  enum class Check : std::uint8_t {
    Whole,    // glyph, width and colours
    Glyph,    // the glyph only (libvterm leaves a right half's colours as they were)
    Colours,  // the colours only: a character whose width terminals disagree on may be
              // misdrawn in its own cells (nowhere else)
    Nothing,  // the second cell of such a character: anything
  } check = Check::Whole;
};
ExpectedCell ExpectedAt(const Screen& s, int col, int row, const TermCaps& caps, bool teletype);
// What libvterm shows in the right half of a wide character.
inline constexpr char32_t kRightHalfShown = 0xFFFFFFFF;

class Emulator {
 public:
  // latin1: a terminal of the ISO-8859-1 locale (bytes 0xA0 and up are its letters).
  Emulator(int cols, int rows, bool latin1 = false);
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;
  void Write(const std::string& bytes);
  void Resize(int cols, int rows);
  bool CursorVisible() const { return cursorVisible_; }
  // 1-based, as the model counts.
  int CursorCol() const;
  int CursorRow() const;
  Shown At(int col, int row) const;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  bool cursorVisible_ = true;
  bool latin1_;
};

// Every cell of the terminal against the model (placed as the renderer places it, the
// screen's black around it), the cursor's visibility and place; reports the first few
// mismatches, each as a failure naming the round, and returns whether all matched.
bool Matches(const Emulator& term, const RenderedScreen& view, int round);

}  // namespace render_testing
