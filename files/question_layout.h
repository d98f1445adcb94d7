// Where the quiz screens show a question record and a typed answer, so that the quiz,
// torva --check and the import's preview agree on what the screen shows.
//
// The question is centred on row 5, between its heading (row 3) and the answers
// heading (row 8). One wider than the frame's inside is broken between words into
// rows of at most 78 columns, each centred: up to three rows from row 5, four from
// row 4. A question whose words are too long to fit four rows so is broken inside
// words instead; 255 characters always fit.
//
// When every answer fits the 46 columns from column 34 to the frame, each follows its
// label there, on rows 10 to 13: the screen as it has always been. When one does not,
// every answer is shown whole: the labels move to column 3, the answers follow from
// column 6 (74 columns to the frame), each broken into as many rows as it needs (at
// most four, inside words where words are too long, so 255 characters always fit),
// one answer under the other; the prompt and the answer line follow them. Where four
// long answers and a long question need more rows than the frame holds, the blank
// rows go first, then the headings move up, then the headings go: the question, the
// four answers, the prompt and the answer line always stay on the screen.
//
// How many columns a text takes is said in one place, TextColumns.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "files/topic_file.h"

namespace files {

inline constexpr int kQuestionRow = 5;
inline constexpr int kQuestionMostRows = 4;      // rows 4 to 7
inline constexpr std::size_t kFrameInside = 78;  // columns 2 to 79
inline constexpr int kLastRowInside = 23;        // the frame's bottom line is row 24
inline constexpr int kAnswerLabelColumn = 31;
inline constexpr int kAnswerColumn = 34;
inline constexpr std::size_t kAnswerRoom = 46;  // columns 34 to 79
// Answers too long for their room: labels and answers further left, on more rows.
inline constexpr int kWrappedLabelColumn = 3;
inline constexpr int kWrappedAnswerColumn = 6;
inline constexpr std::size_t kWrappedAnswerRoom = 74;  // columns 6 to 79
inline constexpr int kAnswerMostRows = 4;

// The columns a text takes on the screen (text/program_text.h's rule, by which every
// width in the layouts is counted).
std::size_t TextColumns(std::string_view text);

// A text broken into rows of at most `room` columns: between words where it can
// (the blanks at a break are dropped), inside words when a word is longer than a row
// or when breaking between words would need more than mostRows rows.
struct BrokenText {
  std::vector<std::string> rows;
  bool brokenInWords = false;  // a row ends inside a word
};
BrokenText BreakIntoRows(std::string_view text, std::size_t room, std::size_t mostRows);

struct QuestionLayout {
  int firstRow = kQuestionRow;
  std::vector<std::string> rows;  // each written centred, from firstRow down
  bool brokenInWords = false;     // a row ends inside a word
};
QuestionLayout LayOutQuestion(std::string_view question);

// Text written at a row and column.
struct PlacedText {
  int row = 0;
  int column = 0;
  std::string text;

  friend bool operator==(const PlacedText&, const PlacedText&) = default;
};

struct AnswerLayout {
  PlacedText label;               // "A:" to "D:"
  std::vector<PlacedText> rows;   // the answer, one text a row (one empty row for an empty answer)
  bool brokenInWords = false;
};

// The whole question screen of a record.
struct QuestionScreen {
  bool wrapped = false;       // an answer is longer than its room: the layout of long answers
  int questionHeadingRow = 3;  // 0 when there is no room for it
  QuestionLayout question;
  int answersHeadingRow = 8;  // 0 when there is no room for it
  std::array<AnswerLayout, 4> answers;
  int promptRow = 15;
  int inputRow = 16;
  int inputColumn = 40;
};
QuestionScreen LayOutQuestionScreen(const QuestionRecord& record);

// Where the wrong-answer screen shows its label and the typed answer: row 22 and row
// 23, centred; a typed answer wider than the frame's inside is broken into rows
// 22 and 23 (each centred), its label moved up to row 21.
struct TypedAnswerLayout {
  int labelRow = 22;
  int firstRow = 23;
  std::vector<std::string> rows;  // each written centred
};
TypedAnswerLayout LayOutTypedAnswer(std::string_view typed);

}  // namespace files
