// Reading a file the user names on the command line: a path as it is given (not a
// name looked up in the current folder), or "-" for standard input. Any file that can
// be read is read (a pipe too), but never more than a limit.
#pragma once

#include <cstddef>
#include <string>

namespace storage {

struct InputFile {
  bool ok = false;
  bool tooLarge = false;  // it holds more than the limit (nothing is kept)
  std::string bytes;
  std::string reason;  // when it cannot be read: the system's reason
};

InputFile ReadInputFile(const std::string& path, std::size_t largest);

}  // namespace storage
