// Upper case and case folding of UTF-8 text, by Unicode's simple (one code point to one)
// mappings, code point by code point: "ж" to "Ж", "ı" and "i" to "I", "ǅ" to "Ǆ"; "ß" has
// no simple capital and stays. No language's own rules (a Turkish dotted capital İ, the
// German "SS"): one rule for every text. Bytes that are no UTF-8 stay as they are, and
// nothing is normalised (see normalize.h). The per code point forms are unicode.h's
// UpperOf and LowerOf.
#pragma once

#include <string>
#include <string_view>

namespace text {

std::string Upper(std::string_view utf8);

// The form two texts that differ only in case share: each code point as the lower case of
// its upper case ("Straße", "STRAßE" and "straße" fold alike; so do ı, i, I and İ).
std::string Fold(std::string_view utf8);
char32_t FoldOf(char32_t c);

// ASCII letters in upper case, every other byte as it is: for the keywords of file formats
// ("ANSWER:", "$CATEGORY", a CSV's "sep="), which are ASCII in a text of any script.
std::string AsciiUpper(std::string_view s);

}  // namespace text
