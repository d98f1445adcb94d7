// Questions kept in a spreadsheet and saved as CSV (or tab-separated text): a row
// for each question with its text, its answers and the right one.
//
// Columns. A header row is recognised by its words (in any case, each word also
// with a plural or other short ending): a question column ("Question",
// "Question text", "Prompt", "Q", or the topic folder's own question heading), answer
// columns ("A" to "D", "Answer 1", "Option B", "Choice C" ..., or the folder's own
// answers heading followed by a letter or number), a right-answer column ("Correct",
// "Right", "Key", "Solution", "Answer" alone, or the folder's own word for a right
// answer) and maybe a question-type column ("Question type", "Type"); other columns
// (time limits, pictures, explanations) are not read. Rows above the header (a
// template's instructions) are not read either. Without a header the first column is
// the question, the last column the sheet uses is the right answer, and those
// between are the answers.
//
// The right answer may be given as a letter (A to D, "b", "C)"), a number (1 to 4), or
// the text of one of the answers. Several (such as "A, C" or "1;3") make a question
// with several right answers, which is skipped. A row whose question type is given
// and is not multiple choice is skipped too.
//
// A cell that starts with "'" before "=", "+", "-" or "@" loses that "'": it is how
// spreadsheets keep such a cell from being taken for a formula (and how torva writes
// one). Line breaks inside a cell, with the blanks around them, become one blank.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/exchange/read_result.h"

namespace check::exchange {

// A folder's own words for the headings, as TORVA.CFG holds them (UTF-8).
struct HeaderWords {
  std::vector<std::string> question;  // the question heading
  std::vector<std::string> answers;   // the answers heading
  std::vector<std::string> right;     // the word for a right answer
};

// text: UTF-8 without a byte-order mark. What is found goes to sink, in line order.
void ReadCsv(std::string_view text, ReadSink& sink, const HeaderWords& words = {});
ReadResult ReadCsv(std::string_view text, const HeaderWords& words = {});

// Whether the first row with text is a header row (by its English words).
bool StartsWithCsvHeader(std::string_view text);

// A cell's text without the "'" that keeps it from being a formula.
std::string WithoutFormulaGuard(std::string_view cell);

}  // namespace check::exchange
