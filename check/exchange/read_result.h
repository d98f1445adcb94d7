// What a reader of another quiz format makes of a file: the questions it found, in
// the file's order, each still in UTF-8 and as the file gave it, and what it could not
// take, each with the line it was found on (counted as a text editor counts lines).
// Readers only read: whether a question can become one of torva's (two to four
// answers, one right, texts that code page 437 can hold) is decided afterwards for
// every format alike (question_import.h).
//
// A reader hands each question and each report on as soon as it has it, in the
// order of the file's lines, and keeps no more of a question than can become one of
// torva's: the texts of its first answers, and how many there were. So a file's
// questions cost memory only while they are read, and a question of millions of
// answers no more than one of five.
#pragma once

#include <string>
#include <vector>

namespace check::exchange {

// Answers a reader keeps the text of: enough for a question of torva's, and one more
// to tell that there were too many.
inline constexpr std::size_t kAnswersKept = 5;

struct ReadQuestion {
  int line = 0;  // where the question starts
  std::string question;
  std::vector<std::string> answers;  // the first kAnswersKept, in the file's order
  int answerCount = 0;               // all the answers the file gives
  std::vector<int> right;            // indexes of the right answers (the first kAnswersKept)
  int rightCount = 0;                // all the right answers
  // What in the source most likely made the question's answers other than meant
  // (an unescaped "=" inside an answer, say), said where the message tells why it is
  // skipped; empty when nothing is known.
  std::string hint;

  // Adds an answer (its text kept while there is room), right or not.
  void AddAnswer(std::string text, bool isRight) {
    if (answers.size() < kAnswersKept) answers.push_back(std::move(text));
    if (isRight) {
      if (right.size() < kAnswersKept) right.push_back(answerCount);
      ++rightCount;
    }
    ++answerCount;
  }
};

// A line of the report: a question left out (skipped), or a note on lines that are
// not questions at all (rows above a spreadsheet's header). One line may stand for
// several questions skipped alike (count).
struct ReadReport {
  int line = 0;
  std::string message;
  bool skipped = true;
  int count = 1;  // questions it skips

  friend bool operator==(const ReadReport&, const ReadReport&) = default;
};

// Where a reader hands on what it finds.
class ReadSink {
 public:
  virtual ~ReadSink() = default;
  virtual void Question(ReadQuestion&& question) = 0;
  virtual void Report(ReadReport&& report) = 0;
};

// Everything a reader found, kept: for tests and for small files.
struct ReadResult {
  std::vector<ReadQuestion> questions;
  std::vector<ReadReport> reports;
};

class CollectingSink : public ReadSink {
 public:
  void Question(ReadQuestion&& question) override { result.questions.push_back(std::move(question)); }
  void Report(ReadReport&& report) override { result.reports.push_back(std::move(report)); }
  ReadResult result;
};

// What read (a reader given a sink) finds, kept.
template <typename Read>
ReadResult Collected(Read read) {
  CollectingSink sink;
  read(sink);
  return std::move(sink.result);
}

}  // namespace check::exchange
