#include "files/question_layout.h"

#include <algorithm>

#include "text/program_text.h"

namespace files {
namespace {

bool IsBlank(char c) { return c == ' '; }

// The bytes of the longest start of text that takes at most room columns.
std::size_t BytesThatFit(std::string_view text, std::size_t room) {
  return text::ProgramText::TakeColumns(text, room).size();
}

// Rows broken at blanks (which are dropped there); a word longer than a row is
// broken where the row ends.
std::vector<std::string> BreakBetweenWords(std::string_view text, std::size_t room, bool& inWords) {
  std::vector<std::string> rows;
  std::size_t i = 0;
  for (;;) {
    const std::size_t fit = BytesThatFit(text.substr(i), room);
    if (i + fit >= text.size()) break;
    // The last blank that still lets the row end before it: a blank right after a
    // full row will do.
    std::size_t cut = i + fit;
    while (cut > i && !IsBlank(text[cut])) --cut;
    if (cut == i) {  // one word fills the row and more
      rows.emplace_back(text.substr(i, std::max<std::size_t>(fit, 1)));
      i += std::max<std::size_t>(fit, 1);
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
std::vector<std::string> BreakAnywhere(std::string_view text, std::size_t room, bool& inWords) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t take = std::max<std::size_t>(BytesThatFit(text.substr(i), room), 1);
    rows.emplace_back(text.substr(i, take));
    const std::size_t next = i + take;
    if (next < text.size() && !IsBlank(text[next - 1]) && !IsBlank(text[next])) inWords = true;
    i = next;
  }
  if (rows.empty()) rows.emplace_back();
  return rows;
}

const char* const kLabels[] = {"A:", "B:", "C:", "D:"};

// The screen of long answers, with as much room between its parts as the rows allow.
QuestionScreen WrappedScreen(const QuestionRecord& record, QuestionScreen screen) {
  std::array<BrokenText, 4> answers;
  int answerRows = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    answers[i] = BreakIntoRows(record.answers[i], kWrappedAnswerRoom, kAnswerMostRows);
    answerRows += static_cast<int>(answers[i].rows.size());
  }
  const int questionRows = static_cast<int>(screen.question.rows.size());

  // From the most room to the least: the first that ends on the frame's last row.
  struct Spacing {
    bool usualTop;          // the headings and the question where the usual screen has them
    bool blankAfterAnswersHeading;
    bool blankBeforePrompt;
    bool answersHeading;
    bool questionHeading;
  };
  static constexpr Spacing kSpacings[] = {
      {true, true, true, true, true},     {true, true, false, true, true},
      {true, false, false, true, true},   {false, false, false, true, true},
      {false, false, false, false, true}, {false, false, false, false, false},
  };
  for (const Spacing& s : kSpacings) {
    int row = 0;
    QuestionScreen placed = screen;
    if (s.usualTop) {
      placed.questionHeadingRow = 3;
      placed.answersHeadingRow = 8;
      row = s.blankAfterAnswersHeading ? 10 : 9;
    } else {
      row = 2;
      placed.questionHeadingRow = s.questionHeading ? row++ : 0;
      placed.question.firstRow = row;
      row += questionRows;
      placed.answersHeadingRow = s.answersHeading ? row++ : 0;
    }
    const int promptRow = row + answerRows + (s.blankBeforePrompt ? 1 : 0);
    if (promptRow + 1 > kLastRowInside && &s != &kSpacings[std::size(kSpacings) - 1]) continue;
    for (std::size_t i = 0; i < 4; ++i) {
      AnswerLayout& a = placed.answers[i];
      a.label = {row, kWrappedLabelColumn, kLabels[i]};
      a.rows.clear();
      for (const std::string& text : answers[i].rows) a.rows.push_back({row++, kWrappedAnswerColumn, text});
      a.brokenInWords = answers[i].brokenInWords;
    }
    placed.promptRow = promptRow;
    placed.inputRow = promptRow + 1;
    return placed;
  }
  return screen;  // not reached: the last spacing always fits
}

}  // namespace

std::size_t TextColumns(std::string_view text) { return text::ProgramText::Columns(text); }

BrokenText BreakIntoRows(std::string_view text, std::size_t room, std::size_t mostRows) {
  BrokenText broken;
  broken.rows = BreakBetweenWords(text, room, broken.brokenInWords);
  if (broken.rows.size() > mostRows) {
    broken.brokenInWords = false;
    broken.rows = BreakAnywhere(text, room, broken.brokenInWords);
  }
  return broken;
}

QuestionLayout LayOutQuestion(std::string_view question) {
  QuestionLayout layout;
  BrokenText broken = BreakIntoRows(question, kFrameInside, kQuestionMostRows);
  layout.rows = std::move(broken.rows);
  layout.brokenInWords = broken.brokenInWords;
  // Four rows start right under the heading; fewer keep the usual row 5.
  if (layout.rows.size() > static_cast<std::size_t>(kQuestionMostRows - 1)) layout.firstRow = kQuestionRow - 1;
  return layout;
}

QuestionScreen LayOutQuestionScreen(const QuestionRecord& record) {
  QuestionScreen screen;
  screen.question = LayOutQuestion(record.question);
  const bool allFit = std::all_of(record.answers.begin(), record.answers.end(),
                                  [](const std::string& a) { return TextColumns(a) <= kAnswerRoom; });
  if (!allFit) {
    screen.wrapped = true;
    return WrappedScreen(record, screen);
  }
  for (std::size_t i = 0; i < 4; ++i) {
    const int row = 10 + static_cast<int>(i);
    screen.answers[i].label = {row, kAnswerLabelColumn, kLabels[i]};
    screen.answers[i].rows = {{row, kAnswerColumn, record.answers[i]}};
  }
  return screen;
}

TypedAnswerLayout LayOutTypedAnswer(std::string_view typed) {
  TypedAnswerLayout layout;
  if (TextColumns(typed) <= kFrameInside) {
    layout.rows = {std::string(typed)};
    return layout;
  }
  layout.rows = BreakIntoRows(typed, kFrameInside, 2).rows;
  layout.labelRow = 21;
  layout.firstRow = 22;
  return layout;
}

}  // namespace files
