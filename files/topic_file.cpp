#include "files/topic_file.h"

#include <cstdint>
#include <stdexcept>

#include "storage/files.h"

namespace files {
namespace {

enum : std::uint32_t {
  kSiteCreate = 0x00030010,
  kSiteCreateClose = 0x00030014,
  kSiteTestOpen = 0x00030020,
  kSiteTestRead = 0x00030024,
  kSiteTestClose = 0x00030028,
  kSiteOpen = 0x00030030,
  kSiteRead = 0x00030034,
};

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

void CreateTopicFile(std::string_view topicName) {
  storage::DosFile f;
  console::CheckIo(f.Create(TopicFileName(topicName)), kSiteCreate);
  console::CheckIo(f.Close(), kSiteCreateClose);
}

bool TopicHasQuestions(std::string_view topicName) {
  storage::DosFile f;
  console::CheckIo(f.OpenRead(TopicFileName(topicName)), kSiteTestOpen);
  std::string first;
  console::CheckIo(f.ReadLine(first, kQuestionLineMax), kSiteTestRead);
  console::CheckIo(f.Close(), kSiteTestClose);
  return !first.empty();
}

void OpenTopicFile(storage::DosFile& file, std::string_view topicName) {
  console::CheckIo(file.OpenRead(TopicFileName(topicName)), kSiteOpen);
}

int ReadQuestionRecordFrom(storage::DosFile& file, QuestionRecord& record) {
  for (int line = 1; line <= 6; ++line) {
    if (int e = file.ReadLine(record.Line(line), kQuestionLineMax)) return e;
  }
  return 0;
}

void ReadQuestionRecord(storage::DosFile& file, QuestionRecord& record) {
  console::CheckIo(ReadQuestionRecordFrom(file, record), kSiteRead);
}

bool AtTopicEnd(storage::DosFile& file) { return file.AtTextEnd(); }

}  // namespace files
