/*
 * Runs a full-screen text editor window over a text model that it both owns and serves as the view
 * for. Init attaches the model's buffer first and only then builds the command window, and the
 * model calls back into the drawing, scrolling, error and insert-mode methods through the view set
 * there. EditLoop starts editing, then cycles through screen update, command read and model edit
 * until a command ends the loop. While it runs, the editing_ flag makes the cursor's row show the
 * line being edited rather than the stored one.
 */
#include "memo/memo_editor.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "console/console.h"
#include "ui/key_map.h"
#include "text/messages.h"

namespace memo {

bool MemoEditor::InitWindow(int x1, int y1, int x2, int y2, const ui::ColorSet& colors,
                            ui::WindowOptions windowOptions) {
  if (!CommandWindow::Init(x1, y1, x2, y2, colors, windowOptions, &ui::MemoKeyMap, kUnitMemo)) {
    return false;
  }
  // Literal control characters are drawn in this colour; ReadLiteralKey refuses them when it
  // matches the text attribute.
  controlColor = colors[2];
  controlMono = colors[3];
  statusHook = nullptr;
  text_.SetView(this);
  return true;
}

bool MemoEditor::Init(int x1, int y1, int x2, int y2, const ui::ColorSet& colors, ui::WindowOptions windowOptions,
                      int size) {
  // The text area's size gives the model its page, e.g. x1=1, x2=80 gives 80 columns; the buffer
  // must exist before the window is set up.
  if (!text_.Attach(size, x2 - x1 + 1, y2 - y1 + 1)) {
    ui::InitStatus = ui::kErrNoMemory;
    return false;
  }
  return InitWindow(x1, y1, x2, y2, colors, windowOptions);
}

void MemoEditor::Done() {
  CommandWindow::Done();
  text_.ReleaseBuffer();
}

// The text model's warnings are its constants in English.
void MemoEditor::ReportMemoError(std::uint16_t code, std::string_view message) {
  // The message is looked up as a catalogue key, and the English text is shown when no translation
  // exists.
  ReportError(code, text::ProgramTextOr(text::Catalogue(std::string(message).c_str()), message));
}

void MemoEditor::UpdateStatus() {
  if (statusHook && Visible() && IsCurrent()) statusHook(*this);
}

void MemoEditor::ApplyInsertMode() {
  const bool insert = text_.InsertMode();
  // Insert mode uses cursor shape 1 and overwrite uses shape 0; the console's insert flag follows
  // the same mode.
  SetCursorType(insert ? 1 : 0);
  console::SetInsertFlag(insert);
}

// ---- drawing ------------------------------------------------------------------------

void MemoEditor::DrawLine(UnitsView text, int line) {
  const int row = Y1() + line - text_.TopLine();
  if (row < Y1() || row > Y2()) return;
  const int width = text_.Width();
  const std::uint8_t textAttr = TextAttribute();
  const std::uint8_t ctrlAttr = console::ColorOrMono(controlColor, controlMono);
  const bool showControl = text_.ShowsControl();
  // The row starts as blanks, so a line shorter than the area, or scrolled past its end, is
  // cleared to the right.
  std::vector<console::Cell> cells(static_cast<std::size_t>(width), console::Cell{' ', textAttr});
  for (int i = 0; i < width; ++i) {
    const std::size_t at = static_cast<std::size_t>(text_.HScroll() + i);
    if (at >= text.size()) break;
    Unit u = text[at];
    std::uint8_t attr = textAttr;
    if (showControl && u < 32) {
      // Shows a control code as its letter, e.g. 1 becomes 'A', in the control colour.
      u += 64;
      attr = ctrlAttr;
    } else if (!text::IsCp437(u)) {
      // Half a wide character at either edge of the area (scrolled sideways, or past the
      // longest line shown) is a blank.
      const bool cut = text::IsRightHalf(u) ? i == 0 : (i + 1 == width || at + 1 == text.size()) && UnitsOf(u) == 2;
      if (cut) u = ' ';
    }
    cells[static_cast<std::size_t>(i)] = console::Cell{u, attr};
  }
  console::WriteRect(console::Rect{X1(), row, X2(), row}, cells);
}

void MemoEditor::DrawRow(int line) {
  // Lines past the last one are drawn empty, which clears the rows below the text.
  if (line > text_.LineCount()) {
    DrawLine({}, line);
  } else if (line == text_.CursorLine() && editing_) {
    DrawLine(text_.CurrentLine(), line);
  } else {
    DrawLine(text_.LineText(line), line);
  }
}

bool MemoEditor::DrawTextArea() {
  if (!Visible()) return false;
  const bool shown = console::MouseShown();
  // The mouse is hidden while writing so the cursor sprite does not damage the cells.
  if (shown) console::HideMouse();
  for (int i = 0; i < text_.Height(); ++i) DrawRow(text_.TopLine() + i);
  if (shown) console::ShowMouse();
  return true;
}

void MemoEditor::ScrollTextArea(int n) {
  if (n == 0 || !Visible()) return;
  const int height = text_.Height();
  const int top = text_.TopLine();
  const std::uint8_t attr = TextAttribute();
  const std::uint8_t before = console::TextAttr();
  console::SetTextAttr(attr);
  const bool shown = console::MouseShown();
  if (shown) console::HideMouse();
  // A pending full redraw, or a shift larger than the area, redraws everything instead of
  // scrolling.
  if (text_.RedrawPending() || std::abs(n) > height) {
    text_.DrawTextArea();
  } else {
    console::ScrollRect(Interior(), n, attr);
    if (n > 0) {
      for (int line = top + height - n; line < top + height; ++line) DrawRow(line);
    } else {
      for (int line = top; line < top - n; ++line) DrawRow(line);
    }
  }
  if (shown) console::ShowMouse();
  console::SetTextAttr(before);
}

void MemoEditor::UpdateContents() {
  text_.KeepCursorVisible();
  text_.DrawTextArea();
}

// ---- the loop ----------------------------------------------------------------------------

void MemoEditor::RunCommandLoop() {
  // Ctrl-C is one of the editor's keys (a page down), not the way out: Esc is.
  const console::CtrlCAsKey editingKey;
  EditLoop();
}

void MemoEditor::UpdateScreen() {
  text_.PrepareStep();
  if (text_.RedrawPending()) {
    text_.DrawTextArea();
  } else if (Visible()) {
    DrawLine(text_.CurrentLine(), text_.CursorLine());
  }
  // Columns are counted from 1: X1=1, column 5, HScroll 0 puts the cursor at x=5.
  SetCursorCell(X1() + text_.CursorColumn() - 1 - text_.HScroll(), Y1() + text_.CursorLine() - text_.TopLine());
  UpdateStatus();
}

void MemoEditor::ReadLiteralKey() {
  if (console::ColorOrMono(controlColor, controlMono) == TextAttribute()) {
    SetLastCommand(cmdNone);
    return;
  }
  // Shape 2 marks the wait for the literal key.
  SetCursorType(2);
  const console::KeyWord key = Map()->ReadKey();
  SetLastKey(key);
  const std::uint8_t low = console::KeyCp437(key);
  // A literal CR acts as Select, while LF and Ctrl-Z are dropped, since they would break the line
  // and file structure.
  if (low == kCR) {
    SetLastCommand(cmdSelect);
  } else if (low == kLF || low == kCtrlZ) {
    SetLastCommand(cmdNone);
  } else {
    SetLastCommand(cmdChar);
  }
  ApplyInsertMode();
}

void MemoEditor::EditLoop() {
  ApplyInsertMode();
  Draw();
  // An error pending from Draw means the loop never starts.
  if (GetLastError() != 0) return;
  // The line may be too long to edit and be broken here; then the area is drawn
  // again at the first screen update.
  text_.BeginEditing();
  editing_ = true;
  for (;;) {
    UpdateScreen();
    GetNextCommand();
    if (LastCommand() == cmdCtrlChar) ReadLiteralKey();
    const Command c = LastCommand();
    if (c == cmdError) break;
    if (c == cmdHelp) {
      RequestHelp(HelpIndex());
    } else {
      // Pasted text brings its own indentation: a pasted line end starts the new line
      // (and a wrap its continuation) at the left, as it stands in the text pasted.
      text_.DoEditCommand(c, LastKey(), console::LastKeyPasted() ? KeySource::kPasted : KeySource::kTyped);
    }
    if (EndsEditLoop(c)) break;
  }
  editing_ = false;
  // With editing_ cleared, the redraw shows the stored lines.
  text_.DrawTextArea();
  StoreCursor();
}

}  // namespace memo
