/*
 * Lays out text in terminal columns. LinesWithin splits at newlines and hands any line wider than
 * the width to WrapAtBlanks. WidestLine measures the result, and PlacedIn pads one line into a
 * field.
 */
#include "console/text_lines.h"

#include <algorithm>

#include "text/program_text.h"

namespace console {

std::vector<std::string> WrapAtBlanks(std::string_view text, std::size_t width) {
  using text::ProgramText;
  // Zero is taken as 1 so the cutting loop below always makes progress.
  if (width == 0) width = 1;
  std::vector<std::string> lines;
  std::string line;
  std::size_t lineCells = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // Words end at each single space, so a run of spaces gives empty words. On a non-empty line
    // each adds one blank; at a line's start they vanish.
    std::size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    std::string word(text.substr(i, end - i));
    std::size_t wordCells = ProgramText::Columns(word);
    i = end + 1;
    // A word wider than the width is cut into pieces of the width, each on its own line. For
    // example, at width 4, "abcdefghij" gives "abcd" and "efgh", and "ij" goes on.
    while (wordCells > width) {
      if (!line.empty()) lines.push_back(std::move(line)), line.clear(), lineCells = 0;
      std::size_t cut = ProgramText::TakeColumns(word, width).size();
      // A character wider than the whole width still goes, alone on its line.
      if (cut == 0) cut = std::min(word.size(), ProgramText::TakeColumns(word, 2).size());
      lines.push_back(word.substr(0, cut));
      word.erase(0, cut);
      wordCells = ProgramText::Columns(word);
    }
    // The 1 is the joining space. For example, line "ab" plus word "cde" at width 5 needs 2+1+3 =
    // 6 > 5, so a new line starts.
    if (!line.empty() && lineCells + 1 + wordCells > width) {
      lines.push_back(std::move(line));
      line.clear();
      lineCells = 0;
    }
    if (!line.empty()) line += ' ', ++lineCells;
    line += word;
    lineCells += wordCells;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::vector<std::string> LinesWithin(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    // The npos of the last line clamps to the text's end.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    if (text::ProgramText::Columns(line) <= width) {
      lines.emplace_back(line);
    } else {
      for (std::string& part : WrapAtBlanks(line, width)) lines.push_back(std::move(part));
    }
    // A trailing newline yields one last empty line.
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

std::size_t WidestLine(const std::vector<std::string>& lines) {
  std::size_t widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, text::ProgramText::Columns(line));
  return widest;
}

std::string PlacedIn(std::string_view text, std::size_t left, std::size_t width) {
  std::string out(left, ' ');
  out += text;
  // Text wider than the field gets no padding and is not cut.
  const std::size_t taken = left + text::ProgramText::Columns(text);
  if (taken < width) out.append(width - taken, ' ');
  return out;
}

}  // namespace console
