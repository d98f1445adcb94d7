// The Unicode properties of single code points that the text layer is built on: width,
// where a grapheme cluster ends, case, general class and canonical decomposition.
//
// The rules come from utf8proc, loaded when a code point first needs them
// (libutf8proc.so.2, with dlopen through system/'s loader). Code points below U+0300 and
// the characters of code page 437 past it (its Greek letters, frames, blocks and
// mathematical signs) need it for nothing but their decomposition: each takes one cell,
// no two of them form one cluster (CR LF aside, which stay two characters here on
// purpose), they are NFC, and their case and class come from a table built in
// (tools/gen_unicode_table.py). So a run in Western letters, and every screen drawn with
// code page 437's characters, never loads the library. Where it cannot be loaded the C
// library stands in (wcwidth, towupper_l and the isw* classes of a C.UTF-8 locale
// object): no normalisation then, and marks join the letter before them by their zero
// width alone.
//
// These functions keep no state but the library's handle, so they may be called from any
// thread; the cluster table (clusters.h) is another matter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// Below this every code point is known without the library.
inline constexpr char32_t kFirstLibraryCodePoint = 0x300;
// Whether the built-in rules know a code point: below U+0300, or a character of code page
// 437.
bool KnownWithoutLibrary(char32_t c);

// Columns a code point takes on a terminal: 2 for East Asian wide and fullwidth ones
// (and emoji shown as pictures), 0 for those that join the character before them (marks,
// joiners, variation selectors, invisible format characters), else 1. One for every code
// point known without the library, controls included (a cell shows them as their code
// page 437 pictures).
int CharWidth(char32_t c);

// Where a grapheme cluster ends (the extended clusters of Unicode's text segmentation).
// One object per cluster: ask about its code points in order, from its first; once the
// answer is that a new cluster starts, take a new object for that one.
class ClusterBreaks {
 public:
  // Whether next starts a new cluster after prev, the cluster's code point before it.
  bool Between(char32_t prev, char32_t next);

 private:
  std::int32_t state_ = 0;
};

// Whether a code point, standing alone, is a control or a format character: C0 and C1
// controls and DEL, the invisible characters that steer the text around them
// (bidirectional marks, embeddings and isolates; zero-width spaces and joiners; the
// byte-order mark; invisible operators; the signs that prefix a number; tags) and the
// line and paragraph separators. A terminal is never sent one on its own: it would act
// on the text or show nothing, and terminals disagree on the cells it takes. Known
// without the library.
bool IsControlOrFormat(char32_t c);

// Simple (one to one) case mappings of Unicode. Upper('ß') stays 'ß': Unicode gives it no
// simple capital (utf8proc's own choice of U+1E9E is not taken).
char32_t UpperOf(char32_t c);
char32_t LowerOf(char32_t c);

// General category, by its first letter.
enum class CharClass : std::uint8_t { Letter, Mark, Number, Punctuation, Symbol, Separator, Other };
CharClass ClassOf(char32_t c);

// The canonical decomposition (NFD) of one code point: a base letter and its marks in
// canonical order ("ệ" is e, U+0323, U+0302), or the code point itself. Loads the library
// for any code point past ASCII (needed only to draw letters a font lacks).
std::u32string Decomposed(char32_t c);

// Appends valid UTF-8 text in NFC (canonical composition); false, and nothing appended,
// when the library is missing or the text is no valid UTF-8.
bool AppendNfc(std::string_view validUtf8, std::string& out);

// Whether the library has been needed yet, and how that went (for the logs).
enum class LibraryState : std::uint8_t { NotNeeded, Loaded, Missing };
LibraryState UnicodeLibrary();
// The runtime library's name (Debian: libutf8proc2).
inline constexpr const char* kUnicodeLibrary = "libutf8proc.so.2";

// For tests: forget the library, so that the next need loads the one of that name (a
// name that does not exist gives the C library's fallback); nullptr restores the real
// one. Not for use while another thread asks.
void UseUnicodeLibraryForTests(const char* soname);

}  // namespace text
