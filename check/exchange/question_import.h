// From a file in another quiz format to torva's question records, the same way for
// every format: the bytes are read as text, the format is told (or taken as given),
// its reader finds the questions, and each question becomes a record when it can:
// two to four answers (two or three leave the rest empty), exactly one right, a
// question text, and texts of at most 255 columns (a wide character takes two).
// Anything else is reported with its line and skipped, never half-taken.
//
// Text: read as input_encoding.h says (UTF-8, UTF-16 by its byte-order mark, the
// encoding named, or else Windows-1252). Every character is kept as it is (the topic
// file is written in code page 437 or UTF-8, whichever holds them: topic_append.h);
// a line end or control character inside a text becomes a blank, and blanks at
// either end of a text are dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/exchange/csv_reader.h"
#include "check/exchange/format.h"
#include "check/exchange/read_result.h"
#include "files/topic_file.h"

namespace check::exchange {

struct ImportedQuestion {
  int line = 0;
  files::QuestionRecord record;  // the programs' text (UTF-8)
  int answers = 4;               // how many the file gave
};

// Where an import hands on each question made and each line of its report, in the
// order of the file's lines, as soon as it has them: nothing of the file is kept
// that is not handed on.
class ImportSink {
 public:
  virtual ~ImportSink() = default;
  virtual void Question(ImportedQuestion&& question) = 0;
  // A skipped question (report.count of them), or a note on lines that are no question.
  virtual void Report(ReadReport&& report) = 0;
};

// A file's bytes as text to import: UTF-8 (the bytes themselves where they are), its
// format, or why it cannot be read at all. encoding: the name given, or empty.
class ImportText {
 public:
  ImportText(std::string_view bytes, std::optional<Format> format, std::string_view encoding = {});
  const std::string& Unreadable() const { return unreadable_; }
  // How the text was read when its encoding was guessed, for the report; else empty.
  const std::string& Note() const { return note_; }
  Format TheFormat() const { return format_; }
  std::string_view Text() const { return text_; }

 private:
  std::string unreadable_;
  std::string note_;
  Format format_ = Format::Aiken;
  std::string converted_;  // when the bytes had to be converted
  std::string_view text_;
};

struct ImportCounts {
  int questions = 0;  // handed on
  int skipped = 0;
};
// Reads the text's questions (it must be readable) into sink.
ImportCounts ImportQuestions(const ImportText& text, const HeaderWords& words, ImportSink& sink);

// Everything an import finds, kept: for tests and small files.
struct ImportPlan {
  // Empty when the text could be read; else why nothing could be.
  std::string unreadable;
  std::string note;  // how the text was read, when its encoding was guessed
  Format format = Format::Aiken;
  std::vector<ImportedQuestion> questions;
  // Skipped questions, notes and the characters replaced, in line order.
  std::vector<ReadReport> reports;
  int skipped = 0;
};

ImportPlan PlanImport(std::string_view bytes, std::optional<Format> format, const HeaderWords& words = {},
                      std::string_view encoding = {});

// What a reader found, as a record: the record, or why not.
struct RecordOrSkip {
  std::optional<ImportedQuestion> question;
  std::string skipped;  // the message, ending in "skipped"
  std::string why;      // the message without that ending
};
RecordOrSkip MakeRecord(const ReadQuestion& found);

}  // namespace check::exchange
