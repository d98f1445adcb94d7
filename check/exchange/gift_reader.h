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
// - text formats, as a learning platform shows them: [html] text loses its tags and
//   has its character references decoded, its blanks run together as a browser shows
//   them; text without a format mark (or marked [moodle] or [markdown], which a
//   platform also shows as HTML) loses the tags of HTML's own elements ("<i>",
//   "<div id=...>", "<br>", comments "<!-- -->") and has its character references
//   decoded, while anything else that looks like a tag ("List<T>", "a < b") stays
//   text, and its blanks stay as written; [plain] text is taken as it is;
// - the right answer is the one worth all the marks ("=" without a weight, or a weight
//   of 100 %); answers worth part of the marks count as wrong, and a question with no
//   answer worth all of them is skipped; "~=" (a tilde before the equals sign, as some
//   write right answers) is one right answer, as the platforms read it;
// - line breaks inside a text, with the blanks around them, become one blank.
// True/false, short-answer, matching, numerical and essay questions, descriptions
// (text without braces) and questions with more than one set of braces are skipped.
// Two questions not separated by a blank line are still told apart when the second
// starts on a line of its own after the first one's closing brace.
//
// An "=" inside an answer's text ("~2+2=4") starts a new right answer, as the format
// says; where one does, the report says where it is and that "\=" keeps it text.
#pragma once

#include <string>
#include <string_view>

#include "check/exchange/read_result.h"

namespace check::exchange {

// text: UTF-8 without a byte-order mark. What is found goes to sink, in line order.
void ReadGift(std::string_view text, ReadSink& sink);
ReadResult ReadGift(std::string_view text);

// An HTML fragment as plain text: tags dropped (those that break a line become a
// blank), character references decoded, runs of blanks made one.
std::string PlainFromHtml(std::string_view html);
// Text without a format mark as a platform shows it: the tags of HTML's own elements
// dropped (those that break a line become a blank), character references decoded,
// blanks as they are.
std::string PlainFromMarkedText(std::string_view text);

}  // namespace check::exchange
