// The file rule: which encoding a text file is read in, and how it is written back.
//
// A settings or topic file is UTF-8 when it says so with a byte-order mark, or when its
// readable text (up to the first Ctrl-Z, looked at up to kDetectLimit bytes) is valid
// UTF-8 holding at least one character of two bytes or more; otherwise it is code page
// 437. A code page 437 text with national letters or frame characters is almost never
// valid UTF-8: only when every byte past ASCII is one of the box, block, Greek or
// mathematical characters followed by national letters can it be ("├⌐" is the bytes of
// "é"), and such a file is read as UTF-8.
//
// Writing keeps what was found, byte for byte where the text did not change: a code page
// 437 file stays code page 437 while every character has a byte there, and becomes UTF-8
// (without a byte-order mark) when it gains one that has none; a UTF-8 file keeps its
// byte-order mark, its clusters as they were composed and its bytes that are no UTF-8.
// Line ends are the text's own: nothing here changes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether a text looks like UTF-8: it holds at least one multi-byte character (a
// byte-order mark counts) and every byte from 128 up belongs to a valid one (the strict
// decoder of utf8.h). The whole text is looked at.
struct Utf8Look {
  bool utf8 = false;
  bool byteOrderMark = false;  // the text starts with one
  int characters = 0;          // multi-byte characters, the mark not counted
  std::size_t first = 0;       // offset of the first of them
};
Utf8Look LookForUtf8(std::string_view text);

enum class Encoding : std::uint8_t { Cp437, Utf8, Utf8WithBom };
// Its name in a report: "code page 437", "UTF-8", "UTF-8 with a byte-order mark".
const char* NameOf(Encoding e);

// How much of a file the rule looks at: a file of any size is told at once. A reader that
// peeks at a file hands over at least this much of it (or all of it); a character cut by
// this edge counts as valid.
inline constexpr std::size_t kDetectLimit = std::size_t{1} << 20;
Encoding DetectEncoding(std::string_view bytes);

// A file's bytes (all of them, or a line) as the programs' UTF-8 text: code page 437
// decoded (its control bytes stay controls), UTF-8 as it is without a leading byte-order
// mark (a byte that is no UTF-8 stays in place).
std::string DecodeText(std::string_view bytes, Encoding e);
// A file's bytes as glyphs, one per cell (the editor's units): a code page 437 byte is its
// own glyph; UTF-8 is read character by character (width.h's AppendCells). Appended to
// out; false when a cluster found the cluster table full (the text cannot be kept whole).
bool DecodeGlyphs(std::string_view bytes, Encoding e, std::u32string& out);

// Text to a file's bytes in the encoding it was found in, and the encoding written: code
// page 437 when every character has a byte there (a byte that is no UTF-8 is written as
// itself), else UTF-8.
struct Encoded {
  std::string bytes;
  Encoding encoding = Encoding::Cp437;
};
Encoded Encode(std::string_view utf8, Encoding found);
Encoded Encode(std::u32string_view glyphs, Encoding found);

}  // namespace text
