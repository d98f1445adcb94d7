// Text broken into lines for a width.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// Splits text at blanks into lines of at most width characters; a word longer than that
// is cut between its characters.
std::vector<std::string> WrapAtBlanks(std::string_view text, std::size_t width);

}  // namespace console
