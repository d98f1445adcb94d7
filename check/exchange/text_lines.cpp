/*
 * Splits text into numbered lines and cleans texts so that each fits on one line of a question
 * file. LineReader moves through the text by position alone. Trimmed, Shortened and OneLine each
 * return a new view or string.
 */
#include "check/exchange/text_lines.h"

namespace check::exchange {

bool LineReader::Next(NumberedLine& line) {
  if (at_ >= text_.size()) return false;
  const std::size_t start = at_;
  std::size_t i = start;
  while (i < text_.size() && text_[i] != '\n' && text_[i] != '\r') ++i;
  line.number = ++number_;
  line.text = text_.substr(start, i - start);
  line.start = start;
  if (i < text_.size()) {
    // CR LF counts as one line end, and a lone CR or LF ends a line too. A text ending in a line
    // end yields no empty last line.
    if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') ++i;
    ++i;
  }
  line.end = at_ = i;
  return true;
}

std::string_view Trimmed(std::string_view s) {
  // Only blanks and tabs are trimmed, not other whitespace.
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool IsBlank(std::string_view s) { return Trimmed(s).empty(); }

std::string Shortened(std::string_view utf8, std::size_t most) {
  std::size_t characters = 0, i = 0;
  for (; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;  // inside a character
    // Only lead bytes are counted. With most 2, "abc" becomes "ab...".
    if (characters++ == most) return std::string(utf8.substr(0, i)) + "...";
  }
  return std::string(utf8);
}

std::string OneLine(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\r' || c == '\n') {
      while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
      while (i + 1 < s.size() && (s[i + 1] == ' ' || s[i + 1] == '\t' || s[i + 1] == '\r' || s[i + 1] == '\n')) ++i;
      out += ' ';
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return std::string(Trimmed(out));
}

}  // namespace check::exchange
