// MemoFile: the memo editor bound to a file. Its text owns its buffer; it reads a
// whole text file into it and writes it back as a whole, keeping the previous
// version as a backup with the extension "BAK".
//
// File content: the text's lines separated by CR LF, then one Ctrl-Z. On reading,
// the text ends at the first Ctrl-Z (what follows is ignored and not written back);
// a file without one gets it in memory. The file's encoding is found by the file rule
// (text/codec.h): a code page 437 file is one unit per byte and may be at most
// bufferSize - 3 bytes (one more with its Ctrl-Z); a UTF-8 file may hold at most
// bufferSize - 3 units (a character with its marks one, a wide character two) and
// 16 bytes a unit. A save writes the encoding found, byte for byte where the text did
// not change; a code page 437 text that took a character that code page lacks is
// written as UTF-8, and the message line says so.
//
// Errors go through the window's error hook. Load failures other than a missing
// file stay pending, so the editor does not run; save failures are advisory and
// leave the file on the disk as it was.
//
// A save notices when the file on the disk is no longer the version that was loaded
// (or last saved): another program saved it meanwhile. The save still goes ahead,
// that other version becomes the backup, and the message line says so (and says
// where it went when it could not become the backup). A save that failed says the
// step that failed (open, write, flush, close, backup, rename) and the system's reason
// of that step. A save that failed while writing the file in place puts its old text
// back; where even that failed, a second message says what the file holds now and
// where its old text is. A save whose flush to the disk failed once the new text was
// in place says a power cut may undo it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "memo/memo_disk.h"
#include "memo/memo_editor.h"
#include "memo/memo_messages.h"
#include "text/codec.h"

namespace memo {

inline constexpr int kFileNameMax = 79;

// The message of kErrChangedMeanwhile, naming the file that holds the other version
// (empty: it could not be kept).
std::string ChangedMeanwhileMessage(std::string_view keptAs);
// The message of a save that failed at step (the step named: "Unable to open file",
// "Error writing to file", "Unable to make backup", "Error renaming file", ...).
const char* SaveFailureMessage(SaveStep step);
// The message of kErrSaveDamaged: the file holds part of the new text, the old one is
// in the backup (when one was kept).
std::string DamagedFileMessage(std::string_view fileName, std::string_view backupName);

class MemoFile : public MemoEditor {
 public:
  // The editor over a new buffer of bufferSize bytes holding the empty text, owned by
  // the text and freed by Done. Fails with InitStatus 8 when the buffer cannot be had,
  // or the window's code.
  bool Init(int x1, int y1, int x2, int y2, const ui::ColorSet& colors, ui::WindowOptions windowOptions,
            int bufferSize);

  // Reads the file into the buffer; fileSize gets its size (0 when it is missing,
  // which is no error: the first save creates it).
  virtual void Load(std::string_view name, std::int32_t& fileSize);
  // Writes the text and its Ctrl-Z to fileName. Nothing before a successful Load.
  // False when the save failed (the message has been shown).
  virtual bool Save();

  const std::string& FileName() const { return fileName; }
  // The encoding the file was found in (code page 437 for a new file), or last written in.
  text::Encoding FileEncoding() const { return encoding_; }
  // For tests: the system calls a save makes.
  void SetFileOps(FileOps* ops) { fileOps_ = ops; }

  std::string fileName;

 private:
  FileOps* fileOps_ = nullptr;
  FileStamp stamp_;  // the version on the disk that the text came from or went to
  text::Encoding encoding_ = text::Encoding::Cp437;
};

}  // namespace memo
