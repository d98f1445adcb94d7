// What the memo editor's text model tells whoever shows it: its warnings, that the text
// area must be drawn again or has scrolled, that the insert mode changed, and the status
// line during a long reformat. The editor window (MemoEditor) is the view of its text; a
// model without a view draws nothing and keeps its warnings to itself (the model's own
// tests and fuzzer give it a view that records). The model calls none of these while
// its display is suspended (during a reformat), except UpdateStatus.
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
  // Draws the whole text area again. True when it was drawn; false (nothing on the
  // screen) leaves it due.
  virtual bool DrawTextArea() { return false; }
  // The screen part of a scroll: the model's top line has already moved by n.
  virtual void ScrollTextArea(int /*n*/) {}
  // The cursor shape and the keyboard's Insert flag follow the insert mode.
  virtual void ApplyInsertMode() {}

 protected:
  MemoView() = default;
  MemoView(const MemoView&) = default;
  MemoView& operator=(const MemoView&) = default;
  ~MemoView() = default;
};

}  // namespace memo
