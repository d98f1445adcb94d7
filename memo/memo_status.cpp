#include "memo/memo_status.h"

#include <algorithm>
#include <cstdio>

#include "console/console.h"
#include "storage/files.h"
#include "memo/memo_editor.h"
#include "memo/memo_file.h"

namespace memo {

namespace {

// One template whose fields are overwritten in place each time.
char g_status[] = " Line: xxxxx  Column: xxx  100%  Insert: Off  Indent: Off  Word wrap: Off  SAVE ";
static_assert(sizeof(g_status) == 81);

void PutField(int column, const char* text, int width) {
  for (int i = 0; i < width; ++i) g_status[column - 1 + i] = text[i];
}

const char* OnOff(bool on) { return on ? "On " : "Off"; }

bool IsFileMessage(std::string_view message) {
  for (const char* file : {kMsgOpenError, kMsgPathNotFound, kMsgReadError, kMsgWriteError, kMsgCloseError,
                           kMsgFlushError, kMsgBackupError, kMsgRenameError, kMsgSaveNotFlushed}) {
    if (message == file) return true;
  }
  return false;
}

}  // namespace

std::string MemoStatusText(MemoEditor& editor) {
  const MemoText& text = editor.Text();
  char field[16];
  std::snprintf(field, sizeof field, "%-5d", std::clamp(text.CursorLine(), 0, 99999));
  PutField(8, field, 5);
  std::snprintf(field, sizeof field, "%-3d", std::clamp(text.CursorColumn(), 0, 999));
  PutField(23, field, 3);
  // How full the buffer is, not where the cursor stands.
  const double fill = static_cast<double>(text.EffectiveTextLength()) * 100.0 / (text.BufferSize() - 2);
  std::snprintf(field, sizeof field, "%3d", std::clamp(static_cast<int>(fill), 0, 999));
  PutField(28, field, 3);
  PutField(42, OnOff(text.InsertMode()), 3);
  PutField(55, OnOff(text.AutoIndentMode()), 3);
  PutField(71, OnOff(text.WordWrapMode()), 3);
  PutField(76, text.IsModified() ? "SAVE" : "    ", 4);
  return std::string(g_status, 80);
}

void DrawMemoStatusLine(MemoEditor& editor) {
  const std::string line = MemoStatusText(editor);
  const bool shown = console::MouseShown();
  if (shown) console::HideMouse();
  console::WriteDirect(kStatusRow, 1, line, kStatusAttr);
  if (shown) console::ShowMouse();
}

void ShowMemoError(std::uint8_t /*unitCode*/, std::uint16_t& /*errorCode*/, std::string_view message) {
  std::string line(message);
  line += ". Press any key...";
  // A file that could not be opened, read or written: its name and the system's reason
  // where the row has room (each file operation forgets the failure before it, so the
  // one noted is this one's).
  if (IsFileMessage(message)) {
    if (const std::string detail = storage::FileFailureText(); !detail.empty()) line += "  " + detail;
  }
  line.resize(console::kColumns, ' ');
  const bool shown = console::MouseShown();
  if (shown) console::HideMouse();
  console::WriteDirect(kErrorRow, 1, line, kStatusAttr);
  if (shown) console::ShowMouse();
  while (console::KeyPressed()) console::ReadKey();
  console::ReadKey();
  if (shown) console::HideMouse();
  console::WriteDirect(kErrorRow, 1, std::string(console::kColumns, ' '), kStatusAttr);
  if (shown) console::ShowMouse();
}

}  // namespace memo
