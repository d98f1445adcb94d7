#include "memo/memo_file.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

#include "console/run_error.h"
#include "storage/files.h"
#include "storage/whole_file.h"
#include "ui/command_window.h"
#include "ui/framed_window.h"
#include "text/messages.h"

namespace memo {

namespace {
constexpr std::size_t kMostBytesAUnit = 16;
}  // namespace

std::string ChangedMeanwhileMessage(std::string_view keptAs) {
  if (keptAs.empty()) return _("Saved. The version changed meanwhile could not be kept");
  return text::Fill(_("Saved. The version changed meanwhile is kept as {1}"), {keptAs});
}

std::string DamagedFileMessage(std::string_view fileName, std::string_view backupName) {
  if (backupName.empty()) return text::Fill(_("{1} holds part of the new text"), {fileName});
  return text::Fill(_("{1} holds part of the new text; old text in {2}"), {fileName, backupName});
}

const char* SaveFailureMessage(SaveStep step) {
  switch (step) {
    case SaveStep::kRead: return kMsgReadError;
    case SaveStep::kWrite: return kMsgWriteError;
    case SaveStep::kFlush: return kMsgFlushError;
    case SaveStep::kClose: return kMsgCloseError;
    case SaveStep::kBackup: return kMsgBackupError;
    case SaveStep::kRename: return kMsgRenameError;
    default: return kMsgOpenError;
  }
}

bool MemoFile::Init(int x1, int y1, int x2, int y2, const ui::ColorSet& colors, ui::WindowOptions windowOptions,
                    int size) {
  fileName.clear();
  encoding_ = text::Encoding::Cp437;
  return MemoEditor::Init(x1, y1, x2, y2, colors, windowOptions, size);
}

void MemoFile::Load(std::string_view name, std::int32_t& fileSize) {
  if (ErrorCode() != 0) return;
  fileSize = 0;
  // A save of the fullest text writes bufferSize - 2 bytes (the text and its Ctrl-Z);
  // such a file must load again. Any other file over the limit is refused.
  storage::ReadRules rules;
  rules.forWriting = true;
  MemoText& text = Text();
  const std::size_t largest = static_cast<std::size_t>(text.BufferSize() - 2);
  // A unit of UTF-8 text is one or more bytes: a character with its marks, a wide one;
  // sixteen a unit bounds what is read for the rarest text.
  rules.largest = largest * kMostBytesAUnit;
  // Read into a side buffer first, so that a failed read leaves the text as it was.
  const storage::WholeFile f = storage::ReadWholeFile(name, rules);
  using Step = storage::WholeFile::Step;
  FileStamp stamp;  // no file yet
  text::Encoding found = text::Encoding::Cp437;
  Units units;
  if (f.failedAt == Step::kOpen) {
    if (f.error == console::kDosPathNotFound) {
      ReportError(console::kDosPathNotFound, _(kMsgPathNotFound));
      return;
    }
    if (f.error != console::kDosFileNotFound) {
      ReportError(static_cast<std::uint16_t>(f.error), _(kMsgOpenError));
      return;
    }
  } else {
    stamp = f.stamp;
    fileSize = static_cast<std::int32_t>(std::min<std::int64_t>(f.size, INT32_MAX));
    if (f.failedAt == Step::kTooLarge) {
      ReportError(kErrFileTooLarge, _(kMsgFileTooLarge));
      return;
    }
    if (f.failedAt == Step::kRead) {
      ReportError(static_cast<std::uint16_t>(f.error), _(kMsgReadError));
      return;
    }
    found = text::DetectEncoding(f.bytes);
    const std::string_view readable = std::string_view(f.bytes).substr(0, f.bytes.find('\x1a'));
    // Code page 437: a byte a unit, so the bytes tell. Either way the text up to its
    // Ctrl-Z must fit the buffer; and a cluster table too full to take the text's
    // characters is no room either.
    if ((found == text::Encoding::Cp437 && static_cast<std::size_t>(f.size) > largest) ||
        !text::DecodeGlyphs(readable, found, units) || static_cast<int>(units.size()) > text.BufferSize() - 3) {
      ReportError(kErrFileTooLarge, _(kMsgFileTooLarge));
      return;
    }
    if (f.failedAt == Step::kClose && fileSize > 0) {
      ReportError(ui::AdvisoryCode(f.error), _(kMsgCloseError));
    }
  }
  if (ErrorCode() != 0) return;
  fileName = std::string(name.substr(0, kFileNameMax));
  stamp_ = stamp;
  encoding_ = found;
  text.SetText(units);
}

bool MemoFile::Save() {
  if (fileName.empty()) return true;
  MemoText& text = Text();
  const text::Encoded file = text::Encode(text.FileImage(), encoding_);
  const std::string_view bytes = file.bytes;
  storage::SaveOptions how;
  if (text.MakesBackup()) how.backupName = BackupName(fileName);
  how.expected = stamp_;
  const SaveResult r = storage::SaveFile(fileName, bytes, how, fileOps_ ? *fileOps_ : SystemFileOps());
  if (!r.ok()) {
    ReportError(ui::AdvisoryCode(r.error), _(SaveFailureMessage(r.step)));
    // A write in place that failed and could not be undone: what the file holds now.
    if (r.damaged) {
      ReportError(kErrSaveDamaged, DamagedFileMessage(fileName, r.backupKept ? how.backupName : std::string()));
    }
    return false;
  }
  stamp_ = r.saved;
  text.MarkSaved();
  const bool becameUtf8 = file.encoding != encoding_;
  encoding_ = file.encoding;
  // Said as it is: the backup's name only when that version went there.
  if (r.changedMeanwhile && !how.backupName.empty()) {
    const std::string keptAs = r.backupKept ? how.backupName : storage::NameOfPath(r.displacedKeptAs);
    ReportError(kErrChangedMeanwhile, ChangedMeanwhileMessage(keptAs));
  }
  // In place for every program, but perhaps not on the disk yet.
  if (r.flushError != 0) ReportError(kErrSaveNotFlushed, _(kMsgSaveNotFlushed));
  if (becameUtf8) ReportError(kErrSavedAsUtf8, _(kMsgSavedAsUtf8));
  return true;
}

}  // namespace memo
