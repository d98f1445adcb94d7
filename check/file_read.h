// Reading one of the programs' files for a check: found by its name as the programs
// find it (case-insensitively, in the current folder) and read through the same file
// layer, but never opened unless it is a plain file (a named pipe would block).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "storage/file_save.h"

namespace check {

// Larger files are not read: a question file is a few kilobytes, and a file this
// large is no text a person wrote.
inline constexpr std::size_t kLargestChecked = 64u << 20;

struct FileRead {
  enum class State { Ok, BadName, Missing, NotAFile, Unreadable, TooLarge };
  State state = State::Ok;
  std::string path;    // the name on the disk (or the one it would get), UTF-8
  std::string bytes;   // Ok: the whole file
  std::string detail;  // NotAFile: what it is ("a directory"); Unreadable: the reason
  int dosError = 0;    // the error the programs meet opening it, when not Ok
  // Ok: the version read, so that a save can tell whether another program has saved
  // the file since (taken just before reading: a change meanwhile is never missed).
  storage::FileStamp stamp;
};

FileRead ReadForCheck(std::string_view dosName);

}  // namespace check
