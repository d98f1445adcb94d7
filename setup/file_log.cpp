#include "setup/file_log.h"

#include <algorithm>

#include "console/cp437.h"
#include "files/settings.h"
#include "storage/files.h"

namespace setup {
namespace {

// The name a file has on the disk (an existing file may be written in another case).
std::string OnDisk(std::string_view name) {
  std::string path;
  if (storage::ResolveName(name, path) != console::kDosOk) return std::string(name);
  return path;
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

void FileLog::Created(std::string_view name) { AddOnce(created_, OnDisk(name)); }

void FileLog::Kept(std::string_view name) { AddOnce(kept_, OnDisk(name)); }

void FileLog::Renamed(std::string_view from, std::string_view to) {
  AddOnce(renamed_, std::string(from) + " to " + std::string(to));
}

void FileLog::SettingsLines(int lines) {
  settingsName_ = OnDisk(files::kSettingsFileName);
  settingsLines_ = lines;
}

std::string FileLog::Report(std::string_view why) const {
  std::string r(why);
  if (created_.empty() && renamed_.empty() && settingsLines_ == 0) return r + " No file was written or deleted.\n";
  r += "\n";
  if (!renamed_.empty()) r += "Renamed: " + Joined(renamed_) + "\n";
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
