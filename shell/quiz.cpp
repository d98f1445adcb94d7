#include "shell/quiz.h"

#include <optional>

#include "app/run_error_sites.h"
#include "console/console.h"
#include "files/question_layout.h"
#include "files/quiz_rules.h"
#include "files/topic_file.h"
#include "shell/celebration.h"
#include "shell/screen_frame.h"
#include "shell/sound/sound_tables.h"
#include "shell/sound/sweep_effect.h"
#include "shell/startup.h"
#include "storage/files.h"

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
  for (const Run& r : runs) s.append(static_cast<std::size_t>(r.count), static_cast<char>(r.ch));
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

void ShowEmptyTopicScreen() {
  DrawScreenFrame();
  DrawInfoBox();
  constexpr std::uint8_t attr = 0x9B;
  console::WriteDirect(12, 25, "THIS FILE MUST BE EDITED FIRST", attr);
  console::WriteDirect(14, 23, "Please go to the ", attr);
  console::WriteDirect(14, 40, studySettings.editWord, attr);
  console::WriteDirect(14, 47, "Section", attr);
  console::WriteDirect(15, 23, "to add your questions and answers.", attr);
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
  files::OpenTopicFile(f, studySettings.topicNames[static_cast<std::size_t>(*slot)]);
  files::QuestionRecord record;
  for (;;) {
    files::ReadQuestionRecord(f, record);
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
