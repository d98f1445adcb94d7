#include "console/text_lines.h"

#include <algorithm>

#include "text/program_text.h"

namespace console {

std::vector<std::string> WrapAtBlanks(std::string_view text, std::size_t width) {
  if (width == 0) width = 1;
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    std::string word(text.substr(i, end - i));
    i = end + 1;
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(std::move(line)), line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::vector<std::string> LinesWithin(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    if (text::ProgramText::Columns(line) <= width) {
      lines.emplace_back(line);
    } else {
      for (std::string& part : WrapAtBlanks(line, width)) lines.push_back(std::move(part));
    }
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
  const std::size_t taken = left + text::ProgramText::Columns(text);
  if (taken < width) out.append(width - taken, ' ');
  return out;
}

}  // namespace console
