// The memo editor's text model on arbitrary texts and command streams: no crash,
// no hang, and after every command the model's invariant holds (MemoText::Invariant:
// the text inside its buffer and ended by one Ctrl-Z, the line count equal to the
// CR LF pairs + 1, the cursor and window inside the text, the current line where the
// text has it, a wide character beside its right half and the cursor never on one); a
// line break that is refused leaves the text as it was.
//
// Input: byte 0 the buffer's slack, byte 1 the text area's width, byte 2 its height
// (low bits) and whether the text is UTF-8 (top bit: any bytes, read as a file's are,
// raw bytes kept; else code page 437, a unit a byte), bytes 3-4 the text's length, then
// the text, then pairs of (command, key) bytes. A key byte from 0xF0 up types a
// character of another script (wide ones, marks that join the one before, a joiner).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "memo/memo_text.h"
#include "text/codec.h"
#include "text/glyph.h"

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

// Characters code page 437 lacks: wide, marks (one with a composed form after e), a
// voiced mark for kana, a joiner and an emoji presentation selector, an emoji, Cyrillic.
constexpr char32_t kOtherScripts[] = {0x65E5, 0x3042, 0xFF21, 0x0301, 0x0323, 0x3099,
                                      0x200D, 0xFE0F, 0x1F600, 0x0416, 0x20AC, 0x0E01,
                                      0xAC00, 0x1100, 0x1161, 0x05D0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::size_t textLength = std::min<std::size_t>(size - 5, static_cast<std::size_t>(data[3]) << 8 | data[4]);
  const int width = 4 + data[1] % 120;
  const int height = 1 + (data[2] & 0x7F) % 12;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 5), textLength);
  memo::Units units;
  if (!text::DecodeGlyphs(bytes, (data[2] & 0x80) ? text::Encoding::Utf8 : text::Encoding::Cp437, units)) return 0;
  const int bufferSize = static_cast<int>(units.size()) + 3 + data[0];

  Model m;
  Check(m.Attach(bufferSize, width, height));
  m.SetText(units);
  m.CheckInvariants();
  for (std::size_t i = 5 + textLength; i + 1 < size; i += 2) {
    const memo::Command c = kCommands[data[i] % (sizeof kCommands / sizeof kCommands[0])];
    console::KeyWord key = data[i + 1];
    if (key == '\r' || key == '\n' || key == memo::kCtrlZ) key = 'x';  // the key map never types these
    if (key >= 0xF0) key = console::GlyphKey(text::GlyphOf(kOtherScripts[key - 0xF0]));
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
