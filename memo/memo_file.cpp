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
  rules.largest = static_cast<std::size_t>(text.BufferSize() - 2);
  // Read into a side buffer first, so that a failed read leaves the text as it was.
  const storage::WholeFile f = storage::ReadWholeFile(name, rules);
  using Step = storage::WholeFile::Step;
  FileStamp stamp;  // no file yet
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
    const bool fits = f.size <= text.BufferSize() - 3;
    if (!fits && f.bytes.find(static_cast<char>(kCtrlZ)) == std::string::npos) {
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
  text.SetText(f.bytes);
}

bool MemoFile::Save() {
  if (fileName.empty()) return true;
  MemoText& text = Text();
  const std::string_view bytes = text.FileImage();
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
  // Said as it is: the backup's name only when that version went there.
  if (r.changedMeanwhile && !how.backupName.empty()) {
    const std::string keptAs = r.backupKept ? how.backupName : storage::NameOfPath(r.displacedKeptAs);
    ReportError(kErrChangedMeanwhile, ChangedMeanwhileMessage(keptAs));
  }
  // In place for every program, but perhaps not on the disk yet.
  if (r.flushError != 0) ReportError(kErrSaveNotFlushed, _(kMsgSaveNotFlushed));
  return true;
}

}  // namespace memo
