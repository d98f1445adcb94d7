#include "storage/backup.h"

#include <sys/stat.h>
#include <stdio.h>

#include <cerrno>

#include "console/cp437.h"
#include "storage/files.h"
#include "storage/leftovers.h"
#include "storage/metadata.h"

namespace storage {
namespace {

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(console::UpCase(static_cast<std::uint8_t>(c)));
  return u;
}

}  // namespace

std::string BackupName(std::string_view name) {
  if (name.empty()) return {};
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && name.find('\\', dot) == std::string_view::npos) {
    return std::string(name.substr(0, dot + 1)) + "BAK";
  }
  return std::string(name) + ".BAK";
}

bool IsOwnBackup(const std::string& bakPath, std::string_view fileBase) {
  std::string value;
  return ReadAttribute(bakPath, kBackupMark, value) && Upper(value) == Upper(fileBase);
}

int MoveToBackup(std::string_view name, std::string_view backupName) {
  ClearFileFailure();
  std::string path, bak;
  if (const int e = ResolveName(name, path)) return e;
  if (!FileExists(name)) {
    NoteFileFailure(name, ENOENT);
    return kDosFileNotFound;
  }
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    NoteFileFailure(NameOfPath(path), errno);
    return DosErrorFromErrno(errno);
  }
  if (const int e = CheckFileKind(st, path, false)) return e;
  if (const int e = ResolveName(backupName, bak)) return e;
  if (::lstat(bak.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    return CheckFileKind(st, bak, false);
  }
  if (::rename(path.c_str(), bak.c_str()) != 0) {
    NoteFileFailure(NameOfPath(path), errno);
    return DosErrorFromErrno(errno);
  }
  return kDosOk;
}

}  // namespace storage
