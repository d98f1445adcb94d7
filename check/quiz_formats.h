// Telling a file in another quiz format from a topic file: questions exported from a
// spreadsheet (CSV), or written for another quiz program in the Aiken or GIFT format.
// Such a file holds no six-line questions, so each of its lines would be taken for
// one line of a question.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace check {

struct QuizFormat {
  std::string name;    // "CSV", "Aiken", "GIFT"
  std::string file;    // "a CSV file", "an Aiken file", ...
  std::string detail;  // how it shows: "fields separated by \",\"", ...
};

// The format text looks like, or nothing when it may well be a topic file.
std::optional<QuizFormat> LookForQuizFormat(std::string_view text);

// Where to go from here, as a finding or --fix says it: the file's questions can be
// added to the topic (topicName, code page 437) with torva --import once the file has
// another name.
std::string ImportHint(std::string_view topicName, const QuizFormat& format);

}  // namespace check
