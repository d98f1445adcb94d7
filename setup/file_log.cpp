#include "setup/file_log.h"

#include <algorithm>

#include "console/cp437.h"
#include "files/settings.h"
#include "storage/files.h"
#include "text/messages.h"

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
  // TRANSLATORS: In tvset's list of what it did: {1} was renamed to {2}.
  AddOnce(renamed_, text::Fill(_("{1} to {2}"), {from, to}));
}

void FileLog::SettingsLines(int lines) {
  settingsName_ = OnDisk(files::kSettingsFileName);
  settingsLines_ = lines;
}

std::string FileLog::Report(std::string_view why) const {
  std::string r(why);
  if (created_.empty() && renamed_.empty() && settingsLines_ == 0) {
    return r + " " + _("No file was written or deleted.") + "\n";
  }
  r += "\n";
  // TRANSLATORS: {1} lists file names ("MATH.DAT to MATH.BAK").
  if (!renamed_.empty()) r += text::Fill(_("Renamed: {1}"), {Joined(renamed_)}) + "\n";
  // TRANSLATORS: {1} lists file names ("MATH.DAT, BLANK2.DAT").
  if (!created_.empty()) r += text::Fill(_("Created empty: {1}"), {Joined(created_)}) + "\n";
  if (settingsLines_ > 0) {
    // TRANSLATORS: {1} is the settings file's name, {2} how many of its {3} lines.
    r += text::Fill(_("Written: {1} ({2} of its {3} lines)"),
                    {settingsName_, std::to_string(settingsLines_), std::to_string(files::kSettingsLines)}) +
         "\n";
  }
  if (settingsKept_) {
    // TRANSLATORS: {1} is the settings file's name.
    r += text::Fill(_("{1} is unchanged: it still names the topics as before."), {files::kSettingsFileName}) + "\n";
  }
  return r;
}

}  // namespace setup
