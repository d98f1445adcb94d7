// Code page 437 lives in the text layer (text/cp437.h); these names keep the console's spelling.
#pragma once

#include "console/utf8.h"
#include "text/cp437.h"

namespace console {
using text::Cp437TextToUtf8, text::Cp437ToUnicode, text::Cp437ToUtf8, text::UnicodeToCp437, text::UpCase,
    text::Utf8ToCp437;
}  // namespace console
