// Where imported questions go in a topic file: after its questions, as the quiz reads
// them, in the file's own style (CR LF between lines; a line end after the last
// line where the file had one; its Ctrl-Z, and whatever followed it, kept at the
// end).
//
// Blank lines after the last question are dropped (the quiz would take them for the
// start of one more question, and shift every new question by as many lines). A
// file whose questions the new ones could not follow as the quiz reads it is left
// alone: one whose first line is empty (the quiz takes the topic for one without
// questions), one whose last question is cut short, or one in another quiz format.
//
// The new questions are written in the file's encoding (text/codec.h). A code page 437
// file whose new questions hold a character code page 437 lacks becomes UTF-8 as a
// whole, its own text decoded exactly (what follows a Ctrl-Z stays as it was); a new
// file is code page 437 while its text allows it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/topic_file.h"
#include "text/codec.h"

namespace check::exchange {

struct TopicAppend {
  std::string refused;   // empty: the questions can go in; else why not
  std::string bytes;     // the new file
  int questions = 0;     // the file's own questions
  int blankLinesDropped = 0;
  text::Encoding encoding = text::Encoding::Cp437;  // of the new file
  // A code page 437 file with text of its own rewritten as UTF-8 for the new questions.
  bool nowUtf8 = false;
};

// Questions added one by one, so that only the new file is kept, not the records.
class TopicAppender {
 public:
  explicit TopicAppender(std::string_view existing);
  // Empty: the questions can go in; else why not.
  const std::string& Refused() const { return out_.refused; }
  // record: the programs' text (UTF-8).
  void Add(const files::QuestionRecord& record);
  // Room for that many more bytes: the new file then grows in place, never copied
  // to a larger buffer while the old one is still held (room not written to costs
  // no memory).
  void Reserve(std::size_t more) { out_.bytes.reserve(out_.bytes.size() + more); }
  // The new file, once every question is added.
  TopicAppend Finish();

 private:
  std::string_view existing_;
  std::size_t textEnd_ = 0;
  bool endedWithLineEnd_ = false;
  bool any_ = false;
  bool lineEndDue_ = false;
  bool ownText_ = false;  // the file had lines of its own
  TopicAppend out_;
};

TopicAppend AppendToTopic(std::string_view existing, const std::vector<files::QuestionRecord>& records);

}  // namespace check::exchange
