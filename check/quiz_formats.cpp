#include "check/quiz_formats.h"

#include <vector>

#include "check/exchange/csv_reader.h"
#include "check/exchange/csv_table.h"
#include "check/exchange/text_lines.h"
#include "console/cp437.h"
#include "text/messages.h"

namespace check {
namespace {

// Each line of a text (at LF, CR LF or a CR alone), one at a time: a text of many
// lines costs no list of them.
template <typename Fn>
void EachLine(std::string_view text, Fn fn) {
  exchange::LineReader lines(text);
  for (exchange::NumberedLine l; lines.Next(l);) {
    if (!fn(l.text)) return;
  }
}

// Every row that holds text has the same number of fields, three at least (a question
// and two answers), and there are two such rows or one with six fields or more.
std::optional<QuizFormat> LooksLikeCsv(std::string_view text) {
  char separator = ',';
  if (!exchange::UniformCsv(text, separator)) return std::nullopt;
  // TRANSLATORS: What a CSV file's fields are separated by, in "fields separated by {1}".
  const std::string shown = separator == '\t' ? U_("tabs") : std::string("\"") + separator + "\"";
  // TRANSLATORS: In "looks like a CSV file (fields separated by ",")".
  return QuizFormat{"CSV", U_("a CSV file"), text::Fill(U_("fields separated by {1}"), {shown})};
}

bool StartsWithOptionLabel(std::string_view line) {
  return line.size() >= 3 && line[0] >= 'A' && line[0] <= 'Z' && (line[1] == '.' || line[1] == ')') && line[2] == ' ';
}

// Options "A. ..." or "A) ..." and an "ANSWER: B" line.
std::optional<QuizFormat> LooksLikeAiken(std::string_view text) {
  int options = 0;
  bool answer = false;
  EachLine(text, [&](std::string_view line) {
    if (StartsWithOptionLabel(line)) ++options;
    if (line.starts_with("ANSWER:")) answer = true;
    return !(answer && options >= 2);
  });
  if (answer && options >= 2) {
    // TRANSLATORS: In "looks like an Aiken file (options as "A." and an "ANSWER:" line)".
    return QuizFormat{"Aiken", U_("an Aiken file"), U_("options as \"A.\" and an \"ANSWER:\" line")};
  }
  return std::nullopt;
}

// Answers in braces, the right one after "=", the others after "~"; titles in "::".
std::optional<QuizFormat> LooksLikeGift(std::string_view text) {
  bool titled = false;
  EachLine(text, [&](std::string_view line) {
    titled = line.starts_with("::") && line.find("::", 2) != std::string_view::npos;
    return !titled;
  });
  // TRANSLATORS: In "looks like a GIFT file (questions titled with "::")".
  if (titled) return QuizFormat{"GIFT", U_("a GIFT file"), U_("questions titled with \"::\"")};
  for (std::size_t open = text.find('{'); open != std::string_view::npos;) {
    const std::size_t close = text.find('}', open);
    if (close == std::string_view::npos) break;
    // A right answer and a wrong one, each at the start of a word (a right one also
    // written "~=").
    bool afterSpace = true, right = false, wrong = false;
    for (std::size_t i = open + 1; i < close; ++i) {
      const char c = text[i];
      right |= c == '=' && (afterSpace || text[i - 1] == '~');
      wrong |= c == '~' && afterSpace && (i + 1 >= close || text[i + 1] != '=');
      afterSpace = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }
    if (right && wrong) return QuizFormat{"GIFT", U_("a GIFT file"), U_("answers in braces after \"=\" and \"~\"")};
    open = text.find('{', close + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<QuizFormat> LookForQuizFormat(std::string_view text) {
  if (auto f = LooksLikeAiken(text)) return f;
  // A spreadsheet's rows under a header may hold braces, "=" and "~" in their texts.
  auto csv = LooksLikeCsv(text);
  if (csv && exchange::StartsWithCsvHeader(text)) return csv;
  if (auto f = LooksLikeGift(text)) return f;
  return csv;
}

std::string ImportHint(std::string_view topicName, const QuizFormat& format) {
  std::string name = std::string(topicName);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // TRANSLATORS: The name of a file of questions in an example, without its ending.
  const std::string other = (name.empty() ? U_("questions") : name) + (format.name == "CSV" ? ".csv" : ".txt");
  // TRANSLATORS: {1} is a file name ("math.csv"), {2} the topic's name.
  return text::Fill(U_("retype it six lines a question, or give it another name (such as {1}) and add its questions "
                       "to the topic with torva --import {1} {2}"),
                    {other, std::string(topicName)});
}

}  // namespace check
