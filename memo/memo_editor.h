// MemoEditor: the full-screen editor window of one text buffer. It is a command
// window (it reads its commands through MemoKeyMap) that owns its text model
// (memo_text.h, reached through Text()) and is that model's view: it runs the editor
// loop, draws the text area with horizontal scrolling and control characters, sets
// the cursor shapes, and calls the hooks for the status line and the messages.
#pragma once

#include <cstdint>
#include <string_view>

#include "memo/memo_text.h"
#include "ui/command_window.h"

namespace memo {

class MemoEditor;

// Draws the status line of an editor.
using StatusHook = void (*)(MemoEditor& editor);

// The unit code the editor gives its error hook.
inline constexpr std::uint8_t kUnitMemo = 7;

class MemoEditor : public ui::CommandWindow, private MemoView {
 public:
  // x1..y2: the text area (the window's interior); the text gets a buffer of
  // bufferSize units holding the empty text. Fails with InitStatus 8 when the buffer
  // cannot be had (or is smaller than 3), or with the window's code.
  bool Init(int x1, int y1, int x2, int y2, const ui::ColorSet& colors, ui::WindowOptions windowOptions,
            int bufferSize);
  // Frees the text's buffer, after the window.
  void Done() override;

  // The text being edited, its cursor and its window over the text.
  MemoText& Text() { return text_; }
  const MemoText& Text() const { return text_; }

  void SetStatusHook(StatusHook hook) { statusHook = hook; }
  bool IsModified() const { return text_.IsModified(); }

  // Calls the status hook when the editor is the current window on the screen.
  void UpdateStatus() override;
  // Draws one line of the text (line number `line`) in its row of the text area.
  virtual void DrawLine(UnitsView text, int line);

  std::uint8_t controlColor = 0x1C;
  std::uint8_t controlMono = 0x0F;
  StatusHook statusHook = nullptr;

 protected:
  void UpdateContents() override;
  void RunCommandLoop() override;
  // The editor loop that Process runs.
  virtual void EditLoop();

  // What the text asks of its view.
  void ReportMemoError(std::uint16_t code, std::string_view message) override;
  bool DrawTextArea() override;
  void ScrollTextArea(int n) override;
  void ApplyInsertMode() override;

 private:
  bool InitWindow(int x1, int y1, int x2, int y2, const ui::ColorSet& colors, ui::WindowOptions windowOptions);
  void UpdateScreen();
  void ReadLiteralKey();
  void DrawRow(int line);
  bool Visible() const { return OnScreen(); }

  MemoText text_;
  // The loop runs: the cursor's row shows the line being edited, not the stored one.
  bool editing_ = false;
};

}  // namespace memo
