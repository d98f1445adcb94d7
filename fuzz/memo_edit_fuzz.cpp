// The memo editor's text model on arbitrary texts and command streams: no crash,
// no hang, and after every command the model's invariants hold (the text inside
// its buffer and ended by one Ctrl-Z, the line count equal to the CR LF pairs + 1,
// the cursor and window inside the text, the current line where the text has it);
// a line break that is refused leaves the text as it was.
//
// Input: byte 0 the buffer's slack, byte 1 the text area's width, byte 2 its height,
// bytes 3-4 the text's length, then the text, then pairs of (command, key) bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "memo/memo_text.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

int PairsIn(std::string_view t) {
  int n = 0;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] == '\r' && t[i + 1] == '\n') {
      ++n;
      ++i;
    }
  }
  return n;
}

class Model : public memo::MemoText {
 public:
  void CheckInvariants() {
    const int diff = static_cast<int>(lineBuf.size()) - static_cast<int>(lineCopy.size());
    Check(textLength >= 1 && textLength + 2 + diff <= bufferSize);
    Check(buffer[textLength - 1] == memo::kCtrlZ);
    const std::string_view stored = StoredText();
    Check(stored.find('\x1a') == std::string_view::npos);
    Check(lineCount == PairsIn(stored) + 1);
    Check(curLine >= 1 && curLine <= lineCount && topLine >= 1 && topLine <= lineCount);
    Check(col >= 1 && col <= memo::kMaxColumn);
    Check(lineBuf.size() <= static_cast<std::size_t>(memo::kMaxLineBuf));
    Check(lineBuf.find("\r\n") == std::string::npos);
    Check(curOffset >= 1 && curOffset <= textLength);
    Check(stored.substr(static_cast<std::size_t>(curOffset - 1), lineCopy.size()) == lineCopy);
    Check(curOffset == 1 || (buffer[curOffset - 3] == '\r' && buffer[curOffset - 2] == '\n'));
  }
  // The text as it would be stored now, the current line's edits included.
  std::string Effective() const {
    std::string s(StoredText());
    s.replace(static_cast<std::size_t>(curOffset - 1), lineCopy.size(), lineBuf);
    return s;
  }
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
  auto buffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(bufferSize));
  std::memcpy(buffer.get(), data + 5, textLength);
  buffer[textLength] = memo::kCtrlZ;

  Model m;
  m.Attach(buffer.get(), bufferSize, width, height);
  m.CheckInvariants();
  for (std::size_t i = 5 + textLength; i + 1 < size; i += 2) {
    const memo::Command c = kCommands[data[i] % (sizeof kCommands / sizeof kCommands[0])];
    std::uint16_t key = data[i + 1];
    if (key == '\r' || key == '\n' || key == memo::kCtrlZ) key = 'x';  // the key map never types these
    m.PrepareStep();
    const bool split = c == memo::cmdSelect || c == memo::cmdInsertLine;
    const std::string before = split ? m.Effective() : std::string();
    const int linesBefore = m.lineCount;
    m.DoEditCommand(c, key);
    m.CheckInvariants();
    // A line break refused for lack of room changes nothing (no auto-indent left behind).
    if (split && !m.ok && m.lineCount == linesBefore) Check(m.Effective() == before);
  }
  return 0;
}
