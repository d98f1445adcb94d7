#include "check/exchange/gift_reader.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "check/exchange/text_lines.h"
#include "console/cp437.h"

namespace check::exchange {
namespace {

// One character of a question's text, with whether a backslash made it plain text.
struct Unit {
  char c = 0;
  bool escaped = false;
  int line = 0;
};
using Units = std::vector<Unit>;

bool Is(const Units& u, std::size_t i, char c) { return i < u.size() && u[i].c == c && !u[i].escaped; }
bool IsSpace(const Unit& u) { return u.c == ' ' || u.c == '\t' || u.c == '\n' || u.c == '\r'; }

std::size_t Find(const Units& u, std::size_t from, std::size_t to, std::string_view what) {
  for (std::size_t i = from; i + what.size() <= to; ++i) {
    bool all = true;
    for (std::size_t k = 0; k < what.size() && all; ++k) all = Is(u, i + k, what[k]);
    if (all) return i;
  }
  return std::string::npos;
}

std::size_t SkipSpace(const Units& u, std::size_t i, std::size_t to) {
  while (i < to && IsSpace(u[i])) ++i;
  return i;
}

std::string Text(const Units& u, std::size_t from, std::size_t to) {
  std::string s;
  for (std::size_t i = from; i < to && i < u.size(); ++i) s += u[i].c;
  return s;
}

// The lines of one question block joined by LF, with the escapes taken.
Units Decode(const std::vector<NumberedLine>& lines) {
  Units u;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string_view t = lines[k].text;
    const int line = lines[k].number;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '\\' && i + 1 < t.size()) {
        const char next = t[i + 1];
        if (std::string_view("~=#{}:\\").find(next) != std::string_view::npos) {
          u.push_back({next, true, line});
          ++i;
          continue;
        }
        if (next == 'n') {
          u.push_back({'\n', true, line});
          ++i;
          continue;
        }
      }
      u.push_back({t[i], false, line});
    }
    if (k + 1 < lines.size()) u.push_back({'\n', false, line});
  }
  return u;
}

enum class TextFormat { Plain, Html };

std::string Finished(const std::string& raw, TextFormat format) {
  return OneLine(format == TextFormat::Html ? PlainFromHtml(raw) : raw);
}

std::optional<double> Weight(std::string_view s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const std::string text(s);
  const double w = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return w;
}

class GiftReader {
 public:
  ReadResult Read(std::string_view text) {
    std::vector<NumberedLine> block;
    for (const NumberedLine& l : NumberedLines(text)) {
      const std::string_view t = Trimmed(l.text);
      if (t.starts_with("//")) continue;
      if (AsciiUpper(t.substr(0, 10)) == "$CATEGORY:") continue;
      if (t.empty()) {
        Block(block);
        block.clear();
        continue;
      }
      block.push_back(l);
    }
    Block(block);
    return std::move(result_);
  }

 private:
  void Block(const std::vector<NumberedLine>& lines) {
    if (lines.empty()) return;
    const Units u = Decode(lines);
    std::size_t at = SkipSpace(u, 0, u.size());
    while (at < u.size()) at = SkipSpace(u, Question(u, at), u.size());
  }

  void Skip(int line, const std::string& message) { result_.reports.push_back({line, message + ": skipped"}); }
  void NotMultipleChoice(int line, std::string_view kind) {
    Skip(line, std::string(kind) + " question, not multiple choice");
  }

  // Reads the question that starts at `at`; returns where the next one may start.
  std::size_t Question(const Units& u, std::size_t at) {
    const int line = u[at].line;
    std::size_t i = at;
    if (Is(u, i, ':') && Is(u, i + 1, ':')) {
      const std::size_t close = Find(u, i + 2, u.size(), "::");
      if (close == std::string::npos) {
        Skip(line, "its title's \"::\" is never closed");
        return u.size();
      }
      i = SkipSpace(u, close + 2, u.size());
    }
    TextFormat format = TextFormat::Plain;
    if (Is(u, i, '[')) {
      const std::size_t close = Find(u, i, std::min(u.size(), i + 12), "]");
      if (close != std::string::npos) {
        const std::string name = AsciiUpper(Text(u, i + 1, close));
        if (name == "HTML" || name == "MOODLE" || name == "PLAIN" || name == "MARKDOWN") {
          if (name == "HTML") format = TextFormat::Html;
          i = close + 1;
        }
      }
    }
    const std::size_t open = Find(u, i, u.size(), "{");
    if (open == std::string::npos) {
      Skip(line, "text without answers in braces (a description), not a question");
      return u.size();
    }
    const std::size_t close = Find(u, open + 1, u.size(), "}");
    if (close == std::string::npos) {
      Skip(u[open].line, "its \"{\" is never closed");
      return u.size();
    }
    // After the braces: the rest of the sentence on the same line, and on a later
    // line maybe the next question.
    std::size_t tailEnd = close + 1;
    while (tailEnd < u.size() && !(u[tailEnd].c == '\n' && !u[tailEnd].escaped)) ++tailEnd;
    const std::string tail = Finished(Text(u, close + 1, tailEnd), format);
    const std::size_t next = tailEnd;
    if (Find(u, close + 1, tailEnd, "{") != std::string::npos) {
      Skip(line, "more than one set of answers in braces");
      return next;
    }

    std::string question = Finished(Text(u, i, open), format);
    if (!tail.empty()) {
      const unsigned char first = static_cast<unsigned char>(tail[0]);
      const bool punctuation = first < 0x80 && std::string_view(".,;:!?)").find(tail[0]) != std::string_view::npos;
      question += (question.empty() ? "_____" : " _____") + std::string(punctuation ? "" : " ") + tail;
    }
    Answers(u, open + 1, close, line, std::move(question), format);
    return next;
  }

  void Answers(const Units& u, std::size_t from, std::size_t to, int line, std::string question, TextFormat format) {
    const std::size_t first = SkipSpace(u, from, to);
    if (first == to) return NotMultipleChoice(line, "an essay");
    if (Is(u, first, '#')) return NotMultipleChoice(line, "a numerical");
    {
      std::size_t end = Find(u, first, to, "#");
      if (end == std::string::npos) end = to;
      const std::string word = AsciiUpper(Trimmed(Text(u, first, end)));
      if (word == "T" || word == "F" || word == "TRUE" || word == "FALSE") {
        return NotMultipleChoice(line, "a true/false");
      }
    }
    if (const std::size_t general = Find(u, first, to, "####"); general != std::string::npos) to = general;

    struct Answer {
      char marker;
      std::size_t from, to;
    };
    std::vector<Answer> answers;
    for (std::size_t i = first; i < to; ++i) {
      if (Is(u, i, '=') || Is(u, i, '~')) {
        if (!answers.empty()) answers.back().to = i;
        answers.push_back({u[i].c, i + 1, to});
      } else if (answers.empty() && !IsSpace(u[i])) {
        return Skip(u[i].line, "text before the first \"=\" or \"~\" in its braces");
      }
    }
    // Only right answers ("=") make a short-answer question, or a matching one when
    // they pair items with "->"; a multiple-choice question has wrong ones too.
    bool wrong = false, matching = false;
    for (const Answer& a : answers) {
      wrong |= a.marker == '~';
      matching |= Find(u, a.from, a.to, "->") != std::string::npos;
    }
    if (!wrong) return NotMultipleChoice(line, matching ? "a matching" : "a short-answer");

    ReadQuestion q;
    q.line = line;
    q.question = std::move(question);
    bool partial = false;
    for (const Answer& a : answers) {
      std::size_t start = a.from;
      double credit = a.marker == '=' ? 100 : 0;
      if (Is(u, start, '%')) {
        const std::size_t close = Find(u, start + 1, a.to, "%");
        if (close != std::string::npos) {
          if (const auto w = Weight(Text(u, start + 1, close))) {
            credit = *w;
            start = close + 1;
          }
        }
      }
      std::size_t end = Find(u, start, a.to, "#");
      if (end == std::string::npos) end = a.to;
      if (credit >= 100) q.right.push_back(static_cast<int>(q.answers.size()));
      partial |= credit > 0 && credit < 100;
      q.answers.push_back(Finished(Text(u, start, end), format));
    }
    if (q.right.empty() && partial) {
      return Skip(line, "answers worth part of the marks and none worth all (several right answers)");
    }
    result_.questions.push_back(std::move(q));
  }

  ReadResult result_;
};

// The character a reference such as "amp" or "#233" stands for.
std::optional<char32_t> Reference(std::string_view name) {
  if (name.starts_with('#')) {
    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    const std::string digits(name.substr(hex ? 2 : 1));
    if (digits.empty() || digits.size() > 7) return std::nullopt;
    char* end = nullptr;
    const unsigned long code = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
    if (end != digits.c_str() + digits.size() || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return std::nullopt;
    }
    return static_cast<char32_t>(code);
  }
  static constexpr struct {
    std::string_view name;
    char32_t c;
  } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}};
  for (const auto& n : kNamed) {
    if (n.name == name) return n.c;
  }
  return std::nullopt;
}

}  // namespace

ReadResult ReadGift(std::string_view text) { return GiftReader().Read(text); }

std::string PlainFromHtml(std::string_view html) {
  std::string out;
  for (std::size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    if (c == '<') {
      const std::size_t close = html.find('>', i);
      if (close == std::string_view::npos) {
        out += html.substr(i);
        break;
      }
      std::string tag = AsciiUpper(html.substr(i + 1, close - i - 1));
      if (!tag.empty() && tag[0] == '/') tag.erase(0, 1);
      tag = tag.substr(0, tag.find_first_of(" \t\r\n/"));
      if (tag == "BR" || tag == "P" || tag == "DIV" || tag == "LI" || tag == "TR" || tag == "TD" || tag == "H1" ||
          tag == "H2" || tag == "H3") {
        out += ' ';
      }
      i = close;
    } else if (c == '&') {
      const std::size_t semi = html.find(';', i);
      if (semi != std::string_view::npos && semi - i <= 9) {
        if (const auto ref = Reference(html.substr(i + 1, semi - i - 1))) {
          console::AppendUtf8(out, *ref);
          i = semi;
          continue;
        }
      }
      out += c;
    } else {
      out += c;
    }
  }
  // Blanks run together, as a browser shows them.
  std::string plain;
  for (char c : out) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank && (plain.empty() || plain.back() == ' ')) continue;
    plain += blank ? ' ' : c;
  }
  return std::string(Trimmed(plain));
}

}  // namespace check::exchange
