// The Aiken format: a question on one line, its options one a line, each a capital
// letter, "." or ")" and a blank before its text ("A) Paris" or "A. Paris"), and a
// line "ANSWER: B" naming the right one; blank lines between questions.
//
// What else is taken, so that files typed by hand come through:
// - the first line of a question is its question whatever it looks like ("A. Lincoln
//   was born in ..."), unless it starts with "ANSWER:", and further lines before the
//   first option continue it;
// - a blank line may stand between the question, its options and the ANSWER line;
// - "answer:" in any case, blanks around the letter, "B)" or "b" for the letter;
// - an option with nothing after its letter ("C)") is an empty answer.
// A question breaks where an option comes out of order, or a line inside its options
// is neither an option nor its ANSWER line; it is then skipped, and reading goes on
// at its ANSWER line or the next blank line.
#pragma once

#include <string_view>

#include "check/exchange/read_result.h"

namespace check::exchange {

// text: UTF-8 without a byte-order mark. What is found goes to sink, in line order.
void ReadAiken(std::string_view text, ReadSink& sink);
ReadResult ReadAiken(std::string_view text);

}  // namespace check::exchange
