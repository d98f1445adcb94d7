#include "memo/memo_editor.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "console/console.h"
#include "ui/key_map.h"

namespace memo {

bool MemoEditor::Init(int x1, int y1, int x2, int y2, const ui::ColorSet& colors, ui::WindowOptions windowOptions,
                      int size, std::uint8_t* buf) {
  if (!CommandWindow::Init(x1, y1, x2, y2, colors, windowOptions | kMemoWindowOptionBit, &ui::MemoKeyMap, kUnitMemo)) {
    return false;
  }
  controlColor = colors[2];
  controlMono = colors[3];
  statusHook = nullptr;
  Attach(buf, size, x2 - x1 + 1, y2 - y1 + 1);
  return true;
}

void MemoEditor::ReportMemoError(std::uint16_t code, std::string_view message) { ReportError(code, message); }

void MemoEditor::UpdateStatus() {
  if (statusHook && Visible() && IsCurrent()) statusHook(*this);
}

void MemoEditor::ApplyInsertMode() {
  const bool insert = (options & moInsert) != 0;
  SetCursorType(insert ? 1 : 0);
  console::SetInsertFlag(insert);
}

// ---- drawing ------------------------------------------------------------------------

void MemoEditor::DrawLine(std::string_view text, int line) {
  const int row = Y1() + line - topLine;
  if (row < Y1() || row > Y2()) return;
  const std::uint8_t textAttr = TextAttribute();
  const std::uint8_t ctrlAttr = console::ColorOrMono(controlColor, controlMono);
  const bool showControl = (options & moShowControl) != 0;
  std::vector<console::Cell> cells(static_cast<std::size_t>(width), console::Cell{' ', textAttr});
  for (int i = 0; i < width; ++i) {
    const std::size_t at = static_cast<std::size_t>(hScroll + i);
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
  if (line > lineCount) {
    DrawLine({}, line);
  } else if (line == curLine && (options & moEditing)) {
    DrawLine(lineBuf, line);
  } else {
    DrawLine(LineText(line), line);
  }
}

void MemoEditor::DrawTextArea() {
  if (options & moSuspendDisplay) return;
  if (!Visible()) return;
  const bool shown = console::MouseShown();
  if (shown) console::HideMouse();
  for (int i = 0; i < height; ++i) DrawRow(topLine + i);
  if (shown) console::ShowMouse();
  redrawAll = false;
}

void MemoEditor::ScrollTextArea(int n) {
  if (n == 0 || (options & moSuspendDisplay) || !Visible()) return;
  const std::uint8_t attr = TextAttribute();
  const std::uint8_t before = console::TextAttr();
  console::SetTextAttr(attr);
  const bool shown = console::MouseShown();
  if (shown) console::HideMouse();
  if (redrawAll || std::abs(n) > height) {
    DrawTextArea();
  } else {
    console::ScrollRect(Interior(), n, attr);
    if (n > 0) {
      for (int line = topLine + height - n; line < topLine + height; ++line) DrawRow(line);
    } else {
      for (int line = topLine; line < topLine - n; ++line) DrawRow(line);
    }
  }
  if (shown) console::ShowMouse();
  console::SetTextAttr(before);
}

void MemoEditor::UpdateContents() {
  KeepCursorVisible();
  const memo::Options suspended = options & moSuspendDisplay;
  options &= ~moSuspendDisplay;
  DrawTextArea();
  options |= suspended;
}

// ---- the loop ----------------------------------------------------------------------------

void MemoEditor::RunCommandLoop() {
  // Ctrl-C is one of the editor's keys (a page down), not the way out: Esc is.
  const console::CtrlCAsKey editingKey;
  EditLoop();
}

void MemoEditor::UpdateScreen() {
  PrepareStep();
  if (redrawAll) {
    DrawTextArea();
  } else if (Visible()) {
    DrawLine(lineBuf, curLine);
  }
  SetCursorCell(X1() + col - 1 - hScroll, Y1() + curLine - topLine);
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
  cacheLine = 1;
  cacheOffset = 1;
  modifiedByte = (options & moModified) != 0;
  Draw();
  if (GetLastError() != 0) return;
  redrawAll = false;
  // The line may be too long to edit and be broken here; then the area is drawn
  // again at the first screen update.
  LoadLine(curLine, true);
  CheckLineLimit();
  options |= moEditing;
  for (;;) {
    UpdateScreen();
    GetNextCommand();
    if (LastCommand() == cmdCtrlChar) ReadLiteralKey();
    const Command c = LastCommand();
    if (c == cmdError) break;
    if (c == cmdHelp) {
      RequestHelp(HelpIndex());
    } else if (console::LastKeyPasted() && (options & moAutoIndent)) {
      // Pasted text brings its own indentation: a pasted line end starts the new line
      // (and a wrap its continuation) at the left, as it stands in the text pasted.
      options &= ~moAutoIndent;
      DoEditCommand(c, LastKey());
      options |= moAutoIndent;
    } else {
      DoEditCommand(c, LastKey());
    }
    if (EndsEditLoop(c)) break;
  }
  options &= ~moEditing;
  DrawTextArea();
  StoreCursor();
}

}  // namespace memo
