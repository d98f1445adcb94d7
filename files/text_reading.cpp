#include "files/text_reading.h"

#include "storage/files.h"
#include "text/width.h"

namespace files {

int StartText(storage::DosFile& file, text::Encoding& found) {
  std::string head;
  // One byte past the limit, so a character cut by it is known to be cut, not broken.
  if (const int e = file.PeekText(head, text::kDetectLimit + 1)) return e;
  found = text::DetectEncoding(head);
  if (found != text::Encoding::Utf8WithBom) return 0;
  std::string mark;
  return file.ReadBlock(mark, text::kByteOrderMark.size());
}

int ReadTextLine(storage::DosFile& file, text::Encoding encoding, std::string& out, std::size_t maxCells) {
  std::string bytes;
  if (encoding == text::Encoding::Cp437) {
    if (const int e = file.ReadLine(bytes, maxCells)) return e;
    out = text::DecodeText(bytes, encoding);
    return 0;
  }
  if (const int e = file.ReadLine(bytes, kLongestUtf8Line)) return e;
  out.assign(text::TakeColumns(bytes, maxCells));
  return 0;
}

}  // namespace files
