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

namespace memo {

std::string ChangedMeanwhileMessage(std::string_view keptAs) {
  if (keptAs.empty()) return "Saved. The version changed meanwhile could not be kept";
  return "Saved. The version changed meanwhile is kept as " + std::string(keptAs);
}

std::string DamagedFileMessage(std::string_view fileName, std::string_view backupName) {
  return std::string(fileName) + " holds part of the new text" +
         (backupName.empty() ? "" : "; old text in " + std::string(backupName));
}

bool MemoFile::Init(int x1, int y1, int x2, int y2, const ui::ColorSet& colors, ui::WindowOptions windowOptions,
                    int size) {
  fileName.clear();
  if (size < 3) {
    ui::InitStatus = ui::kErrNoMemory;
    return false;
  }
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
  if (!buffer) {
    ui::InitStatus = ui::kErrNoMemory;
    return false;
  }
  buffer[0] = kCtrlZ;
  return MemoEditor::Init(x1, y1, x2, y2, colors, windowOptions, size, std::move(buffer));
}

void MemoFile::Load(std::string_view name, std::int32_t& fileSize) {
  if (ErrorCode() != 0) return;
  fileSize = 0;
  // A save of the fullest text writes bufferSize - 2 bytes (the text and its Ctrl-Z);
  // such a file must load again. Any other file over the limit is refused.
  storage::ReadRules rules;
  rules.forWriting = true;
  MemoText& text = Text();
  rules.largest = static_cast<std::size_t>(text.bufferSize - 2);
  // Read into a side buffer first, so that a failed read leaves the text as it was.
  const storage::WholeFile f = storage::ReadWholeFile(name, rules);
  using Step = storage::WholeFile::Step;
  FileStamp stamp;  // no file yet
  if (f.failedAt == Step::kOpen) {
    if (f.error == console::kDosPathNotFound) {
      ReportError(console::kDosPathNotFound, kMsgPathNotFound);
      return;
    }
    if (f.error != console::kDosFileNotFound) {
      ReportError(static_cast<std::uint16_t>(f.error), kMsgOpenError);
      return;
    }
  } else {
    stamp = f.stamp;
    fileSize = static_cast<std::int32_t>(std::min<std::int64_t>(f.size, INT32_MAX));
    if (f.failedAt == Step::kTooLarge) {
      ReportError(kErrFileTooLarge, kMsgFileTooLarge);
      return;
    }
    if (f.failedAt == Step::kRead) {
      ReportError(static_cast<std::uint16_t>(f.error), kMsgReadError);
      return;
    }
    const bool fits = f.size <= text.bufferSize - 3;
    if (!fits && f.bytes.find(static_cast<char>(kCtrlZ)) == std::string::npos) {
      ReportError(kErrFileTooLarge, kMsgFileTooLarge);
      return;
    }
    if (f.failedAt == Step::kClose && fileSize > 0) {
      ReportError(ui::AdvisoryCode(f.error), kMsgCloseError);
    }
  }
  if (ErrorCode() != 0) return;
  fileName = std::string(name.substr(0, kFileNameMax));
  stamp_ = stamp;
  std::memcpy(text.buffer, f.bytes.data(), f.bytes.size());
  if (f.bytes.empty() || static_cast<std::uint8_t>(f.bytes.back()) != kCtrlZ) text.buffer[f.bytes.size()] = kCtrlZ;
  NewText();
}

bool MemoFile::Save() {
  if (fileName.empty()) return true;
  MemoText& text = Text();
  const std::string_view bytes(reinterpret_cast<const char*>(text.buffer), static_cast<std::size_t>(text.textLength));
  storage::SaveOptions how;
  if (text.options & moMakeBackup) how.backupName = BackupName(fileName);
  how.expected = stamp_;
  const SaveResult r = storage::SaveFile(fileName, bytes, how, fileOps_ ? *fileOps_ : SystemFileOps());
  if (!r.ok()) {
    const char* message = kMsgOpenError;
    if (r.step == SaveStep::kWrite) message = kMsgWriteError;
    if (r.step == SaveStep::kClose) message = kMsgCloseError;
    ReportError(ui::AdvisoryCode(r.error), message);
    // A write in place that failed and could not be undone: what the file holds now.
    if (r.damaged) {
      ReportError(kErrSaveDamaged, DamagedFileMessage(fileName, r.backupKept ? how.backupName : std::string()));
    }
    return false;
  }
  stamp_ = r.saved;
  text.options &= ~moModified;
  text.modifiedByte = false;
  // Said as it is: the backup's name only when that version went there.
  if (r.changedMeanwhile && !how.backupName.empty()) {
    const std::string keptAs = r.backupKept ? how.backupName : storage::NameOfPath(r.displacedKeptAs);
    ReportError(kErrChangedMeanwhile, ChangedMeanwhileMessage(keptAs));
  }
  return true;
}

}  // namespace memo
