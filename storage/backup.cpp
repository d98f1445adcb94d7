#include "storage/backup.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <stdio.h>

#include <cerrno>

#include "storage/files.h"
#include "storage/leftovers.h"
#include "storage/metadata.h"
#include "text/program_text.h"
#include "text/messages.h"

namespace storage {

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
  return ReadAttribute(bakPath, kBackupMark, value) &&
         text::ProgramText::Fold(value) == text::ProgramText::Fold(fileBase);
}

int MoveToBackup(std::string_view name, std::string_view backupName, bool& leftInPlace) {
  leftInPlace = false;
  ClearFileFailure();
  std::string path, bak;
  if (const int e = ResolveName(name, path)) return e;
  if (!FileExists(name)) {
    NoteFileFailure(name, ENOENT);
    return kDosFileNotFound;
  }
  // The name itself is moved: a link stays a link, and nothing is written through it.
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) {
    const int err = errno;
    NoteFileFailure(NameOfPath(path), err);
    return DosErrorFromErrno(err);
  }
  if (!S_ISLNK(st.st_mode)) {
    if (const int e = CheckFileKind(st, path, false)) return e;
  }
  if (const int e = ResolveName(backupName, bak)) return e;
  struct stat old{};
  if (::lstat(bak.c_str(), &old) == 0) {
    // Only an older backup of this same file is replaced; anything else under the
    // backup's name (the user's own file, a link, the file itself) stays, and so does
    // the file.
    const bool itself = old.st_dev == st.st_dev && old.st_ino == st.st_ino;
    if (itself || !S_ISREG(old.st_mode) || !IsOwnBackup(bak, BaseOf(path))) {
      if (S_ISDIR(old.st_mode) || (!S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))) {
        return CheckFileKind(old, bak, false);
      }
      NoteFileFailure(NameOfPath(bak), text::Fill(itself ? _("Is {1} itself") : _("Not a backup made by a save of {1}"),
                                                  {NameOfPath(path)}));
      leftInPlace = true;
      return kDosOk;
    }
  } else if (const int err = errno; err != ENOENT) {
    NoteFileFailure(NameOfPath(bak), err);
    return DosErrorFromErrno(err);
  }
  if (::rename(path.c_str(), bak.c_str()) != 0) {
    const int err = errno;
    NoteFileFailure(NameOfPath(path), err);
    return DosErrorFromErrno(err);
  }
  // Known as this file's backup from now on (where the file system keeps such marks).
  const std::string base = BaseOf(path);
  (void)::lsetxattr(bak.c_str(), kBackupMark, base.data(), base.size(), 0);
  return kDosOk;
}

}  // namespace storage
