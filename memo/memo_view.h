// What the memo editor's text model tells whoever shows it: its warnings, that the text
// area must be drawn again or has scrolled, that the insert mode changed, the status
// line during a long reformat, and the notifications of each change. The editor window
// (MemoEditor) is the view of its text; a model without a view draws nothing and keeps
// its warnings to itself (the model's own tests and fuzzer give it a view that records).
#pragma once

#include <cstdint>
#include <string_view>

namespace memo {

class MemoView {
 public:
  // A warning of the editor (27110..27113), shown and then cleared.
  virtual void ReportMemoError(std::uint16_t /*code*/, std::string_view /*message*/) {}
  // The status line.
  virtual void UpdateStatus() {}
  // The whole text area, drawn again; the view clears the model's redrawAll when it has
  // drawn it. Nothing while display is suspended.
  virtual void DrawTextArea() {}
  // The screen part of a scroll: the model's topLine has already moved by n.
  virtual void ScrollTextArea(int /*n*/) {}
  // The cursor shape and the keyboard's Insert flag follow moInsert.
  virtual void ApplyInsertMode() {}
  // Notifications of the changes to the text; nothing listens to them in this system.
  virtual void CharsChanged(int /*line*/, int /*column*/, int /*delta*/) {}
  virtual void LineDeleted(int /*line*/, int /*count*/) {}
  virtual void LineSplit(int /*line*/, int /*column*/) {}
  virtual void LinesJoined(int /*line*/) {}

 protected:
  MemoView() = default;
  MemoView(const MemoView&) = default;
  MemoView& operator=(const MemoView&) = default;
  ~MemoView() = default;
};

}  // namespace memo
