// UTF-8 lives in the text layer (text/utf8.h); these names keep the console's spelling.
#pragma once

#include "text/utf8.h"

namespace console {
using text::AppendUtf8, text::DecodeUtf8, text::Utf8Decoder, text::Utf8Step;
}  // namespace console
