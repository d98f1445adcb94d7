#include "memo/memo_editor.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "console/console.h"
#include "ui/key_map.h"

namespace memo {

bool MemoEditor::InitWindow(int x1, int y1, int x2, int y2, const ui::ColorSet& colors,
                            ui::WindowOptions windowOptions) {
  if (!CommandWindow::Init(x1, y1, x2, y2, colors, windowOptions | kMemoWindowOptionBit, &ui::MemoKeyMap, kUnitMemo)) {
    return false;
  }
  controlColor = colors[2];
  controlMono = colors[3];
  statusHook = nullptr;
  text_.SetView(this);
  return true;
}

bool MemoEditor::Init(int x1, int y1, int x2, int y2, const ui::ColorSet& colors, ui::WindowOptions windowOptions,
                      int size, std::uint8_t* buf) {
  if (!InitWindow(x1, y1, x2, y2, colors, windowOptions)) return false;
  text_.Attach(buf, size, x2 - x1 + 1, y2 - y1 + 1);
  return true;
}

bool MemoEditor::Init(int x1, int y1, int x2, int y2, const ui::ColorSet& colors, ui::WindowOptions windowOptions,
                      int size, std::unique_ptr<std::uint8_t[]> buf) {
  if (!InitWindow(x1, y1, x2, y2, colors, windowOptions)) return false;
  text_.Attach(std::move(buf), size, x2 - x1 + 1, y2 - y1 + 1);
  return true;
}

void MemoEditor::Done() {
  CommandWindow::Done();
  text_.ReleaseBuffer();
}

void MemoEditor::ReportMemoError(std::uint16_t code, std::string_view message) { ReportError(code, message); }

void MemoEditor::UpdateStatus() {
  if (statusHook && Visible() && IsCurrent()) statusHook(*this);
}

void MemoEditor::ApplyInsertMode() {
  const bool insert = (text_.options & moInsert) != 0;
  SetCursorType(insert ? 1 : 0);
  console::SetInsertFlag(insert);
}

// ---- drawing ------------------------------------------------------------------------

void MemoEditor::DrawLine(std::string_view text, int line) {
  const int row = Y1() + line - text_.topLine;
  if (row < Y1() || row > Y2()) return;
  const int width = text_.width;
  const std::uint8_t textAttr = TextAttribute();
  const std::uint8_t ctrlAttr = console::ColorOrMono(controlColor, controlMono);
  const bool showControl = (text_.options & moShowControl) != 0;
  std::vector<console::Cell> cells(static_cast<std::size_t>(width), console::Cell{' ', textAttr});
  for (int i = 0; i < width; ++i) {
    const std::size_t at = static_cast<std::size_t>(text_.hScroll + i);
    if (at >= text.size()) break;
    std::uint8_t ch = static_cast<std::uint8_t>(text[at]);
    std::uint8_t attr = textAttr;
    if (showControl && ch < 32) {
      ch = static_cast<std::uint8_t>(ch + 64);
      attr = ctrlAttr;
    }
    cells[static_cast<std::size_t>(i)] = console::Cell{ch, attr};
  }
  console::WriteRect(console::Rect{X1(), row, X2(), row}, cells);
}

void MemoEditor::DrawRow(int line) {
  if (line > text_.lineCount) {
    DrawLine({}, line);
  } else if (line == text_.curLine && (text_.options & moEditing)) {
    DrawLine(text_.lineBuf, line);
  } else {
    DrawLine(text_.LineText(line), line);
  }
}

void MemoEditor::DrawTextArea() {
  if (text_.options & moSuspendDisplay) return;
  if (!Visible()) return;
  const bool shown = console::MouseShown();
  if (shown) console::HideMouse();
  for (int i = 0; i < text_.Height(); ++i) DrawRow(text_.topLine + i);
  if (shown) console::ShowMouse();
  text_.redrawAll = false;
}

void MemoEditor::ScrollTextArea(int n) {
  if (n == 0 || (text_.options & moSuspendDisplay) || !Visible()) return;
  const int height = text_.Height();
  const int top = text_.topLine;
  const std::uint8_t attr = TextAttribute();
  const std::uint8_t before = console::TextAttr();
  console::SetTextAttr(attr);
  const bool shown = console::MouseShown();
  if (shown) console::HideMouse();
  if (text_.redrawAll || std::abs(n) > height) {
    DrawTextArea();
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
  const memo::Options suspended = text_.options & moSuspendDisplay;
  text_.options &= ~moSuspendDisplay;
  DrawTextArea();
  text_.options |= suspended;
}

// ---- the loop ----------------------------------------------------------------------------

void MemoEditor::RunCommandLoop() {
  // Ctrl-C is one of the editor's keys (a page down), not the way out: Esc is.
  const console::CtrlCAsKey editingKey;
  EditLoop();
}

void MemoEditor::UpdateScreen() {
  text_.PrepareStep();
  if (text_.redrawAll) {
    DrawTextArea();
  } else if (Visible()) {
    DrawLine(text_.lineBuf, text_.curLine);
  }
  SetCursorCell(X1() + text_.col - 1 - text_.hScroll, Y1() + text_.curLine - text_.topLine);
  UpdateStatus();
}

void MemoEditor::ReadLiteralKey() {
  if (console::ColorOrMono(controlColor, controlMono) == TextAttribute()) {
    SetLastCommand(cmdNone);
    return;
  }
  SetCursorType(2);
  const console::KeyWord key = Map()->ReadKey();
  SetLastKey(key);
  const std::uint8_t low = static_cast<std::uint8_t>(key & 0xFF);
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
  text_.cacheLine = 1;
  text_.cacheOffset = 1;
  text_.modifiedByte = (text_.options & moModified) != 0;
  Draw();
  if (GetLastError() != 0) return;
  text_.redrawAll = false;
  // The line may be too long to edit and be broken here; then the area is drawn
  // again at the first screen update.
  text_.LoadLine(text_.curLine, true);
  text_.CheckLineLimit();
  text_.options |= moEditing;
  for (;;) {
    UpdateScreen();
    GetNextCommand();
    if (LastCommand() == cmdCtrlChar) ReadLiteralKey();
    const Command c = LastCommand();
    if (c == cmdError) break;
    if (c == cmdHelp) {
      RequestHelp(HelpIndex());
    } else if (console::LastKeyPasted() && (text_.options & moAutoIndent)) {
      // Pasted text brings its own indentation: a pasted line end starts the new line
      // (and a wrap its continuation) at the left, as it stands in the text pasted.
      text_.options &= ~moAutoIndent;
      text_.DoEditCommand(c, LastKey());
      text_.options |= moAutoIndent;
    } else {
      text_.DoEditCommand(c, LastKey());
    }
    if (EndsEditLoop(c)) break;
  }
  text_.options &= ~moEditing;
  DrawTextArea();
  StoreCursor();
}

}  // namespace memo
