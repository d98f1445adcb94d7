#include "check/exchange/csv_reader.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "check/cp437_conversion.h"
#include "check/exchange/csv_table.h"
#include "check/exchange/text_lines.h"
#include "console/cp437.h"

namespace check::exchange {
namespace {

// Rows looked at for a header: a template may put a few lines of instructions first.
constexpr std::size_t kRowsBeforeHeader = 20;
constexpr int kMostColumns = 26;

// The words of a heading in code page 437, upper case by the console's rule, split at
// anything that is no letter or digit.
std::vector<std::string> WordsOfCp437(std::string_view cp437) {
  std::vector<std::string> words;
  std::string word;
  for (char ch : cp437) {
    const auto b = console::UpCase(static_cast<std::uint8_t>(ch));
    if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b >= 0x80) {
      word += static_cast<char>(b);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::vector<std::string> Words(std::string_view utf8) { return WordsOfCp437(ConvertToCp437(utf8).text); }

// The same word, or one with a short ending: ANSWER and ANSWERS, ANTWORT and ANTWORTEN.
bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (a == b) return true;
  return a.size() >= 4 && b.size() - a.size() <= 3 && b.starts_with(a);
}

bool AnyOf(std::string_view word, const std::vector<std::string>& list) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& w) { return SameWord(word, w); });
}

// The longest word of a folder's own heading.
void AddOwn(std::vector<std::string>& list, const std::vector<std::string>& headings) {
  for (const std::string& h : headings) {
    std::string longest;
    for (std::string& w : WordsOfCp437(h)) {
      if (w.size() > longest.size()) longest = std::move(w);
    }
    if (longest.size() >= 2) list.push_back(std::move(longest));
  }
}

// 0 for A or 1, 1 for B or 2, ...; -1 for anything else.
int LabelIndex(std::string_view w, bool digitsToo) {
  if (w.size() == 1 && w[0] >= 'A' && w[0] <= 'Z') return w[0] - 'A';
  if (digitsToo && !w.empty() && w.size() <= 2 &&
      std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int n = 0;
    for (char c : w) n = n * 10 + (c - '0');
    return n >= 1 ? n - 1 : -1;
  }
  return -1;
}

enum class Role { None, Question, Answer, Right, Type };
struct Column {
  Role role = Role::None;
  int answer = -1;
};

class Headings {
 public:
  explicit Headings(const HeaderWords& own) {
    AddOwn(question_, own.question);
    AddOwn(answer_, own.answers);
    AddOwn(right_, own.right);
  }

  Column RoleOf(std::string_view cell) const {
    const std::vector<std::string> w = Words(cell);
    if (w.empty()) return {};
    // A capital letter alone heads an answer: A to F (a sixth is there to be refused).
    const std::string_view t = Trimmed(cell);
    if (t.size() == 1 && t[0] >= 'A' && t[0] <= 'F') return {Role::Answer, t[0] - 'A'};
    if (w.size() == 1 && w[0].size() == 1 && w[0] != "Q") return {};
    if (w.size() >= 2 && AnyOf(w[0], answer_) && LabelIndex(w[1], true) >= 0) {
      return {Role::Answer, LabelIndex(w[1], true)};
    }
    for (const std::string& word : w) {
      if (AnyOf(word, right_)) return {Role::Right};
    }
    if (w.size() == 1 && SameWord(w[0], "ANSWER")) return {Role::Right};
    for (const std::string& word : w) {
      if (word == "TYPE") return {Role::Type};
    }
    if (AnyOf(w[0], question_)) return {Role::Question};
    return {};
  }

 private:
  std::vector<std::string> question_{"QUESTION", "QUESTIONTEXT", "PROMPT", "STEM", "Q"};
  std::vector<std::string> answer_{"ANSWER", "OPTION", "CHOICE", "ALTERNATIVE", "RESPONSE"};
  std::vector<std::string> right_{"CORRECT", "RIGHT", "KEY", "SOLUTION"};
};

// Where each part of a question is in a row.
struct Layout {
  int question = 0;
  std::map<int, int> answers;  // answer index -> column
  int right = -1;
  int type = -1;
  int width = 0;  // without a header: the columns the sheet uses
};

std::optional<Layout> HeaderLayout(const CsvRow& row, const Headings& headings) {
  Layout layout;
  layout.question = -1;
  for (std::size_t c = 0; c < row.fields.size() && c < kMostColumns; ++c) {
    const Column column = headings.RoleOf(row.fields[c]);
    const int at = static_cast<int>(c);
    switch (column.role) {
      case Role::Question:
        if (layout.question < 0) layout.question = at;
        break;
      case Role::Answer:
        layout.answers.emplace(column.answer, at);
        break;
      case Role::Right:
        if (layout.right < 0) layout.right = at;
        break;
      case Role::Type:
        if (layout.type < 0) layout.type = at;
        break;
      case Role::None:
        break;
    }
  }
  // Two answer columns, and a right-answer column or a question column named by a
  // word: a row of data never has both.
  if (layout.answers.size() < 2) return std::nullopt;
  const bool namedQuestion = layout.question >= 0 && Words(row.fields[static_cast<std::size_t>(layout.question)]).at(0).size() > 1;
  if (layout.right < 0 && !namedQuestion) return std::nullopt;
  if (layout.question < 0 && layout.right >= 0) {
    // A question column under a heading of another language: the first one unnamed.
    for (std::size_t c = 0; c < row.fields.size() && c < kMostColumns && layout.question < 0; ++c) {
      if (headings.RoleOf(row.fields[c]).role == Role::None && !IsBlank(row.fields[c])) layout.question = static_cast<int>(c);
    }
  }
  if (layout.question < 0) return std::nullopt;
  return layout;
}

std::string Cell(const CsvRow& row, int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= row.fields.size()) return {};
  return OneLine(WithoutFormulaGuard(row.fields[static_cast<std::size_t>(column)]));
}

std::string Letter(int index) { return std::string(1, static_cast<char>('A' + index)); }

bool IsMultipleChoice(std::string_view type) {
  std::string joined;
  for (const std::string& w : Words(type)) joined += (joined.empty() ? "" : " ") + w;
  static const std::set<std::string> kKinds = {"MULTIPLE CHOICE", "MULTIPLECHOICE", "MULTICHOICE", "MC", "MCQ",
                                               "QUIZ", "SINGLE CHOICE", "SINGLE ANSWER", "MULTIPLE CHOICE QUESTION"};
  return kKinds.contains(joined);
}

// How a right-answer cell can be read: as a letter or number, as an answer's text.
struct RightCell {
  std::string cell;
  int label = -1;            // a letter or number naming an answer there is, or -1
  bool labelLike = false;    // a letter or number at all (maybe of no answer there is)
  bool letter = false;       // a single letter
  std::vector<int> byText;   // answers whose text it is
};

RightCell ReadRightCell(const std::string& cell, const std::vector<std::string>& answers) {
  RightCell r;
  r.cell = cell;
  const int count = static_cast<int>(answers.size());
  // The text as it is, or else in any case.
  for (const bool anyCase : {false, true}) {
    for (int i = 0; i < count; ++i) {
      const std::string& a = answers[static_cast<std::size_t>(i)];
      if (!a.empty() && (anyCase ? AsciiUpper(a) == AsciiUpper(cell) : a == cell)) r.byText.push_back(i);
    }
    if (!r.byText.empty()) break;
  }
  std::string label = AsciiUpper(cell);
  if (label.size() == 2 && (label[1] == ')' || label[1] == '.')) label.pop_back();
  const bool digits = !label.empty() && label.size() <= 2 && label.find_first_not_of("0123456789") == std::string::npos;
  r.letter = label.size() == 1 && label[0] >= 'A' && label[0] <= 'Z';
  r.labelLike = r.letter || digits;
  const int index = LabelIndex(label, true);
  if (index >= 0 && index < count) r.label = index;
  return r;
}

// Which reading a sheet's right answers take where a cell could be both a letter or
// number and an answer's text, and the two differ.
enum class Reading { Either, Label, Text };

// The right answer a cell gives: its indexes, or why it names none.
std::optional<std::string> ResolveRight(const RightCell& r, int count, Reading reading, std::vector<int>& right) {
  const std::string& cell = r.cell;
  if (cell.empty()) return std::nullopt;
  const std::string namesNone =
      "right answer \"" + cell + "\" names no answer (the row has " + std::to_string(count) + ")";
  const bool differ = r.label >= 0 && !r.byText.empty() && r.byText != std::vector<int>{r.label};
  if (r.label >= 0 && (!differ || reading == Reading::Label)) {
    right = {r.label};
    return std::nullopt;
  }
  if (differ && reading == Reading::Either) {
    return "right answer \"" + cell + "\" is both the " + (r.letter ? "letter" : "number") + " of answer " +
           Letter(r.label) + " and the text of answer " + Letter(r.byText[0]);
  }
  if (r.byText.size() > 1) {
    return "right answer \"" + cell + "\" is the text of answers " + Letter(r.byText[0]) + " and " +
           Letter(r.byText[1]);
  }
  if (r.byText.size() == 1) {
    right = r.byText;
    return std::nullopt;
  }
  if (r.labelLike) return namesNone;
  // Several letters or numbers: "A, C", "1;3", "B and D".
  std::vector<int> several;
  bool all = true;
  for (const std::string& w : Words(cell)) {
    if (w == "AND" || w == "ET" || w == "UND" || w == "Y") continue;
    const int i = LabelIndex(w, true);
    all &= i >= 0;
    several.push_back(i);
  }
  if (all && several.size() >= 2) {
    for (const int i : several) {
      if (i >= count) return namesNone;
    }
    right = several;
    return std::nullopt;
  }
  return "right answer \"" + cell + "\" is no letter A to D, no number 1 to 4 and no answer's text";
}

class CsvReader {
 public:
  explicit CsvReader(const HeaderWords& words) : headings_(words) {}

  ReadResult Read(std::string_view text) {
    const CsvLayout guess = GuessCsvLayout(text);
    CsvTable table = SplitCsv(text.substr(guess.skip), guess.separator, guess.firstLine);
    if (table.unclosedQuoteLine > 0 && !table.rows.empty()) {
      Skip(table.rows.back().line, "a quote (\") on line " + std::to_string(table.unclosedQuoteLine) +
                                       " is never closed, so the rest of the file is one cell");
      table.rows.pop_back();
    }
    std::vector<const CsvRow*> rows;
    for (const CsvRow& row : table.rows) {
      if (!IsEmptyRow(row)) rows.push_back(&row);
    }

    std::size_t first = 0;
    std::optional<Layout> layout;
    for (std::size_t r = 0; r < rows.size() && r < kRowsBeforeHeader && !layout; ++r) {
      layout = HeaderLayout(*rows[r], headings_);
      if (layout) first = r + 1;
    }
    if (layout && first > 1) {
      const int from = rows.front()->line, to = rows[first - 2]->line;
      result_.reports.push_back(
          {from,
           (from == to ? "line " + std::to_string(from) : "lines " + std::to_string(from) + " to " + std::to_string(to)) +
               ", above the header row on line " + std::to_string(rows[first - 1]->line) + ", are not read",
           false});
    }
    if (!layout) layout = PlainLayout(rows);

    std::vector<Pending> pending;
    for (std::size_t r = first; r < rows.size(); ++r) {
      if (auto p = Row(*rows[r], *layout)) pending.push_back(std::move(*p));
    }
    const Reading reading = ReadingOf(pending);
    for (Pending& p : pending) {
      ReadQuestion& q = p.question;
      if (const auto bad = ResolveRight(p.right, static_cast<int>(p.answers.size()), reading, q.right)) {
        Skip(q.line, *bad);
        continue;
      }
      // Answers past the last one with text (and the right one) are not there; the
      // sheet's answer columns give two at least.
      std::size_t used = std::min<std::size_t>(2, p.answers.size());
      for (std::size_t i = 0; i < p.answers.size(); ++i) {
        if (!p.answers[i].empty()) used = std::max(used, i + 1);
      }
      for (const int r : q.right) used = std::max(used, static_cast<std::size_t>(r) + 1);
      p.answers.resize(used);
      q.answers = std::move(p.answers);
      result_.questions.push_back(std::move(q));
    }
    return std::move(result_);
  }

 private:
  struct Pending {
    ReadQuestion question;
    std::vector<std::string> answers;  // one for each answer column
    RightCell right;
  };

  // Without a header: the question first, the right answer in the last column any
  // row uses, the answers between.
  static Layout PlainLayout(const std::vector<const CsvRow*>& rows) {
    int width = 0;
    for (const CsvRow* row : rows) {
      for (std::size_t c = row->fields.size(); c > 0; --c) {
        if (!IsBlank(row->fields[c - 1])) {
          width = std::max(width, static_cast<int>(c));
          break;
        }
      }
    }
    Layout layout;
    layout.width = width;
    layout.right = width - 1;
    for (int c = 1; c + 1 < width && c <= kMostColumns; ++c) layout.answers.emplace(c - 1, c);
    if (width < 3) layout.right = -1;
    return layout;
  }

  // A sheet whose right answers are all letters gives letters; otherwise rows that
  // can only be read one way decide for those that could be read both ways.
  static Reading ReadingOf(const std::vector<Pending>& pending) {
    bool letters = true, labelOnly = false, textOnly = false;
    for (const Pending& p : pending) {
      if (p.right.cell.empty()) continue;
      letters &= p.right.letter;
      labelOnly |= p.right.label >= 0 && p.right.byText.empty();
      textOnly |= !p.right.byText.empty() && p.right.label < 0;
    }
    if (letters) return Reading::Label;
    if (labelOnly != textOnly) return labelOnly ? Reading::Label : Reading::Text;
    return Reading::Either;
  }

  std::optional<Pending> Row(const CsvRow& row, const Layout& layout) {
    if (layout.right < 0 && layout.answers.empty()) {
      Skip(row.line, "only " + std::to_string(layout.width) + (layout.width == 1 ? " column" : " columns") +
                         " (the question, its answers and the right one were expected)");
      return std::nullopt;
    }
    if (layout.type >= 0) {
      const std::string type = Cell(row, layout.type);
      if (!type.empty() && !IsMultipleChoice(type)) {
        Skip(row.line, "a \"" + type + "\" question, not multiple choice");
        return std::nullopt;
      }
    }
    if (layout.right < 0) {
      Skip(row.line, "no column for the right answer in the header row");
      return std::nullopt;
    }
    Pending p;
    p.question.line = row.line;
    p.question.question = Cell(row, layout.question);
    const int columns = layout.answers.empty() ? 0 : layout.answers.rbegin()->first + 1;
    p.answers.resize(static_cast<std::size_t>(columns));
    for (const auto& [index, column] : layout.answers) p.answers[static_cast<std::size_t>(index)] = Cell(row, column);
    p.right = ReadRightCell(Cell(row, layout.right), p.answers);
    return p;
  }

  void Skip(int line, const std::string& message) { result_.reports.push_back({line, message + ": skipped"}); }

  Headings headings_;
  ReadResult result_;
};

}  // namespace

ReadResult ReadCsv(std::string_view text, const HeaderWords& words) { return CsvReader(words).Read(text); }

bool StartsWithCsvHeader(std::string_view text) {
  const std::optional<CsvRow> first = FirstRowWithText(text);
  return first && HeaderLayout(*first, Headings(HeaderWords{})).has_value();
}

std::string WithoutFormulaGuard(std::string_view cell) {
  const std::string_view t = Trimmed(cell);
  std::size_t quotes = 0;
  while (quotes < t.size() && t[quotes] == '\'') ++quotes;
  if (quotes > 0 && quotes < t.size() && std::string_view("=+-@").find(t[quotes]) != std::string_view::npos) {
    return std::string(t.substr(1));
  }
  return std::string(cell);
}

}  // namespace check::exchange
