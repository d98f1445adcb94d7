#include "memo/memo_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "console/files.h"
#include "ui/framed_window.h"

namespace memo {

std::string ChangedMeanwhileMessage(std::string_view backupName) {
  return "Saved. The version changed meanwhile is kept as " + std::string(backupName);
}

bool MemoFile::Init(int x1, int y1, int x2, int y2, const ui::ColorSet& colors, ui::WindowOptions windowOptions,
                    int size) {
  fileName.clear();
  if (size < 3) {
    ui::InitStatus = ui::kErrNoMemory;
    return false;
  }
  ownedBuffer_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
  if (!ownedBuffer_) {
    ui::InitStatus = ui::kErrNoMemory;
    return false;
  }
  ownedBuffer_[0] = kCtrlZ;
  if (!MemoEditor::Init(x1, y1, x2, y2, colors, windowOptions, size, ownedBuffer_.get())) {
    ownedBuffer_.reset();
    return false;
  }
  options |= moOwnsBuffer;
  return true;
}

void MemoFile::Done() {
  MemoEditor::Done();
  if (options & moOwnsBuffer) {
    ownedBuffer_.reset();
    buffer = nullptr;
    options &= ~moOwnsBuffer;
  }
}

void MemoFile::Load(std::string_view name, std::int32_t& fileSize) {
  if (ErrorCode() != 0) return;
  fileSize = 0;
  int fd = -1;
  const int r = OpenForEditing(name, fd);
  if (r == console::kDosPathNotFound) {
    ReportError(console::kDosPathNotFound, kMsgPathNotFound);
    return;
  }
  if (r != 0 && r != console::kDosFileNotFound) {
    ReportError(static_cast<std::uint16_t>(r), kMsgOpenError);
    return;
  }
  // Read into a side buffer first, so that a failed read leaves the text as it was.
  std::string bytes;
  FileStamp stamp;  // no file yet
  if (fd >= 0) {
    stamp = console::StampOf(fd);
    if (!stamp.exists) {  // the descriptor could not be looked at
      const int e = console::DosErrorFromErrno(errno);
      ::close(fd);
      ReportError(static_cast<std::uint16_t>(e), kMsgReadError);
      return;
    }
    const std::int64_t size = stamp.size;
    fileSize = static_cast<std::int32_t>(std::min<std::int64_t>(size, INT32_MAX));
    // A save of the fullest text writes bufferSize - 2 bytes (the text and its
    // Ctrl-Z); such a file must load again. Any other file over the limit is refused.
    const bool fits = size <= bufferSize - 3;
    if (!fits && size != bufferSize - 2) {
      ReportError(kErrFileTooLarge, kMsgFileTooLarge);
      ::close(fd);
      return;
    }
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const int e = console::DosErrorFromErrno(errno);
        ::close(fd);
        ReportError(static_cast<std::uint16_t>(e), kMsgReadError);
        return;
      }
      if (n == 0) break;  // the file became shorter meanwhile
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    if (!fits && bytes.find(static_cast<char>(kCtrlZ)) == std::string::npos) {
      ReportError(kErrFileTooLarge, kMsgFileTooLarge);
      ::close(fd);
      return;
    }
    if (::close(fd) != 0 && fileSize > 0) {
      ReportError(static_cast<std::uint16_t>(10000 + console::DosErrorFromErrno(errno)), kMsgCloseError);
    }
  }
  if (ErrorCode() != 0) return;
  fileName = std::string(name.substr(0, kFileNameMax));
  stamp_ = stamp;
  std::memcpy(buffer, bytes.data(), bytes.size());
  if (bytes.empty() || static_cast<std::uint8_t>(bytes.back()) != kCtrlZ) buffer[bytes.size()] = kCtrlZ;
  NewText();
}

bool MemoFile::Save() {
  if (fileName.empty()) return true;
  const std::string_view text(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(textLength));
  console::SaveOptions how;
  if (options & moMakeBackup) how.backupName = BackupName(fileName);
  how.expected = stamp_;
  const SaveResult r = console::SaveFile(fileName, text, how, fileOps_ ? *fileOps_ : SystemFileOps());
  if (!r.ok()) {
    const char* message = kMsgOpenError;
    if (r.step == SaveStep::kWrite) message = kMsgWriteError;
    if (r.step == SaveStep::kClose) message = kMsgCloseError;
    ReportError(static_cast<std::uint16_t>(10000 + r.error), message);
    return false;
  }
  stamp_ = r.saved;
  options &= ~moModified;
  modifiedByte = false;
  if (r.changedMeanwhile && !how.backupName.empty()) {
    ReportError(kErrChangedMeanwhile, ChangedMeanwhileMessage(how.backupName));
  }
  return true;
}

}  // namespace memo
