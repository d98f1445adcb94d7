// The fixture folders of torva --check, one kind of finding each, with the exact lines
// it prints and its exit status: checked as they are by the findings test, and played
// on the quiz and the editor by the agreement test.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/check/check_support.h"

namespace check_testing {

// A clean TORVA.CFG with some lines replaced.
std::string Settings(const std::vector<std::pair<int, std::string>>& replaced, const char* end = "\r\n");

// The first five lines of MATH.DAT's question.
extern const std::string kQuestion;

// The question files of the fixture folder that hold no questions (tvset leaves
// them so), as the note before the summary names them.
inline constexpr const char* kBlankTopics = "HIST.DAT, BLANK3.DAT, BLANK4.DAT, BLANK5.DAT and BLANK6.DAT";

struct FindingCase {
  const char* name;
  Files files;
  std::vector<std::string> lines;  // everything --check prints, but the note on topics without questions
  int status;
  const char* emptyTopics = kBlankTopics;  // the files the note names ("": no note)
};

// The lines --check prints for a case: the note before the summary.
std::vector<std::string> PrintedLines(const FindingCase& c);
inline void PrintTo(const FindingCase& c, std::ostream* os) { *os << c.name; }

const std::vector<FindingCase>& FindingCases();

}  // namespace check_testing
