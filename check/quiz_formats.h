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

// Where to go from here, as a finding or --fix says it.
inline constexpr std::string_view kConvertHint =
    "retype it six lines a question, or convert it with torva --import where torva --help lists that option";

}  // namespace check
