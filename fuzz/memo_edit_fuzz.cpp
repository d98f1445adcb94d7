// The memo editor's text model on arbitrary texts and command streams: no crash,
// no hang, and after every command the model's invariant holds (MemoText::Invariant:
// the text inside its buffer and ended by one Ctrl-Z, the line count equal to the
// CR LF pairs + 1, the cursor and window inside the text, the current line where the
// text has it); a line break that is refused leaves the text as it was.
//
// Input: byte 0 the buffer's slack, byte 1 the text area's width, byte 2 its height,
// bytes 3-4 the text's length, then the text, then pairs of (command, key) bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "memo/memo_text.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The model, and its own view: it notes whether a command was refused with a warning.
class Model : public memo::MemoText, private memo::MemoView {
 public:
  Model() { SetView(this); }
  void CheckInvariants() const {
    const std::string why = Invariant();
    if (!why.empty()) {
      std::fprintf(stderr, "memo text: %s\n", why.c_str());
      __builtin_trap();
    }
  }
  bool warned = false;

 private:
  void ReportMemoError(std::uint16_t, std::string_view) override { warned = true; }
};

// The editor's commands, and a few numbers that mean nothing to it.
constexpr memo::Command kCommands[] = {
    memo::cmdChar, memo::cmdChar, memo::cmdChar, memo::cmdChar, memo::cmdSelect, memo::cmdInsertLine,
    memo::cmdRestoreLine, memo::cmdHome, memo::cmdEnd, memo::cmdLeft, memo::cmdRight, memo::cmdUp, memo::cmdDown,
    memo::cmdScrollUp, memo::cmdScrollDown, memo::cmdWordLeft, memo::cmdWordRight, memo::cmdPageUp,
    memo::cmdPageDown, memo::cmdWindowTop, memo::cmdWindowBottom, memo::cmdTextStart, memo::cmdTextEnd,
    memo::cmdBackspace, memo::cmdDeleteChar, memo::cmdDeleteToLineEnd, memo::cmdDeleteLine, memo::cmdDeleteWord,
    memo::cmdToggleInsert, memo::cmdTab, memo::cmdToggleIndent, memo::cmdToggleWrap, memo::cmdReformatParagraph,
    memo::cmdReformatAll, memo::cmdQuit, memo::cmdHelp, 0, 27, 99, 250};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::size_t textLength = std::min<std::size_t>(size - 5, static_cast<std::size_t>(data[3]) << 8 | data[4]);
  const int bufferSize = static_cast<int>(textLength) + 3 + data[0];
  const int width = 4 + data[1] % 120;
  const int height = 1 + data[2] % 12;

  Model m;
  Check(m.Attach(bufferSize, width, height));
  m.SetText({reinterpret_cast<const char*>(data + 5), textLength});
  m.CheckInvariants();
  for (std::size_t i = 5 + textLength; i + 1 < size; i += 2) {
    const memo::Command c = kCommands[data[i] % (sizeof kCommands / sizeof kCommands[0])];
    console::KeyWord key = data[i + 1];
    if (key == '\r' || key == '\n' || key == memo::kCtrlZ) key = 'x';  // the key map never types these
    m.PrepareStep();
    const bool split = c == memo::cmdSelect || c == memo::cmdInsertLine;
    const memo::Units before = split ? m.EffectiveText() : memo::Units();
    const int linesBefore = m.LineCount();
    m.warned = false;
    m.DoEditCommand(c, key);
    m.CheckInvariants();
    // A line break refused for lack of room (or of lines) changes nothing (no
    // auto-indent left behind).
    if (split && m.warned && m.LineCount() == linesBefore) Check(m.EffectiveText() == before);
  }
  return 0;
}
