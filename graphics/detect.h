// Finding out what the terminal can show, and how large it is in pixels.
//
// One probe, sent as a single write and answered within the graphics layer's timeout,
// asks in this order:
//   ESC _ G i=7002,s=1,v=1,a=q,t=d,f=24 ; AAAA ESC \   kitty graphics protocol: OK?
//   ESC _ G i=7004,a=q,t=d,f=100 ; <PNG> ESC \          and PNG pictures (f=100): OK?
//   ESC _ G a=t,i=7003,...,q=2 ESC \                    a test image (no answer)
//   ESC _ G a=f,r=1,i=7003,... ESC \                    can its frame be edited: OK?
//   ESC _ G a=d,d=I,i=7003,q=2 ESC \                    and the test image freed again
//   ESC [ 14 t                                           text area in pixels
//   ESC [ 16 t                                           cell size in pixels
//   ESC [ c                                              primary device attributes (DA1)
// A terminal is believed only in what it answered: frames are edited in place only where
// the edit was answered OK (some terminals show whole pictures and silently ignore edits
// of their frames); silence is no answer.
// Every terminal answers DA1, so its reply ends the probe; a 4 among its parameters
// means sixel graphics. A sixel terminal is then asked how large a sixel image may be
// (XTSMGRAPHICS, ESC [ ? 2 ; 1 ; 0 S, again followed by DA1).
//
// Left out where they would do harm: the Linux console prints APC strings and reads
// ESC [ ? ... S as a scroll, so it is asked DA1 alone; tmux and screen take an APC string
// for the pane's title, so inside them the kitty questions are not asked (DA1 there comes
// from the multiplexer itself, which says whether it shows sixel images).
//
// The replies are untrusted bytes: they may come split anywhere, joined with other
// input, cut short or in a flood. ProbeReplyParser reads them as a terminal's parser
// would (ground, escape, control sequence, string), keeps a bounded amount of state, and
// takes nothing from a sequence it does not know.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/charset.h"

namespace graphics {

struct TerminalCaps {
  bool kitty = false;        // answers the kitty graphics query with OK
  bool kittyFrames = false;  // and answered OK to editing an image's frame in place
  bool kittyPng = false;     // and answered OK to a PNG picture
  bool sixel = false;        // DA1 lists sixel graphics
  bool answered = false;     // a DA1 reply came at all
  int cellWidth = 0, cellHeight = 0;      // ESC [ 6 ; h ; w t
  int areaWidth = 0, areaHeight = 0;      // ESC [ 4 ; h ; w t
  int sixelMaxWidth = 0, sixelMaxHeight = 0;  // ESC [ ? 2 ; 0 ; w ; h S
};

inline constexpr int kProbeImageId = 7002;
inline constexpr int kProbeFrameImageId = 7003;
inline constexpr int kProbePngImageId = 7004;

// Which questions a terminal may be asked.
enum class TerminalKind : std::uint8_t { Ordinary, LinuxConsole, Multiplexer };
// From $TERM and whether the program runs inside tmux or screen ($TMUX, $STY).
TerminalKind KindOfTerminal(std::string_view term, bool insideMultiplexer);

std::string ProbeRequest(TerminalKind kind);
// The follow-up question to a sixel terminal.
std::string SixelSizeRequest();

class ProbeReplyParser {
 public:
  // The next bytes of the replies, cut anywhere.
  void Feed(std::string_view bytes);
  // The DA1 answer has come: the probe is over, and what follows is not read.
  bool Complete() const { return complete_; }
  TerminalCaps Caps() const;

  // Bounds of what is kept of one sequence.
  static constexpr std::size_t kMaxParams = 16;
  static constexpr std::size_t kMaxStringKept = 64;
  static constexpr int kMaxNumber = 99999;  // larger numbers read as this

 private:
  enum class State : std::uint8_t { Ground, Escape, Csi, String, StringEscape };
  void Csi(char final);
  void StringEnd();

  State state_ = State::Ground;
  bool complete_ = false;
  // The control sequence being read.
  char marker_ = 0;         // '?', '>', '<' or '=' right after CSI, else 0
  bool intermediate_ = false;
  bool broken_ = false;     // a byte that has no place in a control sequence
  std::array<int, kMaxParams> params_{};
  std::size_t paramCount_ = 0;
  bool overflow_ = false;   // more parameters than are kept
  // The string being read: its introducer and first bytes.
  char stringKind_ = 0;
  std::string kept_;
  TerminalCaps caps_;
  bool frameOk_ = false, frameError_ = false;
};

// What the graphics layer knows of the terminal it shows the picture on.
//
// Cells need not be a whole number of pixels: a browser terminal lays out 80 cells of a
// 14 px font in 674 pixels (8.425 each) and puts cell c's left edge at pixel
// floor(c * 674 / 80). areaWidth x areaHeight are then the text area's pixels, and a
// picture must follow those edges (CellLeft, CellTop) where cells meet.
struct TerminalGeometry {
  int cols = 80, rows = 25;
  int cellWidth = 0, cellHeight = 0;  // whole pixels per cell (rounded down), 0 when unknown
  int areaWidth = 0, areaHeight = 0;  // the text area's pixels where a cell is no whole number
                                      // of them across (down), else 0
  int sixelMaxWidth = 0, sixelMaxHeight = 0;  // 0: no limit said
  bool colour = true;                 // false: a monochrome terminal
  bool brightBackground = true;       // the terminal has the bright backgrounds (SGR 100..107)
  bool brightAsBold = false;          // a bright foreground is sent as bold (the Linux console)
  const console::Charset* charset = nullptr;   // the text's character set; nothing: UTF-8
};

// Limits on what a terminal's size reports can make the picture take. The window
// size and the pixel replies are believed only within these; beyond them the picture
// stays at the limit, so no report can make the celebration use much memory.
inline constexpr int kMaxCols = 1000, kMaxRows = 500;
inline constexpr int kMaxCellPixels = 256;

// The geometry from the window size (TIOCGWINSZ) and the probe's replies. The window's
// own pixel size wins over the text area's reply, which wins over the cell size reply
// (a browser terminal rounds that one to whole pixels); a window's size may hold a
// border as well, so a cell is taken as the whole pixels it has of it. Where the largest
// sixel image the terminal reports lies within a cell of that size, it is the text area
// itself, and a cell is its share of it, a fraction of a pixel where it falls so.
TerminalGeometry GeometryFrom(const console::TerminalSize& size, const TerminalCaps& caps, bool colour, bool linuxConsole);

// The left (top) edge of cell column (row) c, counted from 0, in pixels of the text area.
int CellLeft(const TerminalGeometry& g, int c);
int CellTop(const TerminalGeometry& g, int r);
// Cells are not a whole number of pixels across or down.
inline bool FractionalCells(const TerminalGeometry& g) { return g.areaWidth > 0 || g.areaHeight > 0; }

}  // namespace graphics
