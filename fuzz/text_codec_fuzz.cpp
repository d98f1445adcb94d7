// The text layer on arbitrary bytes: whatever the file rule reads a text as, writing it
// back gives the same bytes; its cells give the same text again, as many as it takes
// columns; wrapping loses only the blanks at the breaks; and case and NFC never break it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/case.h"
#include "text/codec.h"
#include "text/normalize.h"
#include "text/width.h"
#include "text/wrap.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (const char c : s)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const text::Encoding found = text::DetectEncoding(bytes);

  const std::string utf8 = text::DecodeText(bytes, found);
  const text::Encoded fromText = text::Encode(utf8, found);
  Check(fromText.bytes == bytes && fromText.encoding == found);

  std::u32string glyphs;
  const bool whole = text::DecodeGlyphs(bytes, found, glyphs);
  if (whole) {
    const text::Encoded fromGlyphs = text::Encode(glyphs, found);
    Check(fromGlyphs.bytes == bytes && fromGlyphs.encoding == found);
  }

  // Any bytes as the programs' UTF-8 text.
  const std::u32string cells = text::CellsOf(bytes);
  Check(cells.size() == text::Columns(bytes));
  if (whole) Check(text::Utf8Of(cells) == bytes);
  const std::string_view taken = text::TakeColumns(bytes, size / 2);
  Check(bytes.starts_with(taken) && text::Columns(taken) <= size / 2);

  const text::Wrapped wrapped = text::Wrap(bytes, 1 + size % 40);
  std::string rows;
  for (const std::string& row : wrapped.rows) rows += row;
  Check(WithoutBlanks(rows) == WithoutBlanks(bytes) || bytes.find("\xE3\x80\x80") != std::string_view::npos);

  Check(text::Upper(bytes).size() <= 2 * size);
  Check(text::Fold(bytes).size() <= 2 * size);
  text::Nfc(bytes);
  return 0;
}
