// What a reader of another quiz format makes of a file: the questions it found, in
// the file's order, each still in UTF-8 and as the file gave it, and what it could not
// take, each with the line it was found on (counted as a text editor counts lines).
// Readers only read: whether a question can become one of torva's (two to four
// answers, one right, texts that code page 437 can hold) is decided afterwards for
// every format alike (question_import.h).
#pragma once

#include <string>
#include <vector>

namespace check::exchange {

struct ReadQuestion {
  int line = 0;  // where the question starts
  std::string question;
  std::vector<std::string> answers;  // as many as the file gives, in its order
  std::vector<int> right;            // indexes into answers
};

// A line of the report: a question left out (skipped), or a note on lines that are
// not questions at all (rows above a spreadsheet's header).
struct ReadReport {
  int line = 0;
  std::string message;
  bool skipped = true;

  friend bool operator==(const ReadReport&, const ReadReport&) = default;
};

struct ReadResult {
  std::vector<ReadQuestion> questions;
  std::vector<ReadReport> reports;
};

}  // namespace check::exchange
