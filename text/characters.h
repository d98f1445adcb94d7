// A UTF-8 text read character by character, as a screen shows it: each character is a
// grapheme cluster (a letter with its marks, an emoji sequence, a flag: the cursor never
// stops inside one), or a single byte that is no part of a UTF-8 character (kept, and
// shown as its code page 437 picture). Control characters always stand alone, so CR and
// LF stay two characters.
//
// Texts of code points below U+0300 and code page 437's characters are read without the
// Unicode library: no two of them join (unicode.h). A cluster ends after kLongestCluster
// bytes whatever follows (a letter under a hundred marks is hostile text, not writing);
// the marks after it start characters of their own.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/glyph.h"

namespace text {

inline constexpr std::size_t kLongestCluster = 128;

struct Character {
  std::string_view bytes;  // within the text read
  char32_t first = 0;      // its first code point; for a raw byte, the byte
  bool raw = false;        // a byte that is no part of a UTF-8 character
  bool single = true;      // one code point (or one raw byte)
};

class CharacterReader {
 public:
  explicit CharacterReader(std::string_view utf8) : text_(utf8) {}
  // The next character; false at the end of the text.
  bool Next(Character& c);
  // Where the next character starts.
  std::size_t Offset() const { return at_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  // The code point at at_ when the last character ended on it (decoded once, not twice).
  char32_t next_ = 0;
  std::size_t nextLength_ = 0;
};

// The cells a character takes: 1 or 2 (a zero-width code point alone still takes one).
int WidthOf(const Character& c);
// The same for the bytes of a cluster: its widest code point, and 2 for a flag (two
// regional indicators) or with the emoji variation selector U+FE0F.
int ClusterWidthOfText(std::string_view cluster);
// Whether terminals disagree on its width: it holds a zero-width joiner or a variation
// selector.
bool WidthVariesInText(std::string_view cluster);

// The glyph of a character (a cluster is interned in the table); nullopt when the cluster
// table is full.
std::optional<Glyph> InternCharacter(const Character& c);

}  // namespace text
