#include "setup/input.h"

#include <algorithm>
#include <optional>

#include "console/console.h"
#include "text/case.h"
#include "text/program_text.h"

namespace setup {

void KeyboardStream::Fill() {
  std::optional<std::string> typed = console::ReadLineOrEnd();
  if (!typed) throw InputEnded{};
  std::string line = std::move(*typed);
  // Control characters cannot be typed into a line; a line piped in loses them the
  // same way, so that a scripted setup writes what the same keys typed would.
  std::erase_if(line, [](char c) { return static_cast<unsigned char>(c) < 32; });
  buffer_ = std::move(line);
  buffer_ += "\r\n";
  pos_ = 0;
}

char KeyboardStream::PeekChar() {
  if (pos_ >= buffer_.size()) Fill();
  return buffer_[pos_];
}

char KeyboardStream::ReadChar() {
  const char c = PeekChar();
  ++pos_;
  return c;
}

void KeyboardStream::DiscardLine() {
  while (ReadChar() != '\r') {
  }
  // The LF that follows a CR is always already in the buffer: the line was filled whole.
  if (pos_ < buffer_.size() && buffer_[pos_] == '\n') ++pos_;
}

void KeyboardStream::DiscardLastLine() {
  try {
    DiscardLine();
  } catch (const InputEnded&) {
  }
}

char AskYesNo(KeyboardStream& in, std::string_view question) {
  console::Write(question);
  const char answer = in.ReadChar();
  in.DiscardLine();
  return answer;
}

std::string ReadTextLine(KeyboardStream& in, std::size_t max) {
  std::string line;
  while (in.PeekChar() != '\r') line += in.ReadChar();
  in.DiscardLine();
  line.resize(text::ProgramText::TakeColumns(line, max).size());
  return line;
}

void UpperCaseAscii(std::string& s) { s = text::AsciiUpper(s); }

void Bell() { console::Write("\x07"); }

}  // namespace setup
