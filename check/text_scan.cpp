#include "check/text_scan.h"

#include <algorithm>

namespace check {

TextScan::TextScan(std::string_view bytes) : bytes_(bytes) {
  textEnd_ = std::min(bytes.find(kCtrlZ), bytes.size());

  std::size_t pos = 0;
  while (pos < textEnd_) {
    const std::size_t cr = bytes.substr(0, textEnd_).find('\r', pos);
    if (cr == std::string_view::npos) {
      lines_.push_back({pos, textEnd_ - pos});
      break;
    }
    lines_.push_back({pos, cr - pos});
    pos = cr + 1;
    if (pos < textEnd_ && bytes[pos] == '\n') ++pos;
  }

  editorStarts_.push_back(0);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool lfAfter = i + 1 < bytes.size() && bytes[i + 1] == '\n';
    if (bytes[i] == '\n') {
      editorStarts_.push_back(i + 1);
      if (i < textEnd_ && (i == 0 || bytes[i - 1] != '\r')) loneLf_.push_back(i);
    } else if (bytes[i] == '\r' && !lfAfter) {
      editorStarts_.push_back(i + 1);
    }
    if (bytes[i] == '\r' && i < textEnd_ && !lfAfter) loneCr_.push_back(i);
  }
}

std::string_view TextScan::LineText(std::size_t index) const {
  return bytes_.substr(lines_[index].start, lines_[index].length);
}

std::size_t TextScan::LineIndexAt(std::size_t offset) const {
  const auto after = std::upper_bound(lines_.begin(), lines_.end(), offset,
                                      [](std::size_t at, const TextLine& line) { return at < line.start; });
  return after == lines_.begin() ? 0 : static_cast<std::size_t>(after - lines_.begin()) - 1;
}

int TextScan::EditorLine(std::size_t offset) const {
  return static_cast<int>(std::upper_bound(editorStarts_.begin(), editorStarts_.end(), offset) - editorStarts_.begin());
}

}  // namespace check
