#include "setup/file_log.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/files.h"
#include "files/settings.h"

namespace setup {
namespace {

// The name a file has on the disk (an existing file may be written in another case).
std::string OnDisk(std::string_view name) {
  std::string path;
  if (console::ResolveName(name, path) != console::kDosOk) return std::string(name);
  return console::Utf8ToCp437(path);
}

void AddOnce(std::vector<std::string>& list, std::string name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(std::move(name));
}

std::string Joined(const std::vector<std::string>& names) {
  std::string s;
  for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

}  // namespace

void FileLog::Created(std::string_view name) {
  std::string disk = OnDisk(name);
  std::erase(deleted_, disk);  // deleted and made anew: it is there again
  AddOnce(created_, std::move(disk));
}

void FileLog::Deleted(std::string_view diskName) {
  std::string disk(diskName);
  std::erase(created_, disk);
  AddOnce(deleted_, std::move(disk));
}

void FileLog::SettingsLines(int lines) {
  settingsName_ = OnDisk(files::kSettingsFileName);
  settingsLines_ = lines;
}

std::string FileLog::Report(std::string_view why) const {
  std::string r(why);
  if (created_.empty() && deleted_.empty() && settingsLines_ == 0) return r + " No file was written or deleted.\n";
  r += "\n";
  if (!deleted_.empty()) r += "Deleted: " + Joined(deleted_) + "\n";
  if (!created_.empty()) r += "Created empty: " + Joined(created_) + "\n";
  if (settingsLines_ > 0) {
    r += "Written: " + settingsName_ + " (" + std::to_string(settingsLines_) + " of its " +
         std::to_string(files::kSettingsLines) + " lines)\n";
  }
  if (settingsKept_)
    r += std::string(files::kSettingsFileName) + " is unchanged: it still names the topics as before.\n";
  return r;
}

}  // namespace setup
