// UTF-8 in the checker: characters quoted in messages (the conversion to code page 437 is
// check/cp437_conversion.h). Telling a UTF-8 file from a code page 437 one is the file rule's
// (text/codec.h); these names keep the checker's spelling.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/codec.h"

namespace check {

using text::kByteOrderMark, text::LookForUtf8, text::Utf8Look;

// The character as a reader should see it in a message: itself, or "U+XXXX" for a
// control or layout character that would act on the terminal instead of showing.
std::string Printable(char32_t c);

}  // namespace check
