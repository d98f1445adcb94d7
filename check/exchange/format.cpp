/*
 * Turns format names into Format values and back, and tells a text's format by mapping the name
 * that LookForQuizFormat finds through FormatNamed.
 */
#include "check/exchange/format.h"

#include "check/exchange/text_lines.h"
#include "check/quiz_formats.h"

namespace check::exchange {

std::optional<Format> FormatNamed(std::string_view name) {
  // Upper-casing first lets "gift", "Gift" and "GIFT" all match.
  const std::string upper = AsciiUpper(name);
  if (upper == "AIKEN") return Format::Aiken;
  if (upper == "GIFT") return Format::Gift;
  if (upper == "CSV") return Format::Csv;
  return std::nullopt;
}

std::string FormatName(Format format) {
  switch (format) {
    case Format::Aiken: return "Aiken";
    case Format::Gift: return "GIFT";
    case Format::Csv: return "CSV";
  }
  return {};
}

std::optional<Format> FormatOfText(std::string_view utf8) {
  const auto found = LookForQuizFormat(utf8);
  if (!found) return std::nullopt;
  // A name found there that is none of the three gives nothing.
  return FormatNamed(found->name);
}

}  // namespace check::exchange
