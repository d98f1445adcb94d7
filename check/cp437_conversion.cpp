/*
 * Walks UTF-8 text one character at a time, copying ASCII and invalid bytes unchanged and writing
 * each other character as its code page 437 byte or a transliteration. Each substitution is
 * recorded with its offset, so that DescribeReplacement can word it later for the user.
 */
#include "check/cp437_conversion.h"

#include "check/utf8.h"
#include "console/cp437.h"
#include "console/utf8.h"
#include "text/messages.h"
#include "text/transliterate.h"

namespace check {
namespace {

// Bytes 128 to 255 count as shown here; only the control bytes below 32 and DEL are refused.
bool IsShown(unsigned char b) { return b >= 32 && b != 127; }

}  // namespace

Cp437Conversion ConvertToCp437(std::string_view utf8) {
  Cp437Conversion out;
  std::size_t i = 0;
  if (utf8.starts_with(kByteOrderMark)) {
    out.byteOrderMark = true;
    i = kByteOrderMark.size();
  }
  while (i < utf8.size()) {
    const console::Utf8Step c = console::DecodeUtf8(utf8.substr(i));
    // A byte that starts no valid character is copied alone and the walk moves on by one byte, so
    // the following bytes are decoded afresh.
    if (c.kind != console::Utf8Step::Kind::Char || c.length == 1) {  // ASCII, or a byte that is no UTF-8: as it is
      out.text += utf8[i++];
      continue;
    }
    const std::string_view character = utf8.substr(i, c.length);
    ++out.converted;
    if (const auto b = console::UnicodeToCp437(c.c); b && IsShown(*b)) {
      out.text += static_cast<char>(*b);
    } else {
      Replacement r{i, std::string(character), "?", true};
      if (auto bytes = text::TransliterateToCp437(character)) {
        bool printable = true;
        for (char ch : *bytes) printable &= IsShown(static_cast<unsigned char>(ch));
        // A transliteration that comes back as "?" or holds a control byte is treated as no form
        // at all; an empty one is kept, and is later described as dropped.
        if (printable && *bytes != "?") {
          r.to = std::move(*bytes);
          r.noForm = false;
        }
      }
      out.text += r.to;
      out.replaced.push_back(std::move(r));
    }
    i += c.length;
  }
  return out;
}

std::string DescribeReplacement(const Replacement& r) {
  const console::Utf8Step code = console::DecodeUtf8(r.from);
  const std::string from = "\"" + (code.kind == console::Utf8Step::Kind::Char ? Printable(code.c) : r.from) + "\"";
  // TRANSLATORS: {1} is a character in quotes.
  if (r.noForm) return text::Fill(U_("{1} has no code page 437 form: became \"?\""), {from});
  // TRANSLATORS: {1} is a character in quotes.
  if (r.to.empty()) return text::Fill(U_("{1} was dropped"), {from});
  // TRANSLATORS: {1} is a character in quotes, {2} what it became.
  return text::Fill(U_("{1} became \"{2}\""), {from, console::Cp437ToUtf8(r.to)});
}

}  // namespace check
