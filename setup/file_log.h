// What this run of tvset has done to files so far. When the run is left before its
// end (Ctrl-C, Ctrl-D, piped answers that run out), the user is told which files are
// already written or deleted, so that nobody has to guess where it stopped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setup {

class FileLog {
 public:
  // Called right after the file was made: the log keeps the name it has on the disk.
  void Created(std::string_view name);
  // A file kept under another name (names as on the disk, code page 437).
  void Renamed(std::string_view from, std::string_view to);
  // A topic file that was there already and keeps its questions (its name on the disk).
  void Kept(std::string_view name);
  const std::vector<std::string>& KeptFiles() const { return kept_; }
  // The first-time setup has written this many lines of the settings file.
  void SettingsLines(int lines);
  // The change dialogue has read the settings file; until it is written anew at the
  // end, topic files changed meanwhile disagree with it.
  void SettingsKept() { settingsKept_ = true; }

  // A few lines (code page 437, each with its line end) after a first line that
  // says why the run ended; one line when nothing was done.
  std::string Report(std::string_view why) const;

 private:
  std::vector<std::string> created_, renamed_, kept_;
  std::string settingsName_;
  int settingsLines_ = 0;
  bool settingsKept_ = false;
};

}  // namespace setup
