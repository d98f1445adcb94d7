// Torva's question records written in another quiz format, in UTF-8, so that a
// learning platform or a spreadsheet takes them and torva --import reads them back as
// the same records (their texts without blanks at either end).
//
// - Aiken: the question, its answers as "A) text", "ANSWER: B", a blank line after
//   each question.
// - GIFT: "::TOPIC n::" as the title, the question, its answers in braces one a line
//   ("=" before the right one, "~" before the others), a blank line after each
//   question. ~ = # { } : and the backslash are escaped with a backslash; a question
//   that starts like a text format ("[html]"), or whose texts hold what a platform
//   would take for HTML ("<b>", "&amp;"), gets "[plain]" before it, and an answer
//   that starts with "%" a blank, so neither is taken for more than text.
// - CSV: a byte-order mark (so that spreadsheets know the text is UTF-8), the header
//   row "Question,Answer A,Answer B,Answer C,Answer D,Correct", then a row for each
//   question with its letter; CR LF after each row. A cell holding a comma, a quote
//   or a blank at either end is quoted; one that starts with "=", "+", "-" or "@"
//   gets a "'" before it, so that no spreadsheet runs it as a formula.
// Aiken and GIFT leave out empty answers after the last one with text and the right
// one, keeping two; CSV writes all four.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/exchange/format.h"
#include "files/topic_file.h"

namespace check::exchange {

// The right answer's index (0 for A) as the quiz takes the letter line, or -1 when
// typing none of A to D counts as right.
int RightAnswerIndex(const files::QuestionRecord& record);

// Why a record cannot be written in a format so that it reads back the same (without
// "not exported"), or empty when it can.
std::string WhyNotExportable(const files::QuestionRecord& record, Format format);

// The records in a format; topicName titles GIFT questions. Every
// record must be exportable.
std::string ExportText(const std::vector<files::QuestionRecord>& records, Format format,
                       std::string_view topicName);

}  // namespace check::exchange
