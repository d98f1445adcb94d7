// Turns frames of the 80 x 25 model into the bytes that bring a terminal up to date.
// It remembers what the terminal shows (the front buffer), so only the cells that
// changed are sent, the cursor is moved only across gaps, and an attribute is sent only
// when it changes. A full repaint happens only after Invalidate (a resize, a return
// from graphics). The model sits in the terminal's top-left corner; a terminal smaller
// than 80 x 25 gets a notice instead until it is made larger.
// Pure: no file descriptor, no clock. The sequences are listed in term_caps.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/backend.h"
#include "console/terminal/term_caps.h"

namespace console::terminal {

class Renderer {
 public:
  explicit Renderer(const TermCaps& caps) : caps_(caps) {}

  const TermCaps& Caps() const { return caps_; }
  // The terminal's size in cells; a change repaints everything.
  void SetSize(int cols, int rows);
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  bool TooSmall() const { return cols_ < kColumns || rows_ < kRows; }

  // The next Render repaints the whole screen.
  void Invalidate();
  // Something else wrote to the terminal: cursor, attribute and cursor looks are unknown.
  void ForgetState();

  // Appends to out what makes the terminal show frame.
  void Render(const Frame& frame, std::string& out);

  // The SGR sequence of an attribute (always from a reset, see term_caps.h).
  void AppendSgr(std::uint8_t attr, std::string& out) const;
  // The glyph a cell shows, in UTF-8 (a blank for cells the attribute makes invisible).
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
  void MoveTo(int col, int row, std::string& out);
  void AppendNotice(std::string& out);
  void AppendCursor(const Frame& frame, std::string& out);
  static int Index(int col, int row) { return (row - 1) * kColumns + (col - 1); }

  TermCaps caps_;
  int cols_ = kColumns, rows_ = kRows;
  std::array<Cell, kColumns * kRows> front_{};
  bool valid_ = false;          // front_ is what the terminal shows
  bool noticeShown_ = false;
  int curCol_ = 0, curRow_ = 0;  // where the terminal's cursor is; 0 when unknown
  int sgrAttr_ = -1;             // the attribute the terminal draws with; -1 unknown
  int shownShape_ = -1;          // 0 underline, 1 block; -1 unknown
  int shownVisible_ = -1;        // 0 hidden, 1 shown; -1 unknown
};

}  // namespace console::terminal
