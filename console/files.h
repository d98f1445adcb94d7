// Files as the programs see them: opened by bare name in the current directory,
// failures as DOS error numbers, text lines by the DOS reading rule.
//
// Names: lookup of an existing file ignores case (an exact match wins); a new file
// is created under the canonical form (upper case). Names are code page 437 and
// cross to the file system as UTF-8. A name holding "/" or NUL is never used as a
// path: it fails as error 3.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace console {

enum DosError : int {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosDiskReadError = 100,
  kDosDiskWriteError = 101,
  kDosFileNotOpen = 103,
};

int DosErrorFromErrno(int err);

// The path to use for an existing file of that name, if there is one.
std::optional<std::string> FindExisting(std::string_view name);
// The path for name: the existing file's, else the canonical form. Fails with 3 for
// a name that would leave the current directory.
int ResolveName(std::string_view name, std::string& path);
std::string CanonicalName(std::string_view name);

class DosFile {
 public:
  DosFile() = default;
  ~DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  int OpenRead(std::string_view name);   // existing file, read only
  int Create(std::string_view name);     // create or truncate
  int Append(std::string_view name);     // existing file, write at its end
  int Close();                           // 103 when not open
  bool IsOpen() const { return f_ != nullptr; }

  // Text reading: takes up to maxLen bytes until CR, Ctrl-Z or the end; skips the
  // rest of the line with its CR and one LF right after it. At Ctrl-Z or the end
  // every further read gives an empty text.
  int ReadLine(std::string& out, std::size_t maxLen = 255);
  // No byte left, or the next byte is Ctrl-Z.
  bool AtTextEnd();

  int Write(std::string_view bytes);
  int WriteLine(std::string_view bytes);  // bytes, CR, LF
  int ReadBlock(std::string& out, std::size_t maxBytes);
  int Size(std::int64_t& size);
  int Flush();                            // to the disk (fsync)
  const std::string& Path() const { return path_; }

 private:
  int Open(std::string_view name, const char* mode, bool mustExist);
  std::FILE* f_ = nullptr;
  std::string path_;
  bool textEnded_ = false;
};

// Replaces the whole file (or creates it) so that a failure part-way leaves the old
// content intact: the bytes go to a temporary file in the same folder, which is flushed
// to the disk and then renamed over the old one, keeping its permissions.
int ReplaceFile(std::string_view name, std::string_view bytes);

int EraseFile(std::string_view name);
int RenameFile(std::string_view from, std::string_view to);
bool FileExists(std::string_view name);

// The run-time I/O error report: ends the program with exit code = code after
// the terminal is given back, writing "Runtime error NNN at XXXX:XXXX." and a line end.
[[noreturn]] void RunError(int code, std::uint32_t site = 0);
std::string RunErrorText(int code, std::uint32_t site);
// Stops with the report when error is not 0.
inline void CheckIo(int error, std::uint32_t site = 0) {
  if (error != 0) RunError(error, site);
}

}  // namespace console
