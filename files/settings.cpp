#include "files/settings.h"

#include <cstdint>
#include <stdexcept>

#include "app/run_error_sites.h"
#include "storage/files.h"

namespace files {
namespace {

template <typename Settings>
auto& LineOf(Settings& s, int line) {
  if (line >= 1 && line <= kTopicCount) return s.topicNames[static_cast<std::size_t>(line - 1)];
  switch (line) {
    case 7: return s.editWord;
    case 8: return s.quitWord;
    case 9: return s.questionWord;
    case 10: return s.answersWord;
    case 11: return s.answerPrompt;
    case 12: return s.wrongWord;
    case 13: return s.youTypedLabel;
    case 14: return s.tryAgainPrompt;
    case 15: return s.correctWord;
    case 16: return s.continuePrompt;
    default: throw std::out_of_range("settings line out of range");
  }
}

}  // namespace

std::string& StudySettings::Line(int line) { return LineOf(*this, line); }
const std::string& StudySettings::Line(int line) const { return LineOf(*this, line); }

std::size_t SettingsLineMax(int line) { return line <= 8 ? kShortTextMax : kLongTextMax; }

int ReadSettingsFrom(storage::DosFile& file, StudySettings& settings) {
  for (int line = 1; line <= kSettingsLines; ++line) {
    if (int e = file.ReadLine(settings.Line(line), SettingsLineMax(line))) return e;
  }
  return 0;
}

void ReadSettings(StudySettings& settings) {
  storage::DosFile f;
  console::CheckIo(f.OpenRead(kSettingsFileName), app::site::kSettingsReadOpen);
  console::CheckIo(ReadSettingsFrom(f, settings), app::site::kSettingsRead);
  console::CheckIo(f.Close(), app::site::kSettingsReadClose);
}

std::string SettingsBytes(const StudySettings& settings, int lines) {
  std::string bytes;
  for (int line = 1; line <= lines; ++line) {
    bytes += settings.Line(line);
    bytes += "\r\n";
  }
  return bytes;
}

void SaveSettingsLines(const StudySettings& settings, int lines) {
  console::CheckIo(storage::ReplaceFile(kSettingsFileName, SettingsBytes(settings, lines)),
                   app::site::kSettingsSaveLines);
}

void WriteSettings(const StudySettings& settings) {
  // The old file stays whole until the new one is complete on the disk, so a full
  // disk or a write error cannot leave the program without its settings.
  console::CheckIo(storage::ReplaceFile(kSettingsFileName, SettingsBytes(settings)), app::site::kSettingsReplace);
}

}  // namespace files
