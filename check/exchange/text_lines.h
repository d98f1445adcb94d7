// Lines of a text as a text editor counts them (a line ends at LF, CR LF or a CR
// alone), with their numbers, for the readers of other quiz formats.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/case.h"

namespace check::exchange {

struct NumberedLine {
  int number = 0;  // from 1
  std::string_view text;
  std::size_t start = 0;  // where the line starts in the whole text
  std::size_t end = 0;    // where its line end (if any) ends: the next line's start
};

// Goes through a text line by line, keeping nothing but where it is: a file of many
// lines costs no more memory than one of a few.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  // The next line, or false at the end of the text.
  bool Next(NumberedLine& line);

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int number_ = 0;
};

// Without blanks and tabs at either end.
std::string_view Trimmed(std::string_view s);
bool IsBlank(std::string_view s);

// The formats' keywords are matched by the text layer's ASCII rule.
using text::AsciiUpper;

// A text quoted in a message: at most `most` characters (UTF-8), and "..." where
// more was cut off.
std::string Shortened(std::string_view utf8, std::size_t most = 60);

// A text as it can stand on one line of a question file: each line break with the
// blanks around it becomes one blank, any other control character a blank, and the
// blanks at either end go.
std::string OneLine(std::string_view s);

}  // namespace check::exchange
