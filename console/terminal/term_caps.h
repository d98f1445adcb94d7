// Terminal families: which escape sequences the terminal backend uses where (they are
// spelled in sequences.h).
//
// Every sequence the backend sends (ESC = \x1b, CSI = ESC [, SP = a space):
//   CSI ? 1049 h / CSI ? 1049 l   enter / leave the alternate screen (full-screen program,
//                                 families that have one)
//   CSI ? 7 l / CSI ? 7 h         auto-wrap off while the program runs / back on at the end
//   CSI ? 1000 h  CSI ? 1006 h    mouse button reports in SGR form (full-screen program, families
//   CSI ? 1006 l  CSI ? 1000 l    with a mouse); switched off again at the end
//   CSI ? 2004 h / CSI ? 2004 l   bracketed paste on while the program runs / off whenever
//                                 the terminal is given back (end, signal, stop)
//   CSI ? 25 l / CSI ? 25 h       hide / show the cursor
//   CSI 3 SP q                    cursor shape: blinking underline (the normal cursor)
//   CSI 1 SP q                    cursor shape: blinking block (large and block cursors)
//   CSI n SP q, or the description's Se   the cursor's own shape back at the end, only
//                                 where a shape was set: the one the terminal reported,
//                                 else its description's way; where neither is known no
//                                 shape is ever set (CSI 0 SP q is a blinking block to
//                                 xterm and rxvt-unicode, whatever theirs was)
//   CSI ? 2 c / CSI ? 6 c / CSI ? 0 c   the same three shapes on the Linux console
//   CSI > c, DCS $ q SP q ST, CSI c     the question at the start (start_answers.h): who
//                                 answers (GNU screen, also inside tmux), the cursor's shape
//   CSI c                         after a picture's frame, a fence: its answer says the
//                                 terminal has taken the frame in (Backend::SendFence)
//   CSI H, CSI r H, CSI r ; c H   cursor to row 1 column 1, row r column 1, row r column c
//   CSI n A / B / C / D           cursor n rows up / down, n columns right / left (never
//                                 across the scroll region's edges, which stop them)
//   CR, LF, BS                    cursor to column 1, one row down (not on the region's
//                                 last row), one column left; also the cells between sent again
//   CSI [0] ; ... m               the pen: only what differs from the current one; from a
//                                 reset (0) when a flag must go or the pen is unknown:
//                                 colour: 30-37 foreground, 40-47 background, 90-97 bright
//                                 foreground (or 1 + 30-37 where there is no 90-97),
//                                 38;2;r;g;b and 48;2;r;g;b for the exact PC colours on
//                                 24-bit terminals, 39 / 49 the terminal's own colours
//                                 (a teletype program's light grey on black), 5 blink;
//                                 mono: 1 bold, 4 underline, 7 reverse, 5 blink
//   CSI 0 m                       attributes back to the terminal's default
//   CSI t ; b r / CSI r           scroll region rows t..b / the whole screen (both home the
//                                 cursor); a region stays set between frames
//   CSI n S / CSI n T             scroll the region up / down n rows (families that have them)
//   LF / ESC M                    the same on the region's last / first row (RI)
//   ESC 7 / ESC 8                 save / restore cursor and pen around changes elsewhere,
//                                 only off the alternate screen (leaving it restores the
//                                 user's cursor from the same place on some terminals)
//   CSI r, or ESC 7 CSI r ESC 8   leaving: the whole screen as scroll region (the cursor
//                                 kept, off the alternate screen)
//   CSI 2 J                       erase the whole screen (before a full repaint, the size notice;
//                                 inside GNU screen, after CSI H, before leaving the alternate screen)
//   CSI n X / CSI K               erase n cells from the cursor / to the end of the row, in
//                                 place of sending blanks: in the pen's background where the
//                                 terminal erases in it (not GNU screen by default), else only
//                                 with the terminal's own background; CSI n X not on the
//                                 no-colour family (a VT100 has only CSI K)
//   CSI 999 ; 1 H then LFs        teletype start: scroll what the terminal showed into its history
//   CR, then lines ending CR LF   the final screen reprinted on the primary screen (keepScreen)
//   CAN                           first byte after a signal: ends any sequence cut in half
//   smacs / rmacs / enacs         (locales other than UTF-8) into and out of the terminal's
//                                 line-drawing set for frames, and once at the start what
//                                 makes it ready, as its terminfo entry says; without an
//                                 entry ESC ( 0 / ESC ( B, on the Linux console SO / SI and
//                                 ESC ) 0; out of it again whenever the terminal is given back
//   plus the bytes the graphics layer passes through WriteRaw and Query.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "console/terminal/sequences.h"

namespace console::terminal {

enum class Family : std::uint8_t {
  XtermLike,    // xterm, VTE, Konsole, kitty, foot, WezTerm, rxvt, ... and anything unknown
  LinuxConsole,
  Multiplexer,  // tmux, screen
  NoColour,     // vt100, vt220, dumb, *-mono
};

enum class ColourMode : std::uint8_t {
  Mono,          // normal / bold / underline / reverse
  Ansi16Bold,    // 30-37 / 40-47, bright foreground as bold
  Ansi16Bright,  // 30-37 / 40-47, bright foreground as 90-97
  TrueColour,    // the exact 16 PC colours as 24-bit SGR
};

enum class CursorStyle : std::uint8_t { None, Decscusr, LinuxSoft };

struct TextEncoding;  // text_encoding.h

struct TermCaps {
  Family family = Family::XtermLike;
  ColourMode colour = ColourMode::Ansi16Bright;
  bool altScreen = true;
  CursorStyle cursor = CursorStyle::Decscusr;
  bool mouse = true;
  bool scrollSequences = true;  // CSI n S / CSI n T scroll the region wherever the cursor is
  bool eraseInPen = true;       // erasing and scrolling fill with the pen's background
  // Characters in the locale's set and the line-drawing set; nothing: UTF-8.
  std::shared_ptr<const TextEncoding> encoding;
};

// One row per family: what it can do.
struct FamilyTraits {
  Family family;
  ColourMode colour;        // without 24-bit colour
  bool trueColourAllowed;   // may COLORTERM switch on 24-bit colour?
  bool altScreen;
  CursorStyle cursor;
  bool mouse;
  bool scrollSequences;     // without them: LF at the region's bottom, RI at its top
};

inline constexpr FamilyTraits kFamilies[] = {
    {Family::XtermLike, ColourMode::Ansi16Bright, true, true, CursorStyle::Decscusr, true, true},
    {Family::LinuxConsole, ColourMode::Ansi16Bold, false, false, CursorStyle::LinuxSoft, false, false},
    {Family::Multiplexer, ColourMode::Ansi16Bright, true, true, CursorStyle::Decscusr, true, true},
    {Family::NoColour, ColourMode::Mono, false, true, CursorStyle::None, false, false},
};

Family FamilyOf(std::string_view term);

// Their names, for the diagnostic log.
const char* FamilyName(Family family);
const char* ColourModeName(ColourMode mode);

// term: $TERM; colorTerm: $COLORTERM; noColor: $NO_COLOR is set and not empty.
TermCaps DetectTerminal(std::string_view term, std::string_view colorTerm, bool noColor);

}  // namespace console::terminal
