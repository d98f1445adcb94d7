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

// The lines of a program text for a place width columns wide: its own lines (split at
// "\n"), each one as it is where it fits, else broken at blanks as above. A text in the
// learner's language may be longer than the English its place was made for; it is
// never cut.
std::vector<std::string> LinesWithin(std::string_view text, std::size_t width);

// The columns the widest of the lines takes.
std::size_t WidestLine(const std::vector<std::string>& lines);

// text after `left` blanks, with blanks after it to `width` columns in all.
std::string PlacedIn(std::string_view text, std::size_t left, std::size_t width);

}  // namespace console
