#include "files/question_layout.h"

namespace files {
namespace {

bool IsBlank(char c) { return c == ' '; }

// Rows of at most width characters, broken at blanks (which are dropped there); a word
// longer than a row is broken where the row ends.
std::vector<std::string> BreakBetweenWords(std::string_view text, bool& inWords) {
  std::vector<std::string> rows;
  std::size_t i = 0;
  while (text.size() - i > kFrameInside) {
    // The last blank that still lets the row end before it: a blank right after a
    // full row will do.
    std::size_t cut = i + kFrameInside;
    while (cut > i && !IsBlank(text[cut])) --cut;
    if (cut == i) {  // one word fills the row and more
      rows.emplace_back(text.substr(i, kFrameInside));
      i += kFrameInside;
      inWords = true;
      continue;
    }
    std::size_t end = cut;
    while (end > i && IsBlank(text[end - 1])) --end;
    rows.emplace_back(text.substr(i, end - i));
    i = cut;
    while (i < text.size() && IsBlank(text[i])) ++i;
  }
  if (i < text.size() || rows.empty()) rows.emplace_back(text.substr(i));
  return rows;
}

// Full rows, whatever they cut.
std::vector<std::string> BreakAnywhere(std::string_view text, bool& inWords) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < text.size(); i += kFrameInside) {
    rows.emplace_back(text.substr(i, kFrameInside));
    const std::size_t next = i + kFrameInside;
    if (next < text.size() && !IsBlank(text[next - 1]) && !IsBlank(text[next])) inWords = true;
  }
  return rows;
}

}  // namespace

QuestionLayout LayOutQuestion(std::string_view question) {
  QuestionLayout layout;
  layout.rows = BreakBetweenWords(question, layout.brokenInWords);
  if (layout.rows.size() > static_cast<std::size_t>(kQuestionMostRows)) {
    layout.brokenInWords = false;
    layout.rows = BreakAnywhere(question, layout.brokenInWords);
  }
  // Four rows start right under the heading; fewer keep the usual row 5.
  if (layout.rows.size() > static_cast<std::size_t>(kQuestionMostRows - 1)) layout.firstRow = kQuestionRow - 1;
  return layout;
}

std::string ShownAnswer(std::string_view answer) {
  if (answer.size() <= kAnswerRoom) return std::string(answer);
  std::string shown(answer.substr(0, kAnswerRoom - 1));
  shown += kCutMark;
  return shown;
}

}  // namespace files
