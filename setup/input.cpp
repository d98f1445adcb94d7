#include "setup/input.h"

#include <algorithm>
#include <optional>

#include "console/console.h"
#include "files/quiz_rules.h"
#include "text/program_text.h"
#include "text/messages.h"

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

std::string KeyboardStream::ReadCharacter() {
  PeekChar();
  const std::string_view rest = std::string_view(buffer_).substr(pos_);
  std::string_view character = text::ProgramText::CharacterAt(rest, 0);
  if (character.empty()) character = rest.substr(0, 1);
  pos_ += character.size();
  return std::string(character);
}

std::string AskYesNo(KeyboardStream& in, std::string_view question) {
  console::Write(question);
  std::string answer = in.ReadCharacter();
  in.DiscardLine();
  return answer;
}

bool IsYes(std::string_view answer) { return text::IsYesAnswer(answer); }

std::string ReadTextLine(KeyboardStream& in, std::size_t max) {
  std::string line;
  while (in.PeekChar() != '\r') line += in.ReadChar();
  in.DiscardLine();
  line.resize(text::ProgramText::TakeColumns(line, max).size());
  return line;
}

void UpperCase(std::string& s) { s = files::UpperCasedAnswer(s); }

void Bell() { console::Write("\x07"); }

}  // namespace setup
