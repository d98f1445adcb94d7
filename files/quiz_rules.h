// How the quiz takes a topic file: whether a topic has questions, and which typed
// answer counts as right. The quiz runs by these rules and torva --check words its
// findings from them, so what the check says is what the quiz does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace files {

// ---- has the topic questions? ----

// What the quiz finds when it looks at a topic's file before asking anything: the
// file's first line, read once. A file that is not there holds no questions (the
// quiz shows the empty-topic message, and the editor creates the file on its first
// save); any other failure ends torva with the run-time error report.
struct TopicProbe {
  enum class Result { Questions, NoQuestions, NoFile, Failed };
  Result result = Result::NoQuestions;
  int error = 0;           // Failed: the DOS error number, the report's number
  std::uint32_t site = 0;  // Failed: the report's location
  bool ShowsEmptyTopic() const { return result == Result::NoQuestions || result == Result::NoFile; }
};
TopicProbe ProbeTopic(std::string_view topicName);

// ---- answers ----

// A typed answer as the quiz compares it: composed (NFC) and upper-cased by the program
// texts' rule, so that a letter line saved with its accents apart ("é" as e and U+0301,
// as some systems write it) matches the letter the keyboard gives. tvset stores the
// names and words it upper-cases by the same rule.
std::string UpperCasedAnswer(std::string_view typed);
// True when the typed answer (already upper-cased) is right for the letter line. The
// letter line is compared upper-cased too, so that a letter written in lower case
// does not keep the user at a question no answer could match.
bool AnswerMatches(std::string_view typedUpperCased, std::string_view letterLine);
// The answer to type for a letter line, as the quiz will see it once typed: nothing
// when no typed line can match it (the line input takes no control codes and at most
// kMaxLineInput characters).
std::optional<std::string> RightAnswerFor(std::string_view letterLine);

}  // namespace files
