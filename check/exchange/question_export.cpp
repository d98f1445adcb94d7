/*
 * Writes exportable question records as Aiken, GIFT or CSV text, one question after another into a
 * single UTF-8 string. ExportText takes each record's right index from RightAnswerIndex, trims its
 * texts and, for Aiken and GIFT, writes as many answers as AnswersWritten gives. GiftEscaped,
 * StartsWithTextFormat and CsvCell guard texts that the target format would otherwise read as
 * markup or formulas. WhyNotExportable is meant to be checked first: ExportText itself refuses
 * nothing.
 */
#include "check/exchange/question_export.h"

#include <algorithm>

#include "check/exchange/gift_reader.h"
#include "check/exchange/text_lines.h"
#include "check/utf8.h"
#include "files/quiz_rules.h"
#include "text/cp437.h"
#include "text/messages.h"

namespace check::exchange {
namespace {

std::string TrimmedText(std::string_view text) { return std::string(Trimmed(text)); }

// How many answers Aiken and GIFT write: through the last with text and the right
// one, two at least.
int AnswersWritten(const files::QuestionRecord& record, int right) {
  // Two answers at least, and always up to the right one. With right -1 the start is still 2.
  // Example: right B (1), answer C empty and D "x" gives 4.
  int count = std::max(2, right + 1);
  for (int i = 0; i < 4; ++i) {
    if (!Trimmed(record.answers[static_cast<std::size_t>(i)]).empty()) count = std::max(count, i + 1);
  }
  return count;
}

std::string GiftEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    // The set holds the backslash itself, so "a\b" becomes "a\\b".
    if (std::string_view("\\~=#{}:").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

bool StartsWithTextFormat(std::string_view text) {
  // Ten characters hold the longest tag, "[MARKDOWN]". Matching ignores case, so "[html]" counts
  // too.
  const std::string upper = AsciiUpper(text.substr(0, 10));
  for (std::string_view f : {"[HTML]", "[MOODLE]", "[PLAIN]", "[MARKDOWN]"}) {
    if (upper.starts_with(f)) return true;
  }
  return false;
}

std::string CsvCell(std::string text) {
  std::size_t quotes = 0;
  while (quotes < text.size() && text[quotes] == '\'') ++quotes;
  // Leading apostrophes are passed over before the formula test. "=1" becomes "'=1", and "'=1"
  // becomes "''=1". A text starting with a quote not followed by one of = + - @ is left as it is.
  if (quotes < text.size() && std::string_view("=+-@").find(text[quotes]) != std::string_view::npos) {
    text.insert(0, 1, '\'');
  }
  // A semicolon or tab is quoted as well as a comma, and quotes inside are doubled: a"b becomes
  // "a""b".
  const bool quoted = text.find_first_of(",;\"\t\r\n") != std::string::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int RightAnswerIndex(const files::QuestionRecord& record) {
  for (int i = 0; i < 4; ++i) {
    // Letters are tried A to D and the first one the quiz's own matching accepts wins. No match
    // gives -1.
    if (files::AnswerMatches(std::string(1, static_cast<char>('A' + i)), record.correctLetter)) return i;
  }
  return -1;
}

std::string WhyNotExportable(const files::QuestionRecord& record, Format format) {
  if (RightAnswerIndex(record) < 0) {
    if (record.correctLetter.empty()) return U_("answer letter line is empty");
    // TRANSLATORS: {1} is the answer letter line.
    return text::Fill(U_("answer letter \"{1}\" is not A, B, C or D"), {text::WithControlPictures(record.correctLetter)});
  }
  const std::string question = TrimmedText(record.question);
  if (question.empty()) return U_("no question text");
  // Only the first seven characters are upper-cased, so "answer: x" is caught too.
  if (format == Format::Aiken && AsciiUpper(question.substr(0, 7)) == "ANSWER:") {
    return U_("its question starts with \"ANSWER:\", which Aiken takes for the answer line (GIFT and CSV can hold "
              "it)");
  }
  return {};
}

std::string ExportText(const std::vector<files::QuestionRecord>& records, Format format,
                       std::string_view topicName) {
  std::string out;
  if (format == Format::Csv) {
    out = std::string(kByteOrderMark) + "Question,Answer A,Answer B,Answer C,Answer D,Correct\r\n";
  }
  int number = 0;
  for (const files::QuestionRecord& r : records) {
    ++number;
    const int right = RightAnswerIndex(r);
    // A record with no right answer would be written as A. This is why records are checked with
    // WhyNotExportable first.
    const char letter = static_cast<char>('A' + std::max(right, 0));
    const std::string question = TrimmedText(r.question);
    switch (format) {
      case Format::Aiken: {
        // A blank line goes before every question after the first, which leaves one between
        // questions and none at the end.
        if (number > 1) out += '\n';
        out += question + '\n';
        for (int i = 0; i < AnswersWritten(r, right); ++i) {
          const std::string answer = TrimmedText(r.answers[static_cast<std::size_t>(i)]);
          out += std::string(1, static_cast<char>('A' + i)) + ")" + (answer.empty() ? "" : " " + answer) + '\n';
        }
        out += std::string("ANSWER: ") + letter + '\n';
        break;
      }
      case Format::Gift: {
        if (number > 1) out += '\n';
        // The title is escaped as a whole, so a topic name holding ":" or "{" cannot end the title
        // early.
        out += "::" + GiftEscaped(TrimmedText(topicName) + " " + std::to_string(number)) + "::";
        // Text that a platform would take for HTML ("<i>", "&amp;") is marked plain.
        bool plain = StartsWithTextFormat(question) || PlainFromMarkedText(question) != question;
        for (int i = 0; i < AnswersWritten(r, right); ++i) {
          const std::string answer = TrimmedText(r.answers[static_cast<std::size_t>(i)]);
          plain |= PlainFromMarkedText(answer) != answer;
        }
        out += (plain ? "[plain]" : "") + GiftEscaped(question) + " {\n";
        for (int i = 0; i < AnswersWritten(r, right); ++i) {
          const std::string answer = TrimmedText(r.answers[static_cast<std::size_t>(i)]);
          // A blank after "=" or "~" keeps an answer's leading "%" from being read as a weight.
          out += std::string("\t") + (i == right ? '=' : '~') + (answer.starts_with('%') ? " " : "") +
                 GiftEscaped(answer) + '\n';
        }
        out += "}\n";
        break;
      }
      case Format::Csv: {
        out += CsvCell(question);
        // CSV writes all four answers, empty or not, so each row has six cells.
        for (const std::string& a : r.answers) out += "," + CsvCell(TrimmedText(a));
        out += std::string(",") + letter + "\r\n";
        break;
      }
    }
  }
  return out;
}

}  // namespace check::exchange
