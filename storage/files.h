// Files as the programs see them: opened by bare name in the current directory,
// failures as DOS error numbers, text lines by the DOS reading rule.
//
// Names: lookup of an existing file ignores case (an exact match wins); a new file
// is created under the canonical form (upper case). Names are code page 437 and
// cross to the file system as UTF-8. A name holding "/" or NUL is never used as a
// path: it fails as error 3.
//
// Only regular files are opened (a symbolic link is followed to one): a directory,
// pipe, socket or device fails with error 5 without being opened, so nothing can
// block or read for ever. A file without any write permission bit is read-only, also
// for the superuser: opening it for writing fails with error 5. Files are written only
// through the one save (file_save.h) or created empty without following a link
// (CreateIfMissing); a link met on the way to a file that is to be written is followed
// only by the rule of link_rule.h, else refused with error 5.
//
// Every failure is noted with the file's name and the system's reason, and the
// run-time error report names them on a line of its own.
//
// This folder is the only place where the programs touch the file system: the rules
// above, bounded line reading, the one safe save (file_save.h), temporary files
// (temp_files.h), backups (backup.h) and version stamps. It returns the DOS error
// numbers of console/run_error.h.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/run_error.h"

namespace storage {

using console::DosErrorFromErrno;
using console::kDosAccessDenied;
using console::kDosDiskReadError;
using console::kDosDiskWriteError;
using console::kDosFileNotFound;
using console::kDosFileNotOpen;
using console::kDosOk;
using console::kDosPathNotFound;
using console::kDosTooManyOpenFiles;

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
  int Close();                           // 103 when not open
  bool IsOpen() const { return fd_ >= 0; }

  // Text reading: takes up to maxLen bytes until CR, Ctrl-Z or the end; skips the
  // rest of the line with its CR and one LF right after it. At Ctrl-Z or the end
  // every further read gives an empty text. Memory stays bounded whatever the file
  // holds, and the rest of a long line is passed over only when reading goes on.
  int ReadLine(std::string& out, std::size_t maxLen = 255);
  // No byte left, or the next byte is Ctrl-Z.
  bool AtTextEnd();
  // Called now and then while a long line's rest is passed over (every few megabytes),
  // so that a program reading a huge file can still take a key (Ctrl-C) meanwhile.
  void SetLongReadHook(std::function<void()> hook) { longReadHook_ = std::move(hook); }

  // The next bytes, at most maxBytes of them (to step over a byte-order mark).
  int ReadBlock(std::string& out, std::size_t maxBytes);
  // The first bytes of the file, at most maxBytes of them, without moving the reading
  // position (to tell a text's encoding before its lines are read).
  int PeekText(std::string& out, std::size_t maxBytes);
  int Size(std::int64_t& size);
  const std::string& Path() const { return path_; }

 private:
  // The next byte without taking it, or -1 at the end (-2 on a read error).
  int Peek();
  int Fill();
  int SkipRestOfLine();
  int Fail(int dosError, int err);

  int fd_ = -1;
  std::string path_;
  std::unique_ptr<char[]> buf_;
  std::size_t pos_ = 0, len_ = 0;
  bool textEnded_ = false;
  bool skipPending_ = false;  // a line was cut at its maximum: its rest is still ahead
  int readErrno_ = 0;
  std::function<void()> longReadHook_;
};

// Replaces the whole file (or creates it) so that a failure part-way leaves the old
// content intact (see file_save.h for how); no backup.
int ReplaceFile(std::string_view name, std::string_view bytes);

int EraseFile(std::string_view name);
// Creates the file empty unless a file of that name is there already, which is kept as
// it is (created says which). Never through a link: a link under the name counts as a
// file that is there when the link rule lets it be followed to one, else it is refused.
// 0, or the DOS error: 5 when the name is no regular file or a refused link.
int CreateIfMissing(std::string_view name, bool& created);
int RenameFile(std::string_view from, std::string_view to);
bool FileExists(std::string_view name);

// 0 when an existing file (its stat) may be opened: a regular file, and for writing
// one with a write permission bit. Else error 5, noted under path (as the file system
// spells it) with the reason: "Is a directory", "Not a regular file", "Read-only file".
int CheckFileKind(const struct stat& st, const std::string& path, bool forWriting);

// ---- failures, named -------------------------------------------------------------------
// The last failed file operation: its file (as the programs name it, UTF-8)
// and the system's reason, and for a step of a save, which step ("write", "rename",
// see SaveStepName). Each file operation clears it first.
void NoteFileFailure(std::string_view name, std::string_view reason);
void NoteFileFailure(std::string_view name, int err);  // the reason of an errno value
// The step of a save that the noted failure happened in (nothing when none is noted).
void NoteFailedStep(std::string_view step);
void ClearFileFailure();
// "PROGRAM: NAME: reason" (or "PROGRAM: NAME: step: reason") and a line end, or empty
// when nothing failed.
std::string FileFailureLine();
// "NAME: reason", or empty when nothing failed: for messages that name the step
// themselves.
std::string FileFailureText();
// A path as the file system spells it, as the programs name it in their texts (UTF-8).
std::string NameOfPath(const std::string& path);

}  // namespace storage
