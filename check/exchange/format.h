// The other quiz formats torva reads and writes: Aiken and GIFT (the plain-text quiz
// formats of learning platforms) and CSV (a spreadsheet's rows).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace check::exchange {

enum class Format { Aiken, Gift, Csv };

// "aiken", "gift", "csv" (as --format takes them, in any case), or nothing.
std::optional<Format> FormatNamed(std::string_view name);
// "Aiken", "GIFT", "CSV".
std::string FormatName(Format format);

// The format a text (UTF-8) is written in, as far as it can be told from its content.
std::optional<Format> FormatOfText(std::string_view utf8);

}  // namespace check::exchange
