// The settings file "TORVA.CFG": sixteen lines that carry the topic names, the menu
// words and the quiz screens' headings and prompts. The configuration program writes it; the study program reads it
// once at start-up.
//
// Line k of the file (1-based) is one field of StudySettings, in the order of the
// struct. A line is the value followed by CR LF; reading takes at most 6 cells for lines
// 1 to 8 and 255 for lines 9 to 16 and drops the rest of the line. The file is code page
// 437 or UTF-8 (files/text_reading.h); the values are the programs' text, UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "text/codec.h"

namespace storage {
class DosFile;
}

namespace files {

inline constexpr const char* kSettingsFileName = "TORVA.CFG";

// The number 0..5 of a topic.
using TopicSlot = int;
inline constexpr int kTopicCount = 6;

inline constexpr int kSettingsLines = 16;
inline constexpr std::size_t kShortTextMax = 6;    // topic names and the two menu words
inline constexpr std::size_t kLongTextMax = 255;   // headings and prompts

struct StudySettings {
  std::array<std::string, kTopicCount> topicNames;  // lines 1 to 6, indexed by TopicSlot
  std::string editWord;                             // line 7
  std::string quitWord;                             // line 8
  std::string questionWord;                         // line 9
  std::string answersWord;                          // line 10
  std::string answerPrompt;                         // line 11
  std::string wrongWord;                            // line 12
  std::string youTypedLabel;                        // line 13
  std::string tryAgainPrompt;                       // line 14
  std::string correctWord;                          // line 15
  std::string continuePrompt;                       // line 16

  // The field stored on line (1..16) of the file.
  std::string& Line(int line);
  const std::string& Line(int line) const;

  friend bool operator==(const StudySettings&, const StudySettings&) = default;
};

// The most cells a line of the settings file gives its field when read.
std::size_t SettingsLineMax(int line);

// Reads the sixteen values from a file just opened for reading, in line order. Lines the
// file does not have (it is short, or a Ctrl-Z ends its text) read as empty texts. The
// encoding the file was found in goes to found (when asked). Returns 0 or the DOS error
// number of a failed read.
int ReadSettingsFrom(storage::DosFile& file, StudySettings& settings, text::Encoding* found = nullptr);

// Opens "TORVA.CFG", reads the sixteen values and closes it. Any failure stops the
// program with the run-time I/O error report.
void ReadSettings(StudySettings& settings, text::Encoding* found = nullptr);

// The settings file's bytes: lines 1 to `lines` of settings, each with CR LF, in the
// encoding the file was found in: code page 437 stays so while every character has a
// byte there, else the file becomes UTF-8 (text/codec.h). A new file is code page 437
// when its text allows, so a Western class's file is what it always was.
text::Encoded SettingsBytes(const StudySettings& settings, int lines = kSettingsLines,
                            text::Encoding found = text::Encoding::Cp437);
// Saves the settings file holding lines 1 to `lines` of settings: the first-time
// setup's file as it grows by one line each time a value is settled. The whole file
// goes through the one safe save each time, so no existing file is ever truncated or
// written through a link (storage/file_save.h). Any failure stops the program with
// the run-time I/O error report. Returns the encoding written.
text::Encoding SaveSettingsLines(const StudySettings& settings, int lines);
// Replaces the settings file with all sixteen lines, the same way, in the encoding the
// file was found in (see SettingsBytes); returns the encoding written.
text::Encoding WriteSettings(const StudySettings& settings, text::Encoding found = text::Encoding::Cp437);

}  // namespace files
