// Topic question files: one per topic, named by the topic name and ".DAT", six lines
// to a question (the question, answers A to D, the correct letter).
//
// Lines are read by the same rule as the settings file (code page 437 or UTF-8, at most
// 255 cells each, as UTF-8 text: files/text_reading.h); a Ctrl-Z ends the readable text,
// and every line past the end reads as empty.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "text/codec.h"

namespace storage {
class DosFile;
}

namespace files {

inline constexpr std::size_t kQuestionLineMax = 255;
// The buffer of the question editor that opens a topic file: the file may hold at
// most 3 bytes less (2 when they end in the Ctrl-Z of the editor's own save).
inline constexpr int kTopicEditorBuffer = 15000;

struct QuestionRecord {
  std::string question;
  std::array<std::string, 4> answers;  // A, B, C, D
  std::string correctLetter;

  // Line 1..6 of the record.
  std::string& Line(int line);
  const std::string& Line(int line) const;

  friend bool operator==(const QuestionRecord&, const QuestionRecord&) = default;
};

// The file name of a topic: the name as stored in the settings, then ".DAT". The file
// layer finds an existing file of that name in any case and creates new files in
// upper case, so every program names one file.
std::string TopicFileName(std::string_view topicName);

// Creates the topic's file empty, unless a file of that name is there already: it is
// kept with its questions (false is returned). Never through a link another user put
// there (storage/link_rule.h). A failure stops the program with the run-time I/O
// error report.
bool CreateTopicFile(std::string_view topicName);

// Opens the topic's file, reads its first line and closes it: the topic has
// questions exactly when that line holds at least one character. A failure (the
// file is missing, say) stops the program with the run-time I/O error report.
bool TopicHasQuestions(std::string_view topicName);

// Opens the topic's file for reading from its start and returns the encoding it is
// read in; a failure stops the program. Reading it reads only what the quiz shows and
// the line ends between: the rest of a line longer than the quiz keeps is passed over
// (holes of a sparse file without reading them), and keys are taken in meanwhile, so
// Ctrl-C acts at once.
text::Encoding OpenTopicFile(storage::DosFile& file, std::string_view topicName);

// Reads the next six lines into record. At the end of the readable text the
// remaining lines are empty. Returns 0 or the DOS error number of a failed read.
int ReadQuestionRecordFrom(storage::DosFile& file, text::Encoding encoding, QuestionRecord& record);
// The same; a failed read stops the program with the run-time I/O error report.
void ReadQuestionRecord(storage::DosFile& file, text::Encoding encoding, QuestionRecord& record);

// True when no byte is left or the next byte is a Ctrl-Z.
bool AtTopicEnd(storage::DosFile& file);

}  // namespace files
