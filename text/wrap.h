// Text broken into rows of a width in cells, for the screens that wrap a text (the
// question, a message across the screen).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Rows of at most cells cells. A row ends at a blank (a space or the ideographic space
// U+3000), the blanks there being dropped; or between a wide character and the one next
// to it, since Chinese and Japanese run on without blanks. A word longer than a row is
// broken between two of its characters (never inside one), and brokenInWords says so;
// a character wider than the whole row gets a row of its own. Blanks are dropped only where
// a row ends; empty text gives no rows.
struct Wrapped {
  std::vector<std::string> rows;
  bool brokenInWords = false;
};
Wrapped Wrap(std::string_view utf8, std::size_t cells);

}  // namespace text
