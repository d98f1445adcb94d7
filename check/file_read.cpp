/*
 * Reads a file whole for a check and sorts any failure into the one state a finding reports, and
 * measures a topic file the way the question editor will when it loads it. ReadForCheck turns the
 * file layer's failed step, DOS error and system error into a FileRead, taking the size and reason
 * texts from the messages. MeasureForEditor depends only on the bytes it is given.
 */
#include "check/file_read.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "console/run_error.h"
#include "files/topic_file.h"
#include "storage/whole_file.h"
#include "text/codec.h"
#include "text/messages.h"

namespace check {
namespace {

// Only called once the file layer has found the name to be something other than a regular file;
// any kind not tested here falls to the last, general text.
std::string Kind(mode_t mode) {
  // TRANSLATORS: What a name is instead of a file, in "its question file X is a folder".
  if (S_ISDIR(mode)) return U_("a folder");
  if (S_ISFIFO(mode)) return U_("a named pipe");
  if (S_ISSOCK(mode)) return U_("a socket");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return U_("a device");
  return U_("not a plain file");
}

}  // namespace

FileRead ReadForCheck(std::string_view dosName) {
  FileRead r;
  storage::ReadRules rules;
  rules.largest = kLargestChecked;
  storage::WholeFile f = storage::ReadWholeFile(dosName, rules);
  r.path = f.path;
  r.dosError = f.error;
  // Each step returns, so the return after the switch is reached only by a step value not listed.
  switch (f.failedAt) {
    case storage::WholeFile::Step::kNone:
    // The bytes were read in full before closing failed, so they count as read and the error is
    // cleared.
    case storage::WholeFile::Step::kClose:  // read all the same
      r.dosError = console::kDosOk;
      r.bytes = std::move(f.bytes);
      r.stamp = f.stamp;
      return r;
    case storage::WholeFile::Step::kTooLarge:
      r.state = FileRead::State::TooLarge;
      // TRANSLATORS: A file's size, in "is 20000000 bytes long".
      r.detail = text::FillNumber(UP_("{1} byte", "{1} bytes", static_cast<unsigned long>(f.size)),
                                  static_cast<long long>(f.size));
      return r;
    case storage::WholeFile::Step::kOpen:
      // Without a system error, "not found" came from the name lookup itself, so no such name
      // exists here; with one, the file-not-found case goes on to Missing.
      if (f.systemError == 0 && (f.error == console::kDosPathNotFound || f.error == console::kDosFileNotFound)) {
        r.state = FileRead::State::BadName;  // a name that names no file here
      } else if (f.error == console::kDosFileNotFound) {
        r.state = FileRead::State::Missing;
      } else if (f.kind != 0 && f.kind != S_IFREG) {
        r.state = FileRead::State::NotAFile;
        r.detail = Kind(f.kind);
      } else {
        r.state = FileRead::State::Unreadable;
        // An open that failed without a system error is reported as access denied.
        r.detail = std::strerror(f.systemError ? f.systemError : EACCES);
      }
      return r;
    case storage::WholeFile::Step::kRead:
      r.state = FileRead::State::Unreadable;
      r.detail = std::strerror(f.systemError ? f.systemError : EIO);
      return r;
  }
  return r;
}

EditorMeasure MeasureForEditor(std::string_view bytes) {
  constexpr std::size_t kRoom = files::kTopicEditorBuffer;
  constexpr std::size_t kMostBytesAUnit = 16;
  EditorMeasure m;
  m.most = kRoom - 3;
  m.size = bytes.size();
  const std::size_t ctrlZ = bytes.find('\x1a');
  const text::Encoding e = text::DetectEncoding(bytes);
  // The byte rule applies to every code page 437 file and to a UTF-8 file no longer than the
  // limit, since its units never outnumber its bytes. One byte over the limit still loads when the
  // file holds a Ctrl-Z anywhere.
  if (e == text::Encoding::Cp437 || bytes.size() <= m.most) {
    // A byte is at most a unit: a UTF-8 file of this many bytes fits too.
    m.loads = bytes.size() <= m.most || (bytes.size() == m.most + 1 && ctrlZ != std::string_view::npos);
    return m;
  }
  m.units = true;
  // A unit is at most 16 bytes, so a file with more than 16 times the room in bytes cannot fit; it
  // is not decoded, and size stays its byte count.
  if (bytes.size() > (kRoom - 2) * kMostBytesAUnit) {
    m.units = false;
    m.loads = false;
    return m;
  }
  std::u32string units;
  // With no Ctrl-Z, npos keeps the whole text; text that cannot be decoded never loads.
  const bool kept = text::DecodeGlyphs(bytes.substr(0, ctrlZ), e, units);
  m.size = units.size();
  m.loads = kept && m.size <= m.most;
  return m;
}

}  // namespace check
