/*
 * Creates and reads topic question files, each named by the topic name plus ".DAT" and read as six
 * UTF-8 lines per question through the shared text reader. Each routine that opens a file calls
 * StartText first, so the encoding is found and any byte-order mark is skipped before ReadTextLine
 * runs with that encoding. The checked forms report a failure through console::CheckIo with a site
 * code, while ReadQuestionRecordFrom returns the DOS error number.
 */
#include "files/topic_file.h"

#include <cstdint>
#include <stdexcept>

#include "app/run_error_sites.h"
#include "console/console.h"
#include "files/text_reading.h"
#include "storage/files.h"

namespace files {
namespace {

template <typename Record>
auto& LineOf(Record& r, int line) {
  switch (line) {
    case 1: return r.question;
    case 2: case 3: case 4: case 5: return r.answers[static_cast<std::size_t>(line - 2)];
    case 6: return r.correctLetter;
    default: throw std::out_of_range("question record line out of range");
  }
}

}  // namespace

std::string& QuestionRecord::Line(int line) { return LineOf(*this, line); }
const std::string& QuestionRecord::Line(int line) const { return LineOf(*this, line); }

std::string TopicFileName(std::string_view topicName) {
  std::string name(topicName);
  name += ".DAT";
  return name;
}

bool CreateTopicFile(std::string_view topicName) {
  bool created = false;
  console::CheckIo(storage::CreateIfMissing(TopicFileName(topicName), created), app::site::kTopicCreate);
  return created;
}

bool TopicHasQuestions(std::string_view topicName) {
  storage::DosFile f;
  console::CheckIo(f.OpenRead(TopicFileName(topicName)), app::site::kTopicTestOpen);
  std::string first;
  text::Encoding encoding = text::Encoding::Cp437;
  console::CheckIo(StartText(f, encoding), app::site::kTopicTestRead);
  console::CheckIo(ReadTextLine(f, encoding, first, kQuestionLineMax), app::site::kTopicTestRead);
  console::CheckIo(f.Close(), app::site::kTopicTestClose);
  // Only the first line decides, so a file whose first line is empty counts as having no questions
  // even if later lines hold text.
  return !first.empty();
}

text::Encoding OpenTopicFile(storage::DosFile& file, std::string_view topicName) {
  console::CheckIo(file.OpenRead(TopicFileName(topicName)), app::site::kTopicOpen);
  // A line of gigabytes takes its time to pass over: a key typed meanwhile is taken in,
  // so that Ctrl-C ends the program at once.
  file.SetLongReadHook([] { console::KeyPressed(); });
  text::Encoding encoding = text::Encoding::Cp437;
  console::CheckIo(StartText(file, encoding), app::site::kTopicRead);
  return encoding;
}

int ReadQuestionRecordFrom(storage::DosFile& file, text::Encoding encoding, QuestionRecord& record) {
  // A failed read returns at once, and the record's later lines keep their earlier values.
  for (int line = 1; line <= 6; ++line) {
    if (int e = ReadTextLine(file, encoding, record.Line(line), kQuestionLineMax)) return e;
  }
  return 0;
}

void ReadQuestionRecord(storage::DosFile& file, text::Encoding encoding, QuestionRecord& record) {
  console::CheckIo(ReadQuestionRecordFrom(file, encoding, record), app::site::kTopicRead);
}

bool AtTopicEnd(storage::DosFile& file) { return file.AtTextEnd(); }

}  // namespace files
