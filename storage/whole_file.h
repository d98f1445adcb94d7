// Reading a whole file for the editor or the checker: found by its name as the
// programs find it, opened only when it is a regular file (files.h), read into memory
// only up to a limit, and with the version read, so that a later save can tell
// whether another program saved the file meanwhile.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/file_save.h"

namespace storage {

struct WholeFile {
  enum class Step { kNone, kOpen, kTooLarge, kRead, kClose };
  Step failedAt = Step::kNone;  // kClose: the bytes were read all the same
  int error = 0;                // DOS error number of the failure
  int systemError = 0;          // its errno
  mode_t kind = 0;              // what the name is (S_IFMT bits), when there is something
  std::string path;             // the name on the disk, or the one a new file would get (UTF-8)
  std::string bytes;
  std::int64_t size = 0;  // the size when it was opened
  FileStamp stamp;        // the version read (taken from the open file before reading)
  bool ok() const { return failedAt == Step::kNone; }
};

struct ReadRules {
  // Open as a DOS read-write open does: a read-only file (no write permission bit,
  // also for the superuser) or one this user may not write fails with 5, and so does a
  // link the rule of link_rule.h does not follow for writing.
  bool forWriting = false;
  // A larger file is not read (kTooLarge, error 0).
  std::size_t largest = SIZE_MAX;
};

WholeFile ReadWholeFile(std::string_view name, const ReadRules& rules);

}  // namespace storage
