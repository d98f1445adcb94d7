#include "console/terminal/renderer.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "console/cp437.h"

namespace console::terminal {
namespace {

// DOS colour numbers 0..7 to ANSI: blue and red, cyan and brown change places.
constexpr int kAnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The 16 colours of the PC's text modes.
struct Rgb {
  int r, g, b;
};
constexpr Rgb kPcColours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

void AppendNumber(int n, std::string& out) { out += std::to_string(n); }

bool BlankGlyph(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }

// Monochrome display rules: black on black shows nothing, black on white is reverse,
// blue on black is underlined.
bool MonoInvisible(std::uint8_t attr) { return (attr & 0x07) == 0 && (attr & 0x70) == 0; }
bool MonoReverse(std::uint8_t attr) { return (attr & 0x70) == 0x70 && (attr & 0x07) == 0; }
bool MonoUnderline(std::uint8_t attr) { return (attr & 0x07) == 1 && (attr & 0x70) == 0; }

// Splits text into lines of at most width characters at spaces.
std::vector<std::string> Wrap(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    std::string word(text.substr(i, end - i));
    i = end + 1;
    while (static_cast<int>(word.size()) > width) {
      if (!line.empty()) lines.push_back(std::move(line)), line.clear();
      lines.push_back(word.substr(0, static_cast<std::size_t>(width)));
      word.erase(0, static_cast<std::size_t>(width));
    }
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

void Renderer::SetSize(int cols, int rows) {
  if (cols <= 0 || rows <= 0) cols = kColumns, rows = kRows;
  if (cols == cols_ && rows == rows_) return;
  cols_ = cols;
  rows_ = rows;
  Invalidate();
}

void Renderer::Invalidate() {
  valid_ = false;
  noticeShown_ = false;
  ForgetState();
}

void Renderer::ForgetState() {
  curCol_ = curRow_ = 0;
  sgrAttr_ = -1;
  shownShape_ = -1;
  shownVisible_ = -1;
}

void Renderer::AppendSgr(std::uint8_t attr, std::string& out) const {
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  out += "\x1b[0";
  switch (caps_.colour) {
    case ColourMode::Mono:
      if (MonoReverse(attr)) {
        out += ";7";
      } else if (!MonoInvisible(attr)) {
        if (MonoUnderline(attr)) out += ";4";
        if (fg & 8) out += ";1";
      }
      break;
    case ColourMode::Ansi16Bold:
      if (fg & 8) out += ";1";
      out += ";3";
      AppendNumber(kAnsiOf[fg & 7], out);
      out += ";4";
      AppendNumber(kAnsiOf[bg], out);
      break;
    case ColourMode::Ansi16Bright:
      out += (fg & 8) ? ";9" : ";3";
      AppendNumber(kAnsiOf[fg & 7], out);
      out += ";4";
      AppendNumber(kAnsiOf[bg], out);
      break;
    case ColourMode::TrueColour:
      for (int k = 0; k < 2; ++k) {
        const Rgb& c = kPcColours[k == 0 ? fg : bg];
        out += k == 0 ? ";38;2;" : ";48;2;";
        AppendNumber(c.r, out);
        out += ';';
        AppendNumber(c.g, out);
        out += ';';
        AppendNumber(c.b, out);
      }
      break;
  }
  if (attr & 0x80) out += ";5";
  out += 'm';
}

void Renderer::AppendGlyph(Cell c, std::string& out) const {
  if (caps_.colour == ColourMode::Mono && MonoInvisible(c.attr)) {
    out += ' ';
    return;
  }
  AppendUtf8(out, Cp437ToUnicode(c.ch));
}

bool Renderer::Visible(Cell c) const {
  if (caps_.colour == ColourMode::Mono) {
    if (MonoInvisible(c.attr)) return false;
    if (MonoReverse(c.attr) || MonoUnderline(c.attr)) return true;
    return !BlankGlyph(c.ch);
  }
  if ((c.attr & 0x70) != 0) return true;
  return !BlankGlyph(c.ch) && (c.attr & 0x0F) != 0;
}

int Renderer::LastVisibleRow(const Screen& s) const {
  for (int row = kRows; row >= 1; --row)
    for (int col = 1; col <= kColumns; ++col)
      if (Visible(s.At(col, row))) return row;
  return 0;
}

void Renderer::AppendLines(const Screen& s, std::string& out) const {
  const int last = LastVisibleRow(s);
  out += seq::kSgrReset;
  for (int row = 1; row <= last; ++row) {
    int lastCol = 0;
    for (int col = 1; col <= kColumns; ++col)
      if (Visible(s.At(col, row))) lastCol = col;
    int attr = -1;
    for (int col = 1; col <= lastCol; ++col) {
      const Cell c = s.At(col, row);
      if (!Visible(c)) {
        if (attr != -1) out += seq::kSgrReset;
        attr = -1;
        out += ' ';
        continue;
      }
      if (attr != c.attr) AppendSgr(c.attr, out);
      attr = c.attr;
      AppendGlyph(c, out);
    }
    if (attr != -1) out += seq::kSgrReset;
    out += "\r\n";
  }
}

void Renderer::AppendMove(int col, int row, std::string& out) {
  out += "\x1b[";
  if (row != 1 || col != 1) AppendNumber(row, out);
  if (col != 1) {
    out += ';';
    AppendNumber(col, out);
  }
  out += 'H';
}

void Renderer::MoveTo(int col, int row, std::string& out) {
  if (curRow_ == row && curCol_ == col) return;
  if (curRow_ == row && curCol_ > 0 && col > curCol_) {
    const int gap = col - curCol_;
    // A short gap of plain characters in the current attribute: sending them again is
    // shorter than a cursor movement.
    bool resend = valid_ && gap <= 3;
    for (int c = curCol_; resend && c < col; ++c) {
      const Cell cell = front_[Index(c, row)];
      resend = cell.attr == sgrAttr_ && cell.ch >= 0x20 && cell.ch < 0x7F &&
               !(caps_.colour == ColourMode::Mono && MonoInvisible(cell.attr));
    }
    if (resend) {
      for (int c = curCol_; c < col; ++c) out += static_cast<char>(front_[Index(c, row)].ch);
    } else {
      out += "\x1b[";
      if (gap > 1) AppendNumber(gap, out);
      out += 'C';
    }
    curCol_ = col;
    return;
  }
  AppendMove(col, row, out);
  curCol_ = col;
  curRow_ = row;
}

void Renderer::AppendNotice(std::string& out) {
  std::string text = "This program needs a terminal of at least 80 x 25 characters. This one is " +
                     std::to_string(cols_) + " x " + std::to_string(rows_) + ": please make it larger, or press Ctrl-C to leave the program.";
  const std::vector<std::string> lines = Wrap(text, std::max(cols_, 1));
  out += seq::kSgrReset;
  out += seq::kCursorHide;
  out += seq::kHome;
  out += seq::kEraseScreen;
  const int top = std::max(1, (rows_ - static_cast<int>(lines.size())) / 2 + 1);
  for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) <= rows_; ++i) {
    const int col = std::max(1, (cols_ - static_cast<int>(lines[i].size())) / 2 + 1);
    AppendMove(col, top + static_cast<int>(i), out);
    out += lines[i];
  }
  ForgetState();
  shownVisible_ = 0;
}

void Renderer::Render(const Frame& frame, std::string& out) {
  if (TooSmall()) {
    if (!noticeShown_) AppendNotice(out);
    noticeShown_ = true;
    valid_ = false;
    return;
  }
  if (!valid_) {
    out += seq::kSgrReset;
    out += seq::kHome;
    out += seq::kEraseScreen;
    curCol_ = curRow_ = 1;
    sgrAttr_ = -1;
  }
  const bool pointer = frame.pointerShown && Screen::Inside(frame.pointerCol, frame.pointerRow);
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      Cell want = frame.screen->At(col, row);
      if (pointer && col == frame.pointerCol && row == frame.pointerRow) want = frame.pointer;
      Cell& have = front_[Index(col, row)];
      if (valid_ && have == want) continue;
      MoveTo(col, row, out);
      if (want.attr != sgrAttr_) {
        AppendSgr(want.attr, out);
        sgrAttr_ = want.attr;
      }
      AppendGlyph(want, out);
      have = want;
      // At the terminal's last column the cursor stays put (auto-wrap is off), elsewhere it moves on.
      curCol_ = col < cols_ ? col + 1 : 0;
    }
  }
  valid_ = true;
  AppendCursor(frame, out);
}

void Renderer::AppendCursor(const Frame& frame, std::string& out) {
  if (frame.cursor == CursorShape::Hidden || !Screen::Inside(frame.cursorCol, frame.cursorRow)) {
    if (shownVisible_ != 0) out += seq::kCursorHide;
    shownVisible_ = 0;
    return;
  }
  const int shape = frame.cursor == CursorShape::Normal ? 0 : 1;
  if (shape != shownShape_) {
    if (caps_.cursor == CursorStyle::Decscusr) out += shape == 0 ? seq::kShapeUnderline : seq::kShapeBlock;
    if (caps_.cursor == CursorStyle::LinuxSoft) out += shape == 0 ? seq::kLinuxUnderline : seq::kLinuxBlock;
    shownShape_ = shape;
  }
  MoveTo(frame.cursorCol, frame.cursorRow, out);
  if (shownVisible_ != 1) out += seq::kCursorShow;
  shownVisible_ = 1;
}

}  // namespace console::terminal
