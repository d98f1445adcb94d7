#include "memo/memo_status.h"

#include <algorithm>
#include <cstdio>

#include "console/console.h"
#include "storage/files.h"
#include "memo/memo_editor.h"
#include "memo/memo_file.h"
#include "text/messages.h"
#include "text/program_text.h"

namespace memo {

namespace {

// A field of the status line: text in a field of width columns, blanks after it.
std::string Field(std::string text, std::size_t width) {
  const std::size_t columns = text::ProgramText::Columns(text);
  if (columns < width) text.append(width - columns, ' ');
  return text;
}

std::string OnOff(bool on) {
  // TRANSLATORS: A mode of the editor in its status line ("Insert: On"). [room 3]
  if (on) return Field(C_("editor mode", "On"), 3);
  // TRANSLATORS: [room 3]
  return Field(C_("editor mode", "Off"), 3);
}

std::string Number(const char* format, int value) {
  char field[16];
  std::snprintf(field, sizeof field, format, value);
  return field;
}

// The messages shown as they are (in the learner's language).
bool IsFileMessage(std::string_view message) {
  for (const char* file : {kMsgOpenError, kMsgPathNotFound, kMsgReadError, kMsgWriteError, kMsgCloseError,
                           kMsgFlushError, kMsgBackupError, kMsgRenameError, kMsgSaveNotFlushed}) {
    if (message == _(file)) return true;
  }
  return false;
}

}  // namespace

std::string MemoStatusText(MemoEditor& editor) {
  const MemoText& memo = editor.Text();
  // How full the buffer is, not where the cursor stands.
  const double fill = static_cast<double>(memo.EffectiveTextLength()) * 100.0 / (memo.BufferSize() - 2);
  // TRANSLATORS: Shown when the text has changes not saved yet, at the end of the
  // status line. [room 4]
  const std::string save = Field(memo.IsModified() ? _("SAVE") : std::string(), 4);
  // TRANSLATORS: The editor's status line, the whole row: {1} the line number (5
  // columns), {2} the column (3), {3} how full the text is in per cent (3), {4} to {6}
  // On or Off (3 each), {7} SAVE or blanks (4). Keep the blank at its end.
  // [room 80; {1} 5; {2} 3; {3} 3; {4} 3; {5} 3; {6} 3; {7} 4]
  std::string line = text::Fill(_(" Line: {1}  Column: {2}  {3}%  Insert: {4}  Indent: {5}  Word wrap: {6}  {7} "),
                                {Number("%-5d", std::clamp(memo.CursorLine(), 0, 99999)),
                                 Number("%-3d", std::clamp(memo.CursorColumn(), 0, 999)),
                                 Number("%3d", std::clamp(static_cast<int>(fill), 0, 999)), OnOff(memo.InsertMode()),
                                 OnOff(memo.AutoIndentMode()), OnOff(memo.WordWrapMode()), save});
  line.resize(console::kColumns, ' ');
  return line;
}

void DrawMemoStatusLine(MemoEditor& editor) {
  const std::string line = MemoStatusText(editor);
  const bool shown = console::MouseShown();
  if (shown) console::HideMouse();
  console::WriteDirect(kStatusRow, 1, line, kStatusAttr);
  if (shown) console::ShowMouse();
}

void ShowMemoError(std::uint8_t /*unitCode*/, std::uint16_t& /*errorCode*/, std::string_view message) {
  // TRANSLATORS: The editor's message row: {1} is what happened ("Unable to open
  // file"); the name of the file and the system's reason may follow.
  std::string line = text::Fill(_("{1}. Press any key..."), {message});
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
