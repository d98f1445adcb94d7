// The settings and topic file readers on arbitrary bytes: no crash, no hang, no
// value wider than its maximum (in cells: a line of a UTF-8 file holds more bytes), and the topic walk always ends.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/settings.h"
#include "files/topic_file.h"
#include "fuzz/work_dir.h"
#include "storage/files.h"
#include "text/width.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void WriteFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  Check(f != nullptr);
  if (size) Check(std::fwrite(data, 1, size, f) == size);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The readers open files by bare name.
  fuzzing::EnterWorkDir("torva-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFile("TORVA.CFG", data, size);
  files::StudySettings s;
  files::ReadSettings(s);
  for (int line = 1; line <= files::kSettingsLines; ++line) Check(text::Columns(s.Line(line)) <= files::SettingsLineMax(line));

  WriteFile("T.DAT", data, size);
  files::TopicHasQuestions("T");
  storage::DosFile f;
  const text::Encoding encoding = files::OpenTopicFile(f, "T");
  std::size_t records = 0;
  do {
    files::QuestionRecord r;
    files::ReadQuestionRecord(f, encoding, r);
    for (int line = 1; line <= 6; ++line) Check(text::Columns(r.Line(line)) <= files::kQuestionLineMax);
    Check(++records <= size / 6 + 1);  // every record but the last takes six bytes or more
  } while (!files::AtTopicEnd(f));
  return 0;
}
