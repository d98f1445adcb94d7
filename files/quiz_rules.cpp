/*
 * Decides what the quiz makes of a topic file and of a typed answer. ProbeTopic opens the file and
 * reads only its first line. The answer functions upper-case both sides through UpperCasedAnswer,
 * so a typed answer and a letter line are compared in one form.
 */
#include "files/quiz_rules.h"

#include "app/run_error_sites.h"
#include "console/console.h"
#include "files/text_reading.h"
#include "files/topic_file.h"
#include "storage/files.h"
#include "text/normalize.h"
#include "text/program_text.h"

namespace files {

TopicProbe ProbeTopic(std::string_view topicName) {
  TopicProbe probe;
  // Each failure records the DOS error and the report site, then returns the probe as it stands at
  // that point.
  const auto failed = [&](int error, std::uint32_t site) {
    probe.result = TopicProbe::Result::Failed;
    probe.error = error;
    probe.site = site;
    return probe;
  };
  storage::DosFile f;
  const int openError = f.OpenRead(TopicFileName(topicName));
  if (openError == console::kDosFileNotFound) {
    probe.result = TopicProbe::Result::NoFile;
    return probe;
  }
  if (openError != 0) return failed(openError, app::site::kQuizTestOpen);
  std::string first;
  text::Encoding encoding = text::Encoding::Cp437;
  // StartText may change the encoding from its Cp437 default, and ReadTextLine reads the first
  // line in whatever encoding it settled on.
  if (const int e = StartText(f, encoding)) return failed(e, app::site::kQuizTestRead);
  if (const int e = ReadTextLine(f, encoding, first, kQuestionLineMax)) return failed(e, app::site::kQuizTestRead);
  if (const int e = f.Close()) return failed(e, app::site::kQuizTestClose);
  // An empty first line counts as a topic with no questions.
  probe.result = first.empty() ? TopicProbe::Result::NoQuestions : TopicProbe::Result::Questions;
  return probe;
}

std::string UpperCasedAnswer(std::string_view typed) { return text::ProgramText::Upper(text::Nfc(typed)); }

bool AnswerMatches(std::string_view typedUpperCased, std::string_view letterLine) {
  return typedUpperCased == UpperCasedAnswer(letterLine);
}

std::optional<std::string> RightAnswerFor(std::string_view letterLine) {
  // A letter line wider than the line input accepts, or holding a byte the line input refuses,
  // could never be typed, so it has no right answer.
  if (text::ProgramText::Columns(letterLine) > static_cast<std::size_t>(console::kMaxLineInput)) return std::nullopt;
  for (char c : letterLine) {
    if (!console::LineInputTakes(static_cast<std::uint8_t>(c))) return std::nullopt;
  }
  return UpperCasedAnswer(letterLine);
}

}  // namespace files
