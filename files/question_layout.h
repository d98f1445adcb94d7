// Where the quiz screen shows a question record, so that the quiz and torva --check
// agree on what the screen can show whole.
//
// The question is centred on row 5, between its heading (row 3) and the answers
// heading (row 8). One wider than the frame's inside is broken between words into
// rows of at most 78 characters, each centred: up to three rows from row 5, four from
// row 4. A question whose words are too long to fit four rows so is broken inside
// words instead; 255 characters always fit. Each answer follows its label from column
// 34; one longer than the 46 columns up to the frame shows its first 45 characters and
// a mark in column 79.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace files {

inline constexpr int kQuestionRow = 5;
inline constexpr int kQuestionMostRows = 4;    // rows 4 to 7
inline constexpr std::size_t kFrameInside = 78;  // columns 2 to 79
inline constexpr int kAnswerColumn = 34;
inline constexpr std::size_t kAnswerRoom = 46;  // columns 34 to 79
inline constexpr char kCutMark = '\xAF';        // », code page 437

struct QuestionLayout {
  int firstRow = kQuestionRow;
  std::vector<std::string> rows;  // each written centred, from firstRow down
  bool brokenInWords = false;     // a row ends inside a word
};
QuestionLayout LayOutQuestion(std::string_view question);

// An answer as the screen shows it after its label.
std::string ShownAnswer(std::string_view answer);

}  // namespace files
