// Turns frames of the 80 x 25 model into the bytes that bring a terminal up to date.
//
// It remembers what the terminal shows (the front buffer: a glyph and a pen per cell, the
// cursor, the pen, the scroll region), so only cells that changed are sent. For each frame
// it weighs a few ways of sending the changes and sends the shortest:
//   - cursor movements: absolute, relative, CR, BS, LF, or the cells in between again;
//   - pens: only what differs from the terminal's current one (pen.h);
//   - scrolls: where whole rows of the wanted picture stand higher or lower on the
//     terminal, cell for cell, a scroll region and the terminal's own scroll move them
//     (scroll_finder.h); the rows that come free are then painted like any others;
//   - a run of blanks erased (CSI n X, CSI K) instead of sent, where that is shorter; the
//     rows a scroll frees are blanks in the pen's background, set first where they want it;
//     the rows outside a scroll region sent before the scroll or after it;
//   - the changes just left of where the cursor ends first, then the others: a typed
//     character whose status line changes too. Where the terminal's saved cursor is free
//     (not on the alternate screen, whose way back restores the user's cursor from the
//     same place on some terminals), the cursor and pen are saved there (ESC 7) before
//     the visit elsewhere and restored in two bytes after it (ESC 8).
// A full repaint happens only after Invalidate (a resize, a return from graphics).
//
// Characters code page 437 lacks: in a UTF-8 locale a wide one (two cells in the model) is
// sent once and fills both cells, and the cursor moves on by two; writing or erasing
// either half on the terminal takes the whole character with it, so the other half is
// then taken as unknown. A lone combining mark is sent on a dotted circle, so that it
// never falls onto the character before it. Where terminals disagree on a character's
// width (emoji sequences, with a joiner or a variation selector, and the pictures past
// U+1F000) the cursor's column is taken as unknown after it, so the next move is
// absolute and a terminal that disagrees misdraws that character at most. In other
// locales such a character is one byte of the set (charset.h), and a wide one '?' in each
// of its cells. Controls and format characters (bidirectional marks, zero-width spaces,
// C1 controls) are never sent: a stand-in shows instead. The cursor is never put on the
// right half of a wide character.
//
// A full-screen program's model sits in the middle of a larger terminal, the rest painted
// in the screen's black; a teletype program's stays in the top-left corner, and its light
// grey on black is drawn in the terminal's own colours (it sets no colours of its own). A
// terminal smaller than 80 x 25 gets a notice instead until it is made larger.
// Pure: no file descriptor, no clock. The sequences are listed in term_caps.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/program_kind.h"
#include "console/terminal/pen.h"
#include "console/terminal/term_caps.h"

namespace console::terminal {

struct ScrollMove;

class Renderer {
 public:
  explicit Renderer(const TermCaps& caps, ProgramKind kind = ProgramKind::FullScreen);

  const TermCaps& Caps() const { return caps_; }
  // The terminal's size in cells; a change repaints everything.
  void SetSize(int cols, int rows);
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  bool TooSmall() const { return cols_ < kColumns || rows_ < kRows; }
  // How many terminal columns and rows lie left of and above the model's first cell.
  int OffsetCol() const { return offCol_; }
  int OffsetRow() const { return offRow_; }

  // The next Render repaints the whole screen.
  void Invalidate();
  // Something else wrote to the terminal: cursor, pen, scroll region and cursor looks
  // are unknown.
  void ForgetState();
  // Before bytes from elsewhere (pictures, queries): the scroll region back to the whole
  // screen and the terminal's own characters (not the line-drawing set), as they expect
  // to find them. Appends nothing when they already are.
  void AppendWholeScreenRegion(std::string& out);

  // How cursor shapes are set from now on (CursorStyle::None: they are not, the terminal
  // keeps its own).
  void SetCursorStyle(CursorStyle style) { caps_.cursor = style; }
  // A shape was ever sent: the terminal's own must be given back at the end.
  bool ShapeChanged() const { return shapeChanged_; }

  // Appends to out what makes the terminal show frame.
  void Render(const Frame& frame, std::string& out);

  // The SGR sequence of an attribute from a reset.
  void AppendSgr(std::uint8_t attr, std::string& out) const;
  // The glyph a cell shows on its own, in UTF-8 (a blank for cells the attribute makes
  // invisible, and for either half of a wide character).
  void AppendGlyph(Cell c, std::string& out) const;
  // Does a cell show anything: a glyph, a background, a reverse or underlined blank?
  bool Visible(Cell c) const;
  // The last row showing something (0 for a blank screen).
  int LastVisibleRow(const Screen& s) const;
  // The rows of s down to the last one showing something, as lines ending in CR LF, with
  // their colours; blank cells use the terminal's own colours. For the primary screen.
  void AppendLines(const Screen& s, std::string& out) const;
  // Moves the cursor to row, col (terminal cells, 1-based).
  static void AppendMove(int col, int row, std::string& out);

 private:
  // What a cell shows: its glyph and the index of its pen in pens_, packed so that a
  // row compares and hashes as plain integers. The glyph is, in a UTF-8 locale, a code
  // point or a cluster's glyph (text/glyph.h), with the flags below; in other locales a
  // byte of the set, with TextEncoding::kLineDrawing.
  using Look = std::uint64_t;
  static constexpr char32_t kGlyphBits = 0x00FFFFFF;
  static constexpr char32_t kWide = 0x01000000;      // a wide character: its right half follows
  static constexpr char32_t kHalf = 0x02000000;      // the right half of the wide character before
  static constexpr char32_t kLoneMark = 0x04000000;  // a mark on nothing: sent on a dotted circle
  static constexpr char32_t kUnsure = 0x08000000;    // terminals disagree on its width
  static constexpr std::uint16_t kDefaultPen = 0;           // pens_[0]: the terminal's own
  static constexpr Look kUnknown = ~static_cast<Look>(0);  // never equal to a wanted cell
  static Look MakeLook(char32_t glyph, std::uint16_t pen) { return static_cast<Look>(pen) << 32 | glyph; }
  static char32_t GlyphOf(Look l) { return static_cast<char32_t>(l & 0xFFFFFFFF); }
  static std::uint16_t PenOfLook(Look l) { return static_cast<std::uint16_t>(l >> 32); }

  // The terminal as far as it is known.
  struct Shown {
    std::vector<Look> cells;  // the drawing area, row by row
    int col = 0, row = 0;     // the cursor; 0 when unknown
    int pen = -1;             // index into pens_; -1 unknown
    int top = 0, bottom = 0;  // the scroll region; 0 when unknown
    int lineDrawing = -1;     // 1 in the line-drawing set, 0 out of it, -1 unknown
    // Everything but the cells.
    void TakeStateOf(const Shown& o) {
      col = o.col;
      row = o.row;
      pen = o.pen;
      top = o.top;
      bottom = o.bottom;
      lineDrawing = o.lineDrawing;
    }
  };

  // One way of sending a frame.
  struct Plan {
    bool scroll = false;
    int top = 0, bottom = 0, lines = 0;  // the scroll, if any
    int penBefore = -1;                  // the pen set before it (its rows come free in it)
    bool outsideFirst = false;           // the rows outside the region sent before it
    bool cursorFirst = false;            // SendChangesCursorFirst, not row order
  };

  // A cell on its own (the soft pointer, the margin): a wide character is a blank.
  Look LookOf(Cell c) const {
    if (c.ch >= 0x100) return GlyphLook(c, false);
    return MakeLook(monoInvisible_[c.attr] ? U' ' : glyphs_[c.ch], penOf_[c.attr]);
  }
  // A glyph code page 437 lacks (not a right half); paired: its right half follows it.
  Look GlyphLook(Cell c, bool paired) const;
  // The looks of a row of the model.
  void RowLooks(const Screen& s, int row, Look* to) const;
  static bool IsHalf(Look l) { return l != kUnknown && (GlyphOf(l) & kHalf) != 0; }
  static bool IsWideLook(Look l) { return l != kUnknown && (GlyphOf(l) & kWide) != 0; }
  // The terminal erases a wide character of which either half is written: when cells
  // col .. col + count - 1 are written, the other half of a pair they cut is unknown.
  void ForgetCutPairs(Shown& s, int col, int row, int count) const;
  int AreaCols() const { return fullScreen_ ? cols_ : kColumns; }
  int AreaRows() const { return fullScreen_ ? rows_ : kRows; }
  std::size_t Index(int col, int row) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(AreaCols()) + static_cast<std::size_t>(col - 1);
  }

  void BuildWanted(const Frame& frame);
  void StartRepaint(Shown& s, std::string& out) const;
  // Row hashes of what is shown and of what is wanted, for the scroll search.
  void HashRows(const std::vector<bool>& differs);
  // The plans: an optional scroll, then the changes in row order, or with the visit away
  // from where the cursor ends.
  bool RunPlan(Shown& s, const Plan& plan, const Frame& frame, std::string& out) const;
  void SendBestPlan(const std::vector<Plan>& plans, std::vector<bool> touched, const Frame& frame, std::string& out);
  void Scroll(Shown& s, const Plan& plan, std::string& out) const;
  int FreedRowsPen(const ScrollMove& move) const;
  // The rows from skipTop to skipBottom are left out.
  void SendChanges(Shown& s, std::string& out, int skipTop = 0, int skipBottom = -1) const;
  bool Erasable(Look l) const;
  int EraseRun(const Shown& s, int col, int row) const;
  void Erase(Shown& s, int col, int row, int count, std::string& out) const;
  bool SendChangesCursorFirst(Shown& s, int col, int row, std::string& out) const;

  void Put(Shown& s, int col, int row, Look want, std::string& out) const;
  // The same for a look with flags: a wide character, its right half, a mark on nothing,
  // a character whose width terminals disagree on.
  void PutFlagged(Shown& s, int col, int row, Look want, std::string& out) const;
  // A glyph's bytes: UTF-8, or the locale's byte in or out of the line-drawing set
  // (lineDrawing: the set's state before and after, as Shown keeps it).
  void AppendGlyphBytes(int& lineDrawing, char32_t glyph, std::string& out) const;
  void SetPen(Shown& s, int pen, std::string& out) const;
  void MoveTo(Shown& s, int col, int row, std::string& out) const;
  std::string MoveBytes(const Shown& s, int col, int row) const;
  std::string ColumnBytes(const Shown& s, int row, int from, int to) const;
  bool VerticalMoveSafe(const Shown& s, int from, int to) const;
  bool LineFeedSafe(const Shown& s, int from, int to) const;

  void AppendNotice(std::string& out);
  void AppendCursor(const Frame& frame, std::string& out);

  TermCaps caps_;
  bool fullScreen_;
  bool saveCursorFree_;  // ESC 7 / ESC 8 may be used
  int cols_ = kColumns, rows_ = kRows;
  int offCol_ = 0, offRow_ = 0;
  std::vector<Pen> pens_;                       // every distinct pen, the default first
  std::array<std::uint16_t, 256> penOf_{};      // attribute -> pen index
  std::array<char32_t, 256> glyphs_{};          // code page 437 byte -> glyph (mono rules aside)
  std::array<bool, 256> monoInvisible_{};       // attributes that show no glyph
  Look margin_ = 0;                             // the screen's black around the model
  Shown shown_;
  std::vector<Look> wanted_;
  bool wantedValid_ = false;  // wanted_ was built for this size from lastScreen_
  std::vector<bool> touched_;  // the rows of wanted_ this frame built again
  Screen lastScreen_;
  int lastPointerCol_ = 0, lastPointerRow_ = 0;  // 0: no pointer drawn
  std::vector<Look> savedRows_, bestRows_;
  std::size_t budget_ = std::string::npos;  // while plans are tried: the bytes to beat
  std::vector<std::uint64_t> shownHashes_, wantedHashes_;
  bool shownHashesValid_ = false;  // shownHashes_ describe shown_.cells
  bool repaint_ = true;
  bool noticeShown_ = false;
  mutable bool cutBehind_ = false;  // ForgetCutPairs took a cell left of where it wrote
  int shownShape_ = -1;    // 0 underline, 1 block; -1 unknown
  bool shapeChanged_ = false;
  int shownVisible_ = -1;  // 0 hidden, 1 shown; -1 unknown
};

}  // namespace console::terminal
