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

// What the question editor measures a topic file by, as it loads one: a code page 437
// file by its bytes (the most is its room less 3, or less 2 when the last is its own
// Ctrl-Z); a UTF-8 file by its units up to its first Ctrl-Z (a character with its
// marks one, a wide character two), at most 16 bytes a unit.
struct EditorMeasure {
  bool loads = true;
  bool units = false;    // size counts units (a UTF-8 file), not bytes
  std::size_t size = 0;  // what was measured (for a UTF-8 file far too large: its bytes)
  std::size_t most = 0;  // the most the editor takes
};
EditorMeasure MeasureForEditor(std::string_view bytes);

}  // namespace check
