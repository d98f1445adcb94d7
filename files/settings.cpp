/*
 * Reads and writes the settings file as numbered text lines, each tied to a StudySettings field by
 * LineOf. ReadSettingsFrom settles the encoding, then reads kSettingsLines lines in order, each
 * capped by SettingsLineMax. Writing builds the whole text with SettingsBytes and hands it to
 * storage::ReplaceFile, with I/O errors reported through console::CheckIo at a site for each step.
 */
#include "files/settings.h"

#include <cstdint>
#include <stdexcept>

#include "app/run_error_sites.h"
#include "files/text_reading.h"
#include "storage/files.h"

namespace files {
namespace {

// Templated on the settings type so that one mapping serves both Line overloads, giving a const
// reference for const settings. A line number outside the table throws std::out_of_range.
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

// On an error, the lines before it are already filled in and the later ones keep their old values.
// found is set as soon as the encoding is known, even if a later line then fails.
int ReadSettingsFrom(storage::DosFile& file, StudySettings& settings, text::Encoding* found) {
  text::Encoding encoding = text::Encoding::Cp437;
  if (int e = StartText(file, encoding)) return e;
  if (found) *found = encoding;
  for (int line = 1; line <= kSettingsLines; ++line) {
    if (int e = ReadTextLine(file, encoding, settings.Line(line), SettingsLineMax(line))) return e;
  }
  return 0;
}

void ReadSettings(StudySettings& settings, text::Encoding* found) {
  storage::DosFile f;
  console::CheckIo(f.OpenRead(kSettingsFileName), app::site::kSettingsReadOpen);
  console::CheckIo(ReadSettingsFrom(f, settings, found), app::site::kSettingsRead);
  console::CheckIo(f.Close(), app::site::kSettingsReadClose);
}

text::Encoded SettingsBytes(const StudySettings& settings, int lines, text::Encoding found) {
  std::string textOfFile;
  for (int line = 1; line <= lines; ++line) {
    textOfFile += settings.Line(line);
    // Every line, the last one included, ends in CR LF.
    textOfFile += "\r\n";
  }
  return text::Encode(textOfFile, found);
}

text::Encoding SaveSettingsLines(const StudySettings& settings, int lines) {
  const text::Encoded file = SettingsBytes(settings, lines);
  console::CheckIo(storage::ReplaceFile(kSettingsFileName, file.bytes), app::site::kSettingsSaveLines);
  return file.encoding;
}

text::Encoding WriteSettings(const StudySettings& settings, text::Encoding found) {
  // The old file stays whole until the new one is complete on the disk, so a full
  // disk or a write error cannot leave the program without its settings.
  const text::Encoded file = SettingsBytes(settings, kSettingsLines, found);
  console::CheckIo(storage::ReplaceFile(kSettingsFileName, file.bytes), app::site::kSettingsReplace);
  return file.encoding;
}

}  // namespace files
