#include "check/exchange/gift_reader.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "check/exchange/text_lines.h"
#include "console/cp437.h"
#include "text/messages.h"

namespace check::exchange {
namespace {

constexpr std::size_t kNone = std::string::npos;

bool IsLineEndChar(char c) { return c == '\r' || c == '\n'; }

// One question block of the file (lines without a blank one between them), read where
// it lies: each byte either part of the text, text whatever it is (after a backslash),
// or no part of it (the backslash itself, a comment line). Two bits a byte, so a block
// of any size costs a quarter of its size.
class Block {
 public:
  Block(std::string_view file, std::size_t from, std::size_t to, int firstLine)
      : text_(file.substr(from, to - from)), firstLine_(firstLine), literal_(text_.size()), dropped_(text_.size()) {
    line_ = firstLine_;
    LineReader lines(text_);
    for (NumberedLine l; lines.Next(l);) {
      const std::string_view t = Trimmed(l.text);
      if (t.starts_with("//") || AsciiUpper(t.substr(0, 10)) == "$CATEGORY:") {
        for (std::size_t i = l.start; i < l.start + l.text.size(); ++i) dropped_[i] = true;
        continue;
      }
      const std::size_t end = l.start + l.text.size();
      for (std::size_t i = l.start; i + 1 < end; ++i) {
        if (text_[i] != '\\') continue;
        if (std::string_view("~=#{}:\\n").find(text_[i + 1]) == std::string_view::npos) continue;
        dropped_[i] = true;
        literal_[i + 1] = true;
        ++i;
      }
    }
  }

  std::size_t Size() const { return text_.size(); }

  // The character at i with its special meaning, if it has one.
  bool Is(std::size_t i, char c) const { return i < text_.size() && text_[i] == c && !literal_[i] && !dropped_[i]; }
  bool IsSpace(std::size_t i) const {
    if (dropped_[i]) return true;
    const char c = text_[i];
    return c == ' ' || c == '\t' || c == '\r' || (c == '\n' && !literal_[i]) || (c == 'n' && literal_[i]);
  }
  bool IsLineEnd(std::size_t i) const { return IsLineEndChar(text_[i]) && !dropped_[i]; }

  std::size_t Find(std::size_t from, std::size_t to, std::string_view what) const {
    for (std::size_t i = from; i + what.size() <= to; ++i) {
      bool all = true;
      for (std::size_t k = 0; k < what.size() && all; ++k) all = Is(i + k, what[k]);
      if (all) return i;
    }
    return kNone;
  }

  std::size_t SkipSpace(std::size_t i, std::size_t to) const {
    while (i < to && IsSpace(i)) ++i;
    return i;
  }

  // The text from `from` to `to`, the backslashes taken, "\n" as a line break.
  std::string Text(std::size_t from, std::size_t to) const {
    std::string s;
    for (std::size_t i = from; i < to && i < text_.size(); ++i) {
      if (dropped_[i]) continue;
      s += text_[i] == 'n' && literal_[i] ? '\n' : text_[i];
    }
    return s;
  }

  // The line (as an editor numbers them) that holds the byte at i. Questions are read
  // in order, so the count goes on from the last one asked for.
  int LineOf(std::size_t i) const {
    if (i < counted_) {
      counted_ = 0;
      line_ = firstLine_;
    }
    for (; counted_ < i && counted_ < text_.size(); ++counted_) {
      const char c = text_[counted_];
      if (c == '\n' || (c == '\r' && (counted_ + 1 >= text_.size() || text_[counted_ + 1] != '\n'))) ++line_;
    }
    return line_;
  }

  // The column (in characters, from 1) of the byte at i on its line, and the line's
  // text around it: from `from` (or the line's start) to the line's end, shortened.
  int ColumnOf(std::size_t i) const {
    std::size_t start = i;
    while (start > 0 && !IsLineEndChar(text_[start - 1])) --start;
    int column = 1;
    for (std::size_t k = start; k < i; ++k) column += (static_cast<unsigned char>(text_[k]) & 0xC0) != 0x80;
    return column;
  }
  // The source line around the byte at i: up to 24 characters either side, "..."
  // where the line goes on.
  std::string SourceAround(std::size_t i) const {
    constexpr int kEitherSide = 24;
    std::size_t from = i, to = i;
    for (int n = 0; from > 0 && !IsLineEndChar(text_[from - 1]) && n <= kEitherSide;) {
      --from;
      n += (static_cast<unsigned char>(text_[from]) & 0xC0) != 0x80;
    }
    while (from < i && (static_cast<unsigned char>(text_[from]) & 0xC0) == 0x80) ++from;
    for (int n = 0; to < text_.size() && !IsLineEndChar(text_[to]) && n <= kEitherSide;) {
      ++to;
      n += to < text_.size() && (static_cast<unsigned char>(text_[to]) & 0xC0) != 0x80;
    }
    const bool before = from > 0 && !IsLineEndChar(text_[from - 1]);
    const bool after = to < text_.size() && !IsLineEndChar(text_[to]);
    return (before ? "..." : "") + std::string(Trimmed(text_.substr(from, to - from))) + (after ? "..." : "");
  }

 private:
  std::string_view text_;
  int firstLine_;
  std::vector<bool> literal_, dropped_;
  mutable std::size_t counted_ = 0;
  mutable int line_ = 0;
};

enum class TextFormat { Plain, Html, Marked };

std::string Finished(const std::string& raw, TextFormat format) {
  switch (format) {
    case TextFormat::Plain: return OneLine(raw);
    case TextFormat::Html: return OneLine(PlainFromHtml(raw));
    case TextFormat::Marked: return OneLine(PlainFromMarkedText(raw));
  }
  return raw;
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
  explicit GiftReader(ReadSink& sink) : sink_(sink) {}

  void Read(std::string_view text) {
    LineReader lines(text);
    std::size_t from = kNone, to = 0;
    int first = 0;
    for (NumberedLine l; lines.Next(l);) {
      const std::string_view t = Trimmed(l.text);
      // Comments and categories neither start nor end a question.
      if (t.starts_with("//") || AsciiUpper(t.substr(0, 10)) == "$CATEGORY:") continue;
      if (t.empty()) {
        if (from != kNone) ReadBlock(Block(text, from, to, first));
        from = kNone;
        continue;
      }
      if (from == kNone) {
        from = l.start;
        first = l.number;
      }
      to = l.start + l.text.size();
    }
    if (from != kNone) ReadBlock(Block(text, from, to, first));
  }

 private:
  void ReadBlock(const Block& b) {
    std::size_t at = b.SkipSpace(0, b.Size());
    while (at < b.Size()) at = b.SkipSpace(Question(b, at), b.Size());
  }

  // TRANSLATORS: {1} says why a question of a file imported is skipped.
  void Skip(int line, const std::string& message) { sink_.Report({line, text::Fill(U_("{1}: skipped"), {message})}); }
  // message: "an essay question, not multiple choice" and its kin.
  void NotMultipleChoice(int line, const std::string& message) { Skip(line, message); }

  // Reads the question that starts at `at`; returns where the next one may start.
  std::size_t Question(const Block& b, std::size_t at) {
    const std::size_t n = b.Size();
    const int line = b.LineOf(at);
    std::size_t i = at;
    if (b.Is(i, ':') && b.Is(i + 1, ':')) {
      const std::size_t close = b.Find(i + 2, n, "::");
      if (close == kNone) {
        Skip(line, U_("its title's \"::\" is never closed"));
        return n;
      }
      i = b.SkipSpace(close + 2, n);
    }
    TextFormat format = TextFormat::Marked;
    if (b.Is(i, '[')) {
      const std::size_t close = b.Find(i, std::min(n, i + 12), "]");
      if (close != kNone) {
        const std::string name = AsciiUpper(b.Text(i + 1, close));
        if (name == "HTML" || name == "MOODLE" || name == "PLAIN" || name == "MARKDOWN") {
          if (name == "HTML") format = TextFormat::Html;
          if (name == "PLAIN") format = TextFormat::Plain;
          i = close + 1;
        }
      }
    }
    const std::size_t open = b.Find(i, n, "{");
    if (open == kNone) {
      Skip(line, U_("text without answers in braces (a description), not a question"));
      return n;
    }
    const std::size_t close = b.Find(open + 1, n, "}");
    if (close == kNone) {
      Skip(b.LineOf(open), U_("its \"{\" is never closed"));
      return n;
    }
    // After the braces: the rest of the sentence on the same line, and on a later
    // line maybe the next question.
    std::size_t tailEnd = close + 1;
    while (tailEnd < n && !b.IsLineEnd(tailEnd)) ++tailEnd;
    const std::size_t next = tailEnd;
    if (b.Find(close + 1, tailEnd, "{") != kNone) {
      Skip(line, U_("more than one set of answers in braces"));
      return next;
    }
    const std::string tail = Finished(b.Text(close + 1, tailEnd), format);

    std::string question = Finished(b.Text(i, open), format);
    if (!tail.empty()) {
      const unsigned char first = static_cast<unsigned char>(tail[0]);
      const bool punctuation = first < 0x80 && std::string_view(".,;:!?)").find(tail[0]) != std::string_view::npos;
      question += (question.empty() ? "_____" : " _____") + std::string(punctuation ? "" : " ") + tail;
    }
    Answers(b, open + 1, close, line, std::move(question), format);
    return next;
  }

  void Answers(const Block& b, std::size_t from, std::size_t to, int line, std::string question, TextFormat format) {
    const std::size_t first = b.SkipSpace(from, to);
    if (first == to) return NotMultipleChoice(line, U_("an essay question, not multiple choice"));
    if (b.Is(first, '#')) return NotMultipleChoice(line, U_("a numerical question, not multiple choice"));
    {
      std::size_t end = b.Find(first, to, "#");
      if (end == kNone) end = to;
      // "T", "TRUE" and the like, with some blanks at most.
      if (end - first <= 64) {
        const std::string word = AsciiUpper(Trimmed(b.Text(first, end)));
        if (word == "T" || word == "F" || word == "TRUE" || word == "FALSE") {
          return NotMultipleChoice(line, U_("a true/false question, not multiple choice"));
        }
      }
    }
    if (const std::size_t general = b.Find(first, to, "####"); general != kNone) to = general;

    // The answers one by one, each taken when the next one starts: only the first few
    // keep their text, however many there are.
    ReadQuestion q;
    q.line = line;
    q.question = std::move(question);
    bool wrong = false, matching = false, partial = false;
    std::size_t stray = kNone;  // an "=" that most likely belongs to an answer's text
    char marker = 0;
    std::size_t start = 0;
    const auto take = [&](std::size_t end) {
      if (marker == 0) return;
      matching |= b.Find(start, end, "->") != kNone;
      double credit = marker == '=' ? 100 : 0;
      std::size_t textFrom = start;
      if (b.Is(textFrom, '%')) {
        const std::size_t close = b.Find(textFrom + 1, end, "%");
        if (close != kNone) {
          if (const auto w = Weight(b.Text(textFrom + 1, close))) {
            credit = *w;
            textFrom = close + 1;
          }
        }
      }
      std::size_t textTo = b.Find(textFrom, end, "#");
      if (textTo == kNone) textTo = end;
      partial |= credit > 0 && credit < 100;
      q.AddAnswer(q.answers.size() < kAnswersKept ? Finished(b.Text(textFrom, textTo), format) : std::string(),
                  credit >= 100);
    };
    for (std::size_t i = first; i < to; ++i) {
      const bool tilde = b.Is(i, '~'), equals = b.Is(i, '=');
      if (!tilde && !equals) {
        if (marker == 0 && !b.IsSpace(i)) {
          return Skip(b.LineOf(i), U_("text before the first \"=\" or \"~\" in its braces"));
        }
        continue;
      }
      std::size_t markerAt = i;
      char kind = tilde ? '~' : '=';
      if (tilde) {
        // "~=": one right answer.
        std::size_t j = i + 1;
        while (j < to && (b.Is(j, ' ') || b.Is(j, '\t'))) ++j;
        if (b.Is(j, '=')) {
          kind = '=';
          i = j;
        }
      } else if (marker != 0 && stray == kNone && StrayEquals(b, start, i)) {
        stray = i;
      }
      take(markerAt);
      wrong |= kind == '~';
      marker = kind;
      start = i + 1;
    }
    take(to);
    // Only right answers ("=") make a short-answer question, or a matching one when
    // they pair items with "->"; a multiple-choice question has wrong ones too.
    if (!wrong) {
      return NotMultipleChoice(line, matching ? U_("a matching question, not multiple choice")
                                              : U_("a short-answer question, not multiple choice"));
    }
    if (q.rightCount == 0 && partial) {
      return Skip(line, U_("answers worth part of the marks and none worth all (several right answers)"));
    }
    if (stray != kNone) {
      // TRANSLATORS: {1} and {2} are a line and a column, {3} the text around them.
      q.hint = text::Fill(U_("the \"=\" on line {1}, column {2} (\"{3}\") starts an answer of its own; write it as "
                             "\"\\=\" if it belongs to the text"),
                          {std::to_string(b.LineOf(stray)), std::to_string(b.ColumnOf(stray)), b.SourceAround(stray)});
      // Where the answers come out right all the same, the text is still cut in two.
      if (q.answerCount <= 4 && q.rightCount == 1) sink_.Report({line, q.hint, false});
    }
    sink_.Question(std::move(q));
  }

  // Whether the "=" at i, inside the answer that starts at `start`, is most likely
  // part of its text: it follows a character of it directly ("2+2=4"), or stands
  // between blanks after some of it on the same line ("x = 5"). A right answer of its
  // own starts a line, or follows a blank and comes right before its text ("~b =c").
  static bool StrayEquals(const Block& b, std::size_t start, std::size_t i) {
    if (i == 0) return false;
    const std::size_t before = i - 1;
    if (!b.IsSpace(before)) return before >= start;
    if (i + 1 < b.Size() && !b.IsSpace(i + 1)) return false;
    for (std::size_t k = i; k > start; --k) {
      if (b.IsLineEnd(k - 1)) return false;
      if (!b.IsSpace(k - 1)) return true;
    }
    return false;
  }

  ReadSink& sink_;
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

// HTML's own elements, whose tags a platform never shows as text.
bool IsHtmlElement(std::string_view upper) {
  static constexpr std::string_view kElements[] = {
      "A",     "ABBR",   "B",      "BDI",   "BDO",     "BIG",   "BLOCKQUOTE", "BODY",   "BR",         "CAPTION",
      "CENTER", "CITE",  "CODE",   "COL",   "COLGROUP", "DD",   "DEL",        "DFN",    "DIV",        "DL",
      "DT",    "EM",     "FIGCAPTION", "FIGURE", "FONT", "H1",  "H2",         "H3",     "H4",         "H5",
      "H6",    "HEAD",   "HR",     "HTML",  "I",       "IMG",   "INS",        "KBD",    "LI",         "MARK",
      "META",  "NOBR",   "OL",     "P",     "PRE",     "Q",     "S",          "SAMP",   "SECTION",    "SMALL",
      "SPAN",  "STRIKE", "STRONG", "STYLE", "SUB",     "SUP",   "TABLE",      "TBODY",  "TD",         "TFOOT",
      "TH",    "THEAD",  "TITLE",  "TR",    "TT",      "U",     "UL",         "VAR"};
  return std::find(std::begin(kElements), std::end(kElements), upper) != std::end(kElements);
}

bool BreaksALine(std::string_view upper) {
  static constexpr std::string_view kBreaking[] = {"BR", "P", "DIV", "LI", "TR", "TD", "TH", "H1", "H2", "H3",
                                                    "H4", "H5", "H6", "HR", "UL", "OL", "TABLE", "BLOCKQUOTE", "PRE"};
  return std::find(std::begin(kBreaking), std::end(kBreaking), upper) != std::end(kBreaking);
}

// Tags dropped and references decoded; allTags: every "<...>" is a tag (HTML text),
// else only the tags of HTML's own elements and comments.
std::string WithoutMarkup(std::string_view html, bool allTags) {
  std::string out;
  for (std::size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    if (c == '<') {
      if (html.substr(i, 4) == "<!--") {
        const std::size_t end = html.find("-->", i + 4);
        if (end != std::string_view::npos) {
          i = end + 2;
          continue;
        }
      }
      const std::size_t close = html.find('>', i);
      if (close == std::string_view::npos) {
        if (allTags) {
          out += html.substr(i);
          break;
        }
        out += c;
        continue;
      }
      std::string tag = AsciiUpper(html.substr(i + 1, close - i - 1));
      if (!tag.empty() && tag[0] == '/') tag.erase(0, 1);
      tag = tag.substr(0, tag.find_first_of(" \t\r\n/"));
      if (!allTags && !IsHtmlElement(tag)) {
        out += c;
        continue;
      }
      if (BreaksALine(tag)) out += ' ';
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
  return out;
}

}  // namespace

void ReadGift(std::string_view text, ReadSink& sink) { GiftReader(sink).Read(text); }

ReadResult ReadGift(std::string_view text) {
  return Collected([&](ReadSink& sink) { ReadGift(text, sink); });
}

std::string PlainFromHtml(std::string_view html) {
  const std::string out = WithoutMarkup(html, true);
  // Blanks run together, as a browser shows them.
  std::string plain;
  for (char c : out) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank && (plain.empty() || plain.back() == ' ')) continue;
    plain += blank ? ' ' : c;
  }
  return std::string(Trimmed(plain));
}

std::string PlainFromMarkedText(std::string_view text) { return WithoutMarkup(text, false); }

}  // namespace check::exchange
