/*
 * Turns text from outside the program into message bytes a terminal shows rather than obeys.
 * VisibleText walks the text once, passing printable ASCII and decoded UTF-8 characters through
 * and rewriting control characters. MessageBytes runs it first and then converts the result to a
 * character set.
 */
#include "console/visible_text.h"

#include <cstdio>

#include "console/charset.h"
#include "console/utf8.h"

namespace console {
namespace {

// Caret form writes the control's byte plus 0x40 after the caret: ESC 0x1B becomes ^[, and a tab
// 0x09 becomes ^I. DEL has no such letter and is written as ^?.
void AppendCaret(std::string& out, unsigned char c) {
  out += '^';
  out += c == 0x7F ? '?' : static_cast<char>(c + 0x40);
}

void AppendHex(std::string& out, unsigned c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02x", c);
  out += buf;
}

}  // namespace

std::string VisibleText(std::string_view text, bool keepLineEnds) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (b == '\n' && keepLineEnds) {
        out += '\n';
      } else if (b < 0x20 || b == 0x7F) {
        AppendCaret(out, b);
      } else {
        out += static_cast<char>(b);
      }
      ++i;
      continue;
    }
    const Utf8Step step = DecodeUtf8(text.substr(i));
    if (step.kind == Utf8Step::Kind::Char) {
      // A C1 control encoded in UTF-8, such as U+009B as the bytes C2 9B, is written once as its
      // code point, \x9b, not byte by byte.
      if (step.c >= 0x80 && step.c <= 0x9F) {
        AppendHex(out, static_cast<unsigned>(step.c));
      } else {
        out.append(text.substr(i, step.length));
      }
      i += step.length;
      continue;
    }
    // A byte of no character: a raw C1 control is shown, any other passes.
    if (b <= 0x9F) {
      AppendHex(out, b);
    } else {
      out += static_cast<char>(b);
    }
    ++i;
  }
  return out;
}

std::string MessageBytes(std::string_view text, bool keepLineEnds) {
  return MessageBytes(text, keepLineEnds, Charset::Locale());
}

std::string MessageBytes(std::string_view text, bool keepLineEnds, const Charset& set) {
  std::string shown = VisibleText(text, keepLineEnds);
  return set.IsUtf8() ? shown : set.FromUtf8(shown);
}

}  // namespace console
