// A file's bytes seen two ways at once: as the programs read them (a line ends at a
// CR, with one LF right after it; an LF alone is part of the line; a Ctrl-Z or the
// end of the file ends the text) and as a text editor numbers its lines (a line ends
// at an LF, a CR LF, or a CR alone), so that every finding can name the line an
// editor will jump to.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace check {

inline constexpr char kCtrlZ = 26;

struct TextLine {
  std::size_t start = 0;   // offset of its first byte
  std::size_t length = 0;  // its bytes, the line end not counted
};

class TextScan {
 public:
  explicit TextScan(std::string_view bytes);

  std::string_view Bytes() const { return bytes_; }
  // The readable text ends here: at the first Ctrl-Z, or at the end of the file.
  std::size_t TextEnd() const { return textEnd_; }
  bool HasCtrlZ() const { return textEnd_ < bytes_.size(); }
  // Bytes after the Ctrl-Z, which the programs never read.
  std::size_t BytesAfterCtrlZ() const { return HasCtrlZ() ? bytes_.size() - textEnd_ - 1 : 0; }

  // The lines of the readable text as the programs read them. A line end at the very
  // end of the text does not start another line.
  const std::vector<TextLine>& Lines() const { return lines_; }
  std::string_view LineText(std::size_t index) const;

  // Line ends in the readable text that are not CR LF: the offsets of LFs without a
  // CR before them, and of CRs without an LF after them.
  const std::vector<std::size_t>& LoneLfs() const { return loneLf_; }
  const std::vector<std::size_t>& LoneCrs() const { return loneCr_; }

  // The programs' line (its index) that holds the byte at offset, or that a line end
  // at offset ends.
  std::size_t LineIndexAt(std::size_t offset) const;

  // The editor's line number (from 1) of the byte at offset.
  int EditorLine(std::size_t offset) const;
  // The editor's line number of the start of the programs' line index.
  int EditorLineOf(std::size_t index) const { return EditorLine(lines_[index].start); }

 private:
  std::string_view bytes_;
  std::size_t textEnd_ = 0;
  std::vector<TextLine> lines_;
  std::vector<std::size_t> loneLf_, loneCr_;
  std::vector<std::size_t> editorStarts_;
};

}  // namespace check
