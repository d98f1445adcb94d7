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
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/topic_file.h"

namespace check::exchange {

struct TopicAppend {
  std::string refused;   // empty: the questions can go in; else why not
  std::string bytes;     // the new file
  int questions = 0;     // the file's own questions
  int blankLinesDropped = 0;
};

TopicAppend AppendToTopic(std::string_view existing, const std::vector<files::QuestionRecord>& records);

}  // namespace check::exchange
