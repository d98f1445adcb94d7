#include "check/quiz_formats.h"

#include <vector>

namespace check {
namespace {

// The lines of a text, at LF, CR LF or a CR alone.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool Blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// Fields of a CSV line: separators inside double quotes do not count.
int Fields(std::string_view line, char separator) {
  int fields = 1;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == separator && !quoted) ++fields;
  }
  return fields;
}

// Every line that holds text has the same number of fields, three at least (a question
// and two answers), and there are two such lines or one with six fields or more.
std::optional<QuizFormat> LooksLikeCsv(const std::vector<std::string_view>& lines) {
  for (const char separator : {',', ';', '\t'}) {
    int fields = 0, rows = 0;
    bool same = true;
    for (std::string_view line : lines) {
      if (Blank(line)) continue;
      const int n = Fields(line, separator);
      if (rows++ == 0) fields = n;
      same &= n == fields;
    }
    if (!same || fields < 3 || (rows < 2 && fields < 6)) continue;
    const std::string shown = separator == '\t' ? "tabs" : std::string("\"") + separator + "\"";
    return QuizFormat{"CSV", "a CSV file", "fields separated by " + shown};
  }
  return std::nullopt;
}

bool StartsWithOptionLabel(std::string_view line) {
  return line.size() >= 3 && line[0] >= 'A' && line[0] <= 'Z' && (line[1] == '.' || line[1] == ')') && line[2] == ' ';
}

// Options "A. ..." or "A) ..." and an "ANSWER: B" line.
std::optional<QuizFormat> LooksLikeAiken(const std::vector<std::string_view>& lines) {
  int options = 0;
  bool answer = false;
  for (std::string_view line : lines) {
    if (StartsWithOptionLabel(line)) ++options;
    if (line.starts_with("ANSWER:")) answer = true;
  }
  if (answer && options >= 2) return QuizFormat{"Aiken", "an Aiken file", "options as \"A.\" and an \"ANSWER:\" line"};
  return std::nullopt;
}

// Answers in braces, the right one after "=", the others after "~"; titles in "::".
std::optional<QuizFormat> LooksLikeGift(std::string_view text, const std::vector<std::string_view>& lines) {
  for (std::string_view line : lines) {
    if (line.starts_with("::") && line.find("::", 2) != std::string_view::npos) {
      return QuizFormat{"GIFT", "a GIFT file", "questions titled with \"::\""};
    }
  }
  for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
    const std::size_t close = text.find('}', open);
    if (close == std::string_view::npos) break;
    // A right answer and a wrong one, each at the start of a word.
    bool afterSpace = true, right = false, wrong = false;
    for (std::size_t i = open + 1; i < close; ++i) {
      const char c = text[i];
      right |= c == '=' && afterSpace;
      wrong |= c == '~' && afterSpace;
      afterSpace = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }
    if (right && wrong) return QuizFormat{"GIFT", "a GIFT file", "answers in braces after \"=\" and \"~\""};
  }
  return std::nullopt;
}

}  // namespace

std::optional<QuizFormat> LookForQuizFormat(std::string_view text) {
  const std::vector<std::string_view> lines = SplitLines(text);
  if (auto f = LooksLikeAiken(lines)) return f;
  if (auto f = LooksLikeGift(text, lines)) return f;
  return LooksLikeCsv(lines);
}

}  // namespace check
