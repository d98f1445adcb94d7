// The GIFT format, as learning platforms describe it: questions separated by blank
// lines, each an optional title in "::", an optional format ("[html]", "[plain]",
// "[markdown]" and the like), the question text and its answers in braces: the right
// one after "=", the wrong ones after "~", each maybe with a weight in percent
// ("~%50%") and feedback after "#"; "####" starts the question's general feedback.
// Lines starting with "//" are comments; "$CATEGORY:" lines name a category. A
// backslash takes the special meaning from ~ = # { } : and itself, and "\n" is a line
// break.
//
// What becomes of each part here:
// - the title, the feedback, the general feedback, comments and categories are
//   dropped (a question of torva's has no place for them);
// - a question with text after its braces ("Grant is {~buried =entombed} in the
//   tomb.") gets "_____" where the braces were;
// - [html] text loses its tags and has its character references decoded, its blanks
//   run together as a browser shows them; the other formats are taken as they are;
// - the right answer is the one worth all the marks ("=" without a weight, or a weight
//   of 100 %); answers worth part of the marks count as wrong, and a question with no
//   answer worth all of them is skipped;
// - line breaks inside a text, with the blanks around them, become one blank.
// True/false, short-answer, matching, numerical and essay questions, descriptions
// (text without braces) and questions with more than one set of braces are skipped.
// Two questions not separated by a blank line are still told apart when the second
// starts on a line of its own after the first one's closing brace.
#pragma once

#include <string_view>

#include "check/exchange/read_result.h"

namespace check::exchange {

// text: UTF-8 without a byte-order mark.
ReadResult ReadGift(std::string_view text);

// An HTML fragment as plain text: tags dropped (those that break a line become a
// blank), character references decoded, runs of blanks made one.
std::string PlainFromHtml(std::string_view html);

}  // namespace check::exchange
