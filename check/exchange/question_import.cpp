#include "check/exchange/question_import.h"

#include <iconv.h>

#include <algorithm>

#include "check/exchange/aiken_reader.h"
#include "check/exchange/gift_reader.h"
#include "check/exchange/text_lines.h"
#include "check/utf8.h"
#include "console/cp437.h"
#include "console/utf8.h"

namespace check::exchange {
namespace {

constexpr std::string_view kUtf16Le = "\xFF\xFE", kUtf16Be = "\xFE\xFF";

bool ValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const console::Utf8Step c = console::DecodeUtf8(bytes.substr(i));
    if (c.kind != console::Utf8Step::Kind::Char) return false;
    i += c.length;
  }
  return true;
}

std::optional<std::string> FromUtf16(std::string_view bytes) {
  const iconv_t cd = ::iconv_open("UTF-8", bytes.starts_with(kUtf16Le) ? "UTF-16LE" : "UTF-16BE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(bytes.substr(2));
  std::string out(in.size() * 2 + 16, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  const std::size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  ::iconv_close(cd);
  if (done == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

std::string Letters(const std::vector<int>& right) {
  std::string s;
  for (std::size_t i = 0; i < right.size(); ++i) {
    s += i == 0 ? "" : i + 1 == right.size() ? " and " : ", ";
    s += static_cast<char>('A' + std::clamp(right[i], 0, 25));
  }
  return s;
}

// "the question", "answer B": where the text at part (0 the question) is.
std::string PartName(std::size_t part) {
  return part == 0 ? "the question" : "answer " + std::string(1, static_cast<char>('A' + part - 1));
}

}  // namespace

std::optional<std::string> InputAsUtf8(std::string_view bytes) {
  if (bytes.starts_with(kUtf16Le) || bytes.starts_with(kUtf16Be)) {
    auto text = FromUtf16(bytes);
    if (text && text->starts_with(kByteOrderMark)) text->erase(0, kByteOrderMark.size());
    return text;
  }
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  if (ValidUtf8(bytes)) return std::string(bytes);
  return console::Cp437TextToUtf8(bytes);
}

RecordOrSkip MakeRecord(const ReadQuestion& found) {
  RecordOrSkip out;
  const auto skip = [&](const std::string& message) {
    out.skipped = message + ": skipped";
    return out;
  };
  const std::size_t answers = found.answers.size();
  if (answers > 4) return skip(std::to_string(answers) + " answers, more than four");
  if (answers < 2) return skip(answers == 0 ? "no answers" : "only 1 answer, not two or more");
  if (found.right.empty()) return skip("no right answer");
  if (found.right.size() > 1) {
    return skip(std::to_string(found.right.size()) + " right answers (" + Letters(found.right) + "), not one");
  }

  // The five texts converted in one go, a line each: a conversion never writes a
  // line end, so they come apart again where they were joined.
  std::string joined = OneLine(found.question);
  std::vector<std::size_t> starts = {0};
  for (std::size_t i = 0; i < 4; ++i) {
    joined += '\n';
    starts.push_back(joined.size());
    if (i < answers) joined += OneLine(found.answers[i]);
  }
  const Cp437Conversion converted = ConvertToCp437(joined);
  const auto partAt = [&](std::size_t offset) {
    return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1);
  };
  for (const Replacement& r : converted.replaced) {
    if (r.noForm) {
      const console::Utf8Step code = console::DecodeUtf8(r.from);
      return skip("\"" + (code.kind == console::Utf8Step::Kind::Char ? Printable(code.c) : r.from) + "\" in " + PartName(partAt(r.offset)) +
                  " has no code page 437 form");
    }
  }
  ImportedQuestion q;
  q.line = found.line;
  q.answers = static_cast<int>(answers);
  q.replaced = converted.replaced;
  std::size_t part = 0, from = 0;
  const std::string& text = converted.text;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n') continue;
    q.record.Line(static_cast<int>(part) + 1) = text.substr(from, i - from);
    ++part;
    from = i + 1;
  }
  // A character may have become a blank (an em space): blanks at either end go here too.
  for (int line = 1; line <= 5; ++line) {
    std::string& t = q.record.Line(line);
    const std::size_t first = t.find_first_not_of(' ');
    t = first == std::string::npos ? std::string() : t.substr(first, t.find_last_not_of(' ') - first + 1);
  }
  if (q.record.question.empty()) return skip("no question text");
  for (int line = 1; line <= 5; ++line) {
    const std::size_t length = q.record.Line(line).size();
    if (length > files::kQuestionLineMax) {
      std::string what = PartName(static_cast<std::size_t>(line - 1));
      if (line == 1) what = "question";
      return skip(what + " is " + std::to_string(length) + " characters long in code page 437, more than the " +
                  std::to_string(files::kQuestionLineMax) + " the quiz reads");
    }
  }
  q.record.correctLetter = std::string(1, static_cast<char>('A' + found.right[0]));
  out.question = std::move(q);
  return out;
}

ImportPlan PlanImport(std::string_view bytes, std::optional<Format> format, const HeaderWords& words) {
  ImportPlan plan;
  const std::optional<std::string> text = InputAsUtf8(bytes);
  if (!text) {
    plan.unreadable = "starts as UTF-16 text but is not UTF-16 throughout";
    return plan;
  }
  if (!format) format = FormatOfText(*text);
  if (!format) {
    plan.unreadable = "is in none of the formats torva reads, as far as can be told (Aiken, GIFT, CSV); name one "
                      "with --format aiken, gift or csv";
    return plan;
  }
  plan.format = *format;
  ReadResult read;
  switch (*format) {
    case Format::Aiken: read = ReadAiken(*text); break;
    case Format::Gift: read = ReadGift(*text); break;
    case Format::Csv: read = ReadCsv(*text, words); break;
  }
  plan.reports = std::move(read.reports);
  for (const ReadQuestion& found : read.questions) {
    RecordOrSkip made = MakeRecord(found);
    if (!made.question) {
      plan.reports.push_back({found.line, std::move(made.skipped)});
      continue;
    }
    if (!made.question->replaced.empty()) {
      std::string list;
      for (const Replacement& r : made.question->replaced) list += (list.empty() ? "" : ", ") + DescribeReplacement(r);
      plan.reports.push_back({found.line, list, false});
    }
    plan.questions.push_back(std::move(*made.question));
  }
  std::stable_sort(plan.reports.begin(), plan.reports.end(),
                   [](const ReadReport& a, const ReadReport& b) { return a.line < b.line; });
  plan.skipped = static_cast<int>(std::count_if(plan.reports.begin(), plan.reports.end(),
                                                [](const ReadReport& r) { return r.skipped; }));
  return plan;
}

}  // namespace check::exchange
