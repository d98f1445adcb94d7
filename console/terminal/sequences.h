// The escape sequences the programs send, spelled in one place: the terminal backend's
// (term_caps.h says which of them it uses on which family of terminals), and those of the
// graphics layer's presenters and probes (their headers say which each one sends); and
// how the replies the programs read begin and end.
// ESC = \x1b, CSI = ESC [, SP = a space.
#pragma once

#include <string>
#include <string_view>

namespace console::terminal::seq {

// ---- introducers --------------------------------------------------------------------
inline constexpr char kEsc = '\x1b';
inline constexpr std::string_view kCsi = "\x1b[";   // control sequence
inline constexpr std::string_view kSt = "\x1b\\";   // string terminator (of APC ESC _ and DCS ESC P)

// ---- the text screen ------------------------------------------------------------------
inline constexpr std::string_view kAltScreenOn = "\x1b[?1049h";
inline constexpr std::string_view kAltScreenOff = "\x1b[?1049l";
inline constexpr std::string_view kWrapOff = "\x1b[?7l";
inline constexpr std::string_view kWrapOn = "\x1b[?7h";
inline constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";
inline constexpr std::string_view kPasteOn = "\x1b[?2004h";
inline constexpr std::string_view kPasteOff = "\x1b[?2004l";
inline constexpr std::string_view kCursorHide = "\x1b[?25l";
inline constexpr std::string_view kCursorShow = "\x1b[?25h";
inline constexpr std::string_view kShapeUnderline = "\x1b[3 q";
inline constexpr std::string_view kShapeBlock = "\x1b[1 q";
inline constexpr std::string_view kShapeDefault = "\x1b[0 q";
inline constexpr std::string_view kLinuxUnderline = "\x1b[?2c";
inline constexpr std::string_view kLinuxBlock = "\x1b[?6c";
inline constexpr std::string_view kLinuxDefault = "\x1b[?0c";
inline constexpr std::string_view kSgrReset = "\x1b[0m";
inline constexpr std::string_view kEraseScreen = "\x1b[2J";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kBottomLeft = "\x1b[999;1H";
inline constexpr std::string_view kCancel = "\x18";
inline constexpr std::string_view kRegionReset = "\x1b[r";
inline constexpr std::string_view kSaveCursor = "\x1b" "7";
inline constexpr std::string_view kRestoreCursor = "\x1b" "8";
// The scroll region back to the whole screen, the cursor left where it was.
inline constexpr std::string_view kRegionResetInPlace = "\x1b" "7\x1b[r\x1b" "8";
inline constexpr std::string_view kEraseToRowEnd = "\x1b[K";
inline constexpr std::string_view kReverseIndex = "\x1bM";  // one row up; scrolls down on the region's top row
// The line-drawing set where the terminal has no terminfo entry: ESC ( 0 / ESC ( B into
// and out of it; on the Linux console SO / SI after ESC ) 0 made it ready.
inline constexpr std::string_view kG0LineDrawing = "\x1b(0";
inline constexpr std::string_view kG0Ascii = "\x1b(B";
inline constexpr std::string_view kG1LineDrawing = "\x1b)0";
inline constexpr std::string_view kShiftOut = "\x0e";
inline constexpr std::string_view kShiftIn = "\x0f";

// ---- pictures ------------------------------------------------------------------------
inline constexpr std::string_view kBlackBackground = "\x1b[40m";
// A synchronized update: the terminal shows what comes between as a whole.
inline constexpr std::string_view kSyncBegin = "\x1b[?2026h";
inline constexpr std::string_view kSyncEnd = "\x1b[?2026l";
// The kitty graphics protocol: APC G control ; payload ST.
inline constexpr std::string_view kKittyGraphics = "\x1b_G";
// A sixel image: DCS 0 ; 1 ; 0 q (square pixels, pixels not drawn stay as they are).
inline constexpr std::string_view kSixelStart = "\x1bP0;1;0q";

// ---- questions -------------------------------------------------------------------------
inline constexpr std::string_view kPrimaryAttributes = "\x1b[c";      // DA1
inline constexpr std::string_view kSecondaryAttributes = "\x1b[>c";   // DA2: who answers (a multiplexer itself)
inline constexpr std::string_view kCursorStyleQuery = "\x1bP$q q\x1b\\";  // DECRQSS of DECSCUSR: the cursor's shape
inline constexpr std::string_view kAreaPixelsQuery = "\x1b[14t";      // the text area in pixels
inline constexpr std::string_view kCellPixelsQuery = "\x1b[16t";      // one cell in pixels
inline constexpr std::string_view kSixelGeometryQuery = "\x1b[?2;1;0S";  // XTSMGRAPHICS: the largest sixel image

// ---- replies ----------------------------------------------------------------------------
inline constexpr std::string_view kPrimaryAttributesReply = "\x1b[?";    // ... c (DA1)
inline constexpr std::string_view kSecondaryAttributesReply = "\x1b[>";  // type ; ... c (DA2)
inline constexpr std::string_view kCursorStyleReply = "\x1bP1$r";        // n SP q ST (DECRQSS)
inline constexpr std::string_view kCursorStyleReplyEnd = " q\x1b\\";
inline constexpr std::string_view kPasteEnd = "\x1b[201~";               // the end of a bracketed paste

// ---- built ---------------------------------------------------------------------------
// CSI n final, the count left out where it is 1 (the default of every such sequence).
inline void AppendCsi(std::string& out, int n, char final) {
  out += kCsi;
  if (n != 1) out += std::to_string(n);
  out += final;
}
// CSI n SP q: the cursor's shape n (0 the terminal's default, 1..6 blinking and steady
// block, underline and bar).
inline void AppendCursorStyle(std::string& out, int n) {
  out += kCsi;
  out += std::to_string(n);
  out += " q";
}
// CSI row ; col H, both numbers given.
inline void AppendCursorTo(std::string& out, int row, int col) {
  out += kCsi;
  out += std::to_string(row);
  out += ';';
  out += std::to_string(col);
  out += 'H';
}

}  // namespace console::terminal::seq
