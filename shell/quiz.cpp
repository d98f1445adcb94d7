#include "shell/quiz.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "app/run_error_sites.h"
#include "console/console.h"
#include "console/text_lines.h"
#include "files/question_layout.h"
#include "files/quiz_rules.h"
#include "files/topic_file.h"
#include "shell/celebration.h"
#include "shell/screen_frame.h"
#include "shell/sound/sound_tables.h"
#include "shell/sound/sweep_effect.h"
#include "shell/startup.h"
#include "storage/files.h"
#include "text/glyph.h"
#include "text/messages.h"
#include "text/program_text.h"

namespace shell {

std::string typedAnswer;

namespace {

// The face: each row is runs of (count, character), written centred.
struct Run {
  int count;
  std::uint8_t ch;
};
const std::vector<std::vector<Run>> kFaceRows = {
    {{38, 178}},
    {{40, 178}},
    {{42, 178}},
    {{44, 178}},
    {{13, 178}, {5, 223}, {10, 178}, {5, 223}, {13, 178}},
    {{13, 178}, {5, 220}, {10, 178}, {5, 220}, {13, 178}},
    {{46, 178}},
    {{46, 178}},
    {{19, 178}, {1, 254}, {3, 178}, {1, 254}, {20, 178}},
    {{43, 178}},
    {{42, 178}},
    {{40, 178}},
    {{8, 178}, {24, 219}, {6, 178}},
    {{6, 178}, {26, ' '}, {4, 178}},
    {{5, 178}, {24, 219}, {4, 178}},
    {{31, 178}},
    {{28, 178}},
};

std::string Expand(const std::vector<Run>& runs) {
  std::string s;
  for (const Run& r : runs) {
    const std::string ch = text::Utf8Of(std::u32string(1, r.ch));  // the glyph of a code page 437 byte
    for (int i = 0; i < r.count; ++i) s += ch;
  }
  return s;
}

void Bell() { console::BellTone(700, 100); }

// The has-questions test: a topic without a file holds no questions either.
bool HasQuestions(const std::string& name) {
  const files::TopicProbe probe = files::ProbeTopic(name);
  if (probe.result == files::TopicProbe::Result::Failed) console::RunError(probe.error, probe.site);
  return probe.result == files::TopicProbe::Result::Questions;
}

void ShowQuestion(const files::QuestionRecord& r) {
  const auto& s = studySettings;
  console::ClearScreen();
  Bell();
  console::TextBackground(0);
  DrawScreenFrame();
  // The whole question and every answer whole: where each goes is the layout's.
  const files::QuestionScreen screen = files::LayOutQuestionScreen(r);
  if (screen.questionHeadingRow > 0) {
    console::WriteCentered(screen.questionHeadingRow, s.questionWord, console::ColorOrMono(0x1E, 0x70));
  }
  const files::QuestionLayout& question = screen.question;
  for (std::size_t i = 0; i < question.rows.size(); ++i)
    console::WriteCentered(question.firstRow + static_cast<int>(i), question.rows[i], 0x1E);
  if (screen.answersHeadingRow > 0) {
    console::WriteCentered(screen.answersHeadingRow, s.answersWord, console::ColorOrMono(0x1E, 0x70));
  }
  for (const files::AnswerLayout& answer : screen.answers) {
    console::WriteDirect(answer.label.row, answer.label.column, answer.label.text, 0x1F);
    for (const files::PlacedText& row : answer.rows) console::WriteDirect(row.row, row.column, row.text, 0x1F);
  }
  console::WriteCentered(screen.promptRow, s.answerPrompt, 0x1F);
  console::TextBackground(4);
  console::GotoXY(screen.inputColumn, screen.inputRow);
}

void BackToFrame(storage::DosFile& f) {
  console::ClearScreen();
  console::TextBackground(0);
  DrawScreenFrame();
  console::CheckIo(f.Close(), app::site::kQuizCloseOnEsc);
}

}  // namespace

// The note on a topic without questions, in the info box (35 columns inside its frame,
// from column 22): the heading centred from row 12, the lines that send the user to the
// edit entry from column 23 two rows below it, the menu's edit word in a field of its
// six columns. The box grows downwards for a longer translation.
void ShowEmptyTopicScreen() {
  constexpr std::uint8_t attr = 0x9B;
  // TRANSLATORS: The heading of the note on a topic without questions, centred in a box.
  // [room 35]
  const std::vector<std::string> heading = console::LinesWithin(_("THIS FILE MUST BE EDITED FIRST"), 35);
  // The word's field while the lines are broken: one word of six columns.
  const std::string field(6, '\x01');
  // TRANSLATORS: Under that heading, in the box, each line from the same column; {1} is
  // the menu's word for editing (EDIT, or what the teacher chose), up to 6 columns.
  // [room 34; {1} 6]
  const std::string note = _("Please go to the {1} Section\nto add your questions and answers.");
  const std::vector<std::string> body = console::LinesWithin(text::Fill(note, {field}), 34);
  const int firstBody = 12 + static_cast<int>(heading.size()) + 1;
  const int lastBody = firstBody + static_cast<int>(body.size()) - 1;
  DrawScreenFrame();
  DrawInfoBox(std::max(lastBody + 1, 16) - 10);
  for (std::size_t i = 0; i < heading.size(); ++i) {
    const int width = static_cast<int>(text::ProgramText::Columns(heading[i]));
    console::WriteDirect(12 + static_cast<int>(i), 22 + (35 - width + 1) / 2, heading[i], attr);
  }
  for (std::size_t i = 0; i < body.size(); ++i) {
    const int row = firstBody + static_cast<int>(i);
    const std::string& line = body[i];
    const std::size_t at = line.find(field);
    if (at == std::string::npos) {
      console::WriteDirect(row, 23, line, attr);
      continue;
    }
    const std::string before = line.substr(0, at);
    std::string_view after = std::string_view(line).substr(at + field.size());
    const int wordColumn = 23 + static_cast<int>(text::ProgramText::Columns(before));
    int afterColumn = wordColumn + static_cast<int>(field.size());
    if (!after.empty() && after.front() != ' ') {
      // A mark right after the word ("{1}," in some languages) follows the word itself,
      // not the rest of its field.
      std::string_view word = studySettings.editWord;
      word = word.substr(0, word.find_last_not_of(' ') + 1);
      afterColumn = wordColumn + static_cast<int>(std::min(field.size(), text::ProgramText::Columns(word)));
    }
    // The blanks around the word's field are the box's own.
    while (!after.empty() && after.front() == ' ') after.remove_prefix(1), ++afterColumn;
    if (!before.empty()) console::WriteDirect(row, 23, before, attr);
    console::WriteDirect(row, wordColumn, studySettings.editWord, attr);
    if (!after.empty()) console::WriteDirect(row, afterColumn, after, attr);
  }
}

void ShowWrongAnswerScreen(const std::string& typed) {
  const auto& s = studySettings;
  console::ClearScreen();
  console::TextBackground(0);
  DrawScreenFrame();
  const std::uint8_t faceAttr = console::ColorOrMono(0x06, 0x0F);
  for (std::size_t i = 0; i < kFaceRows.size(); ++i)
    console::WriteCentered(4 + static_cast<int>(i), Expand(kFaceRows[i]), faceAttr);
  console::WriteCentered(17, s.wrongWord, console::ColorOrMono(0x8F, 0x0F));
  const files::TypedAnswerLayout shown = files::LayOutTypedAnswer(typed);
  console::WriteCentered(shown.labelRow, s.youTypedLabel, console::ColorOrMono(0x1F, 0x0F));
  for (std::size_t i = 0; i < shown.rows.size(); ++i) {
    console::WriteCentered(shown.firstRow + static_cast<int>(i), shown.rows[i], console::ColorOrMono(0x1E, 0x0F));
  }
  console::WriteCentered(25, s.tryAgainPrompt, console::ColorOrMono(0x0E, 0x0F));
  PlaySweepEffectUntilKey(Siren);
  console::ReadLine();
  console::ClearScreen();
}

void RunQuiz() {
  std::optional<int> slot;
  for (int i = 0; i < 6; ++i) {
    if (!topicFlags[static_cast<std::size_t>(i)]) continue;
    const bool has = HasQuestions(studySettings.topicNames[static_cast<std::size_t>(i)]);
    topicFlags[static_cast<std::size_t>(i)] = false;
    if (!has) {
      ShowEmptyTopicScreen();
      return;
    }
    slot = i;
    break;
  }
  if (!slot) return;

  storage::DosFile f;
  const text::Encoding encoding = files::OpenTopicFile(f, studySettings.topicNames[static_cast<std::size_t>(*slot)]);
  files::QuestionRecord record;
  for (;;) {
    files::ReadQuestionRecord(f, encoding, record);
    for (;;) {
      ShowQuestion(record);
      auto line = console::ReadLineOrCancel();
      if (!line) {  // Esc on an empty answer line leaves the quiz
        BackToFrame(f);
        return;
      }
      typedAnswer = files::UpperCasedAnswer(*line);
      const bool right = files::AnswerMatches(typedAnswer, record.correctLetter);
      if (!right) ShowWrongAnswerScreen(typedAnswer);
      console::TextBackground(1);
      if (right) break;
    }
    Celebrate(studySettings);
    const console::KeyWord k = console::ReadKey();
    if (k == console::key::kEsc) {
      BackToFrame(f);
      return;
    }
    console::ClearScreen();
    DrawScreenFrame();
    if (files::AtTopicEnd(f)) {
      console::CheckIo(f.Close(), app::site::kQuizCloseAtEnd);
      return;
    }
  }
}

}  // namespace shell
