// Lines of a text as a text editor counts them (a line ends at LF, CR LF or a CR
// alone), with their numbers, for the readers of other quiz formats.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace check::exchange {

struct NumberedLine {
  int number = 0;  // from 1
  std::string_view text;
};

std::vector<NumberedLine> NumberedLines(std::string_view text);

// Without blanks and tabs at either end.
std::string_view Trimmed(std::string_view s);
bool IsBlank(std::string_view s);

// ASCII letters in upper case, every other byte as it is.
std::string AsciiUpper(std::string_view s);

// A text as it can stand on one line of a question file: each line break with the
// blanks around it becomes one blank, any other control character a blank, and the
// blanks at either end go.
std::string OneLine(std::string_view s);

}  // namespace check::exchange
