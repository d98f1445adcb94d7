// Canonical composition (NFC), for what the programs compare and what they are typed:
// file names found however their letters were composed ("é" as one code point or as e and
// U+0301), and a mark typed after its letter. The text of a file is never normalised: it
// is kept as found.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/glyph.h"

namespace text {

// UTF-8 text in NFC. Bytes that are no UTF-8 stay as they are, in their place. Text of
// code points the built-in rules know (unicode.h) is NFC already and comes back as it is,
// without the Unicode library; without the library all text does.
std::string Nfc(std::string_view utf8);

// A code point typed after a glyph, when it belongs to the same character (a combining
// mark, a joiner, a variation selector, the second half of a flag): the glyph of the two
// together, composed (e and U+0301 give é, code page 437's byte 0x82), else a cluster.
// nullopt when it starts a character of its own, or when the cluster table is full.
std::optional<Glyph> Attach(Glyph glyph, char32_t c);

}  // namespace text
