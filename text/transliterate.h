// One character that code page 437 lacks, written the way the C library's conversion
// writes it: iconv to CP437 with transliteration, under the C.UTF-8 locale whatever the
// user's own (’ as ', œ as oe, – as -, € as EUR, ł as l). Used where a text must become
// code page 437: a file --fix converts, a catalogue text while the programs keep their
// texts in code page 437.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace text {

// The code page 437 bytes for one UTF-8 character, or nothing when the conversion knows
// no form for it at all. The bytes may hold "?" (the conversion's own stand-in) or
// control codes: the caller decides what it takes.
std::optional<std::string> TransliterateToCp437(std::string_view character);

}  // namespace text
