// The checker and the fixer on arbitrary bytes as the settings file and as the first
// topic's question file: no crash, no hang, and three properties:
//   - the checker's lines are the programs' lines: a file read line by line through
//     the file layer gives the same texts (cut to 255) as the checker's scan;
//   - every finding names a line the file has (or the one after its last);
//   - --fix is done after one pass: fixing its own result changes nothing, and a file
//     it leaves alone is left byte for byte.
// Input: two bytes give the length of the settings part; the rest is the topic file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "check/checker.h"
#include "check/fixer.h"
#include "check/text_scan.h"
#include "files/settings.h"
#include "files/topic_file.h"
#include "fuzz/work_dir.h"
#include "storage/files.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void WriteFile(const std::string& name, std::string_view bytes) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  Check(f != nullptr);
  if (!bytes.empty()) Check(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
  std::fclose(f);
}

void EmptyWorkDir() {
  for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
}

// The programs' reading of the file, line by line, against the checker's scan.
void SameLines(const std::string& dosName, std::string_view bytes) {
  const check::TextScan scan(bytes);
  storage::DosFile f;
  Check(f.OpenRead(dosName) == 0);
  for (std::size_t i = 0; i < scan.Lines().size(); ++i) {
    std::string line;
    Check(f.ReadLine(line, files::kQuestionLineMax) == 0);
    Check(line == scan.LineText(i).substr(0, files::kQuestionLineMax));
  }
  Check(f.AtTextEnd());
}

void FixIsDoneInOnePass(std::string_view bytes, bool topicFile) {
  const check::FixPlan plan = check::PlanFix(bytes, topicFile);
  if (plan.LeftAlone() || !plan.Changes()) {
    Check(plan.bytes == bytes);
    return;
  }
  const check::FixPlan again = check::PlanFix(plan.bytes, topicFile);
  Check(!again.Changes() && !again.LeftAlone());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::EnterWorkDir("torva-check-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t split = std::min<std::size_t>(data[0] | (data[1] << 8), all.size());
  const std::string_view settingsBytes = all.substr(0, split), topicBytes = all.substr(split);

  EmptyWorkDir();
  WriteFile(files::kSettingsFileName, settingsBytes);
  files::StudySettings settings;
  {
    storage::DosFile f;
    Check(f.OpenRead(files::kSettingsFileName) == 0 && files::ReadSettingsFrom(f, settings) == 0);
  }
  // The first topic's file gets the rest, when its name can name a file here.
  const std::string topicFile = files::TopicFileName(settings.topicNames[0]);
  std::string path;
  bool haveTopic = storage::ResolveName(topicFile, path) == 0;
  if (haveTopic) WriteFile(path, topicBytes);
  // (A name with a control character in it is written, but not found again in
  // another case: such a topic has no file for the programs.)
  haveTopic = haveTopic && storage::FileExists(topicFile);

  SameLines(files::kSettingsFileName, settingsBytes);
  if (haveTopic) SameLines(topicFile, topicBytes);

  std::string problem;
  const auto report = check::CheckCurrentFolder(problem);
  Check(report.has_value());
  for (const auto& finding : report->findings) {
    const std::string_view bytes = finding.file == path && haveTopic ? topicBytes : settingsBytes;
    const auto lines =
        static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n') + std::count(bytes.begin(), bytes.end(), '\r'));
    Check(finding.line >= 1 && finding.line <= std::max(lines + 1, files::kTopicCount));
    Check(!finding.message.empty());
  }

  FixIsDoneInOnePass(settingsBytes, false);
  FixIsDoneInOnePass(topicBytes, true);
  return 0;
}
