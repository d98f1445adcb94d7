#include "check/exchange/csv_reader.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "check/exchange/csv_table.h"
#include "check/exchange/question_import.h"
#include "check/exchange/text_lines.h"
#include "text/messages.h"
#include "text/program_text.h"

namespace check::exchange {
namespace {

// Rows looked at for a header: a template may put a few lines of instructions first.
constexpr std::size_t kRowsBeforeHeader = 20;
constexpr int kMostColumns = 26;

// The words of a heading in upper case, split at anything that is no letter or digit
// (every character past ASCII counts as a letter).
std::vector<std::string> WordsOfText(std::string_view utf8) {
  std::vector<std::string> words;
  std::string word;
  const auto isDigit = [](std::uint8_t b) { return b >= '0' && b <= '9'; };
  for (char ch : text::ProgramText::Upper(utf8)) {
    const auto b = static_cast<std::uint8_t>(ch);
    if ((b >= 'A' && b <= 'Z') || isDigit(b) || b >= 0x80) {
      // "ANSWER1" is two words, as "ANSWER 1" is.
      if (!word.empty() && isDigit(static_cast<std::uint8_t>(word.back())) != isDigit(b)) {
        words.push_back(std::move(word));
        word.clear();
      }
      word += static_cast<char>(b);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// The words of a heading or a cell, the first kMostWords of its start: a heading is a
// few words, and a cell of thousands is no heading or answer letter at all.
constexpr std::size_t kMostWords = 16;
std::vector<std::string> Words(std::string_view utf8) {
  std::size_t cut = std::min<std::size_t>(utf8.size(), 256);
  while (cut < utf8.size() && cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  std::vector<std::string> words = WordsOfText(utf8.substr(0, cut));
  if (words.size() > kMostWords) words.resize(kMostWords);
  return words;
}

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
    for (std::string& w : WordsOfText(h)) {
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
    if (AnyOf(w[0], question_)) {
      // "Question #", "Question No." and the like number the questions.
      if (cell.find('#') != std::string_view::npos) return {};
      for (const std::string& word : w) {
        if (word == "NO" || word == "NR" || word == "NUM" || SameWord(word, "NUMBER")) return {};
      }
      return {Role::Question};
    }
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

std::optional<Layout> HeaderLayout(const std::vector<std::string>& fields, const Headings& headings) {
  Layout layout;
  layout.question = -1;
  for (std::size_t c = 0; c < fields.size() && c < kMostColumns; ++c) {
    const Column column = headings.RoleOf(fields[c]);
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
  const bool namedQuestion = layout.question >= 0 && Words(fields[static_cast<std::size_t>(layout.question)]).at(0).size() > 1;
  if (layout.right < 0 && !namedQuestion) return std::nullopt;
  if (layout.question < 0 && layout.right >= 0) {
    // A question column under a heading of another language: the first one unnamed.
    for (std::size_t c = 0; c < fields.size() && c < kMostColumns && layout.question < 0; ++c) {
      if (headings.RoleOf(fields[c]).role == Role::None && !IsBlank(fields[c])) layout.question = static_cast<int>(c);
    }
  }
  if (layout.question < 0) return std::nullopt;
  return layout;
}

std::string Cell(const std::vector<std::string>& fields, int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= fields.size()) return {};
  return OneLine(WithoutFormulaGuard(fields[static_cast<std::size_t>(column)]));
}

std::string Letter(int index) { return std::string(1, static_cast<char>('A' + index)); }

bool IsMultipleChoice(std::string_view type) {
  std::string joined;
  for (const std::string& w : Words(type)) joined += (joined.empty() ? "" : " ") + w;
  static const std::set<std::string> kKinds = {"MULTIPLE CHOICE", "MULTIPLECHOICE", "MULTICHOICE", "MC", "MCQ",
                                               "QUIZ", "SINGLE CHOICE", "SINGLE ANSWER", "MULTIPLE CHOICE QUESTION",
                                               "RADIO", "DROPDOWN", "DROP DOWN"};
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
// where: the cell's column, as a message names it (" in column F").
std::optional<std::string> ResolveRight(const RightCell& r, int count, Reading reading, std::vector<int>& right,
                                        const std::string& where = {}) {
  const std::string& cell = r.cell;
  if (cell.empty()) return std::nullopt;
  // TRANSLATORS: {1} is the cell's text, {2} where it is (" in column F", or nothing).
  const std::string quoted = text::Fill(U_("right answer \"{1}\"{2}"), {Shortened(cell, 40), where});
  // TRANSLATORS: {1} is the right answer's cell, {2} how many answers the row has.
  const std::string namesNone = text::Fill(U_("{1} names no answer (the row has {2})"), {quoted, std::to_string(count)});
  const bool differ = r.label >= 0 && !r.byText.empty() && r.byText != std::vector<int>{r.label};
  if (r.label >= 0 && (!differ || reading == Reading::Label)) {
    right = {r.label};
    return std::nullopt;
  }
  if (differ && reading == Reading::Either) {
    // TRANSLATORS: {1} is the right answer's cell, {2} and {3} answers' letters.
    return text::Fill(r.letter ? U_("{1} is both the letter of answer {2} and the text of answer {3}")
                               : U_("{1} is both the number of answer {2} and the text of answer {3}"),
                      {quoted, Letter(r.label), Letter(r.byText[0])});
  }
  if (r.byText.size() > 1) {
    // TRANSLATORS: {1} is the right answer's cell, {2} and {3} answers' letters.
    return text::Fill(U_("{1} is the text of answers {2} and {3}"), {quoted, Letter(r.byText[0]), Letter(r.byText[1])});
  }
  if (r.byText.size() == 1) {
    right = r.byText;
    return std::nullopt;
  }
  if (r.labelLike) return namesNone;
  // Several letters or numbers: "A, C", "1;3", "B and D".
  std::vector<int> several;
  bool all = true;
  const std::vector<std::string> words = Words(cell);
  for (const std::string& w : words) {
    if (w == "AND" || w == "ET" || w == "UND" || w == "Y") continue;
    const int i = LabelIndex(w, true);
    all &= i >= 0;
    several.push_back(i);
  }
  if (all && several.size() >= 2 && words.size() < kMostWords) {
    for (const int i : several) {
      if (i >= count) return namesNone;
    }
    right = several;
    return std::nullopt;
  }
  // TRANSLATORS: {1} is the right answer's cell.
  return text::Fill(U_("{1} is no letter A to D, no number 1 to 4 and no answer's text"), {quoted});
}

// A spreadsheet's column as it names it: A to Z, then AA.
std::string ColumnName(int column) {
  std::string name;
  for (int c = column + 1; c > 0; c = (c - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
  return name;
}

// The cells of a row, quoted, as a message shows them.
std::string QuotedCells(const std::vector<std::string>& fields, std::size_t width) {
  constexpr std::size_t kShown = 12;
  std::string s;
  for (std::size_t c = 0; c < width && c < fields.size() && c < kShown; ++c) {
    s += (c == 0 ? "\"" : ", \"") + Shortened(OneLine(fields[c]), 30) + "\"";
  }
  // TRANSLATORS: After the first cells of a row: {1} is how many it has.
  if (width > kShown) s += ", ... " + text::FillNumber(UP_("({1} cell)", "({1} cells)", width), static_cast<long long>(width));
  return s;
}

// How the rows of a sheet become questions: the sheet is read row by row, more than
// once (to find its header, how wide it is and how its right answers are written),
// and only the row at hand is kept.
class CsvReader {
 public:
  CsvReader(const HeaderWords& words, ReadSink& sink) : headings_(words), sink_(sink) {}

  void Read(std::string_view text) {
    const CsvLayout guess = GuessCsvLayout(text);
    text_ = text.substr(guess.skip);
    separator_ = guess.separator;
    firstLine_ = guess.firstLine;

    // The header: among the first rows with text (a template may put instructions first).
    std::optional<Layout> layout;
    std::size_t index = 0;
    int firstLine = 0, lineBefore = 0, headerLine = 0;
    std::vector<std::string> firstRow;
    std::size_t firstWidth = 0;
    Rows([&](const CsvRowView& row) {
      if (index == kRowsBeforeHeader) return false;
      if (index == 0) {
        firstLine = row.line;
        firstRow = row.fields;
        firstWidth = row.width;
      }
      layout = HeaderLayout(row.fields, headings_);
      if (layout) {
        headerLine = row.line;
        return false;
      }
      lineBefore = row.line;
      ++index;
      return true;
    });
    if (layout && index > 0) {
      // TRANSLATORS: {1} (to {2}) are lines of a sheet, {3} the header row's line.
      sink_.Report({firstLine,
                    firstLine == lineBefore
                        ? text::Fill(U_("line {1}, above the header row on line {3}, is not read"),
                                     {std::to_string(firstLine), std::string(), std::to_string(headerLine)})
                        : text::Fill(U_("lines {1} to {2}, above the header row on line {3}, are not read"),
                                     {std::to_string(firstLine), std::to_string(lineBefore), std::to_string(headerLine)}),
                    false});
    }
    firstData_ = layout ? headerLine + 1 : 0;
    knownHeader_ = layout.has_value();
    if (!layout) {
      layout = PlainLayout();
      // A first row whose right answer is no answer at all may be a header of names
      // torva does not know.
      headerLike_ = firstLine > 0 && LooksLikeHeader(firstRow, *layout);
      if (headerLike_) firstData_ = firstLine + 1;
    }
    layout_ = *layout;
    reading_ = ReadingOfRows();

    if (!knownHeader_ && firstLine > 0) {
      // Without a header torva knows, a sheet whose rows cannot be read at all gets one
      // message, not one a row.
      Count count = CountRows();
      if (count.taken == 0) {
        // TRANSLATORS: {1} is the first row's cells, quoted. The column names are those
        // torva knows in English; a sheet's own language is known too, but these always.
        sink_.Report({firstLine,
                      text::Fill(U_("no header row torva knows (the first row: {1}); name the columns Question, A, B, "
                                    "C, D and Correct (or Answer 1 to Answer 4, Option 1 to Option 4, Correct Answer), "
                                    "the right answer as a letter, a number or the answer's text, and import the file "
                                    "again"),
                                 {QuotedCells(firstRow, firstWidth)}),
                      false});
        if (count.rows > 0) {
          // TRANSLATORS: {1} (to {2}) are lines, {3} how many rows, {4} why the first is
          // no question.
          sink_.Report({count.first,
                        count.first == count.last
                            ? text::Fill(U_("line {1} is not read without such a header; the first: {4}: skipped"),
                                         {std::to_string(count.first), std::string(), std::string(), count.why})
                            : text::Fill(UP_("lines {1} to {2} ({3} row) are not read without such a header; the "
                                             "first: {4}: skipped",
                                             "lines {1} to {2} ({3} rows) are not read without such a header; the "
                                             "first: {4}: skipped",
                                             count.rows),
                                         {std::to_string(count.first), std::to_string(count.last),
                                          std::to_string(count.rows), count.why}),
                        true, count.rows});
        }
        return;
      }
      if (headerLike_) {
        // TRANSLATORS: {1} is the row's cells, quoted.
        sink_.Report({firstLine,
                      text::Fill(U_("not read as a question: the row {1} looks like a header, but not one torva knows; "
                                    "the columns are read in order as the question, its answers and the right answer"),
                                 {QuotedCells(firstRow, firstWidth)}),
                      false});
      }
    }
    Rows([&](const CsvRowView& row) {
      if (row.line < firstData_) return true;
      if (row.unclosedQuoteLine > 0) {
        // TRANSLATORS: {1} is a line's number.
        Skip(row.line, text::FillNumber(U_("a quote (\") on line {1} is never closed, so the rest of the file is one "
                                           "cell"),
                                        row.unclosedQuoteLine));
        return true;
      }
      std::string why;
      if (auto q = Question(row, why)) {
        sink_.Question(std::move(*q));
      } else {
        Skip(row.line, why);
      }
      return true;
    });
  }

 private:
  // The rows with text, in order.
  void Rows(const std::function<bool(const CsvRowView&)>& fn) const {
    ForEachCsvRow(text_, separator_, firstLine_, [&](const CsvRowView& row) {
      if (row.width == 0) return true;
      return fn(row);
    });
  }

  // Without a header: the question first, the right answer in the last column any
  // row uses, the answers between.
  Layout PlainLayout() const {
    std::size_t width = 0;
    Rows([&](const CsvRowView& row) {
      if (row.unclosedQuoteLine == 0) width = std::max(width, row.width);
      return true;
    });
    Layout layout;
    layout.width = static_cast<int>(std::min(width, kCsvFieldsKept));
    layout.right = layout.width - 1;
    for (int c = 1; c + 1 < layout.width && c <= kMostColumns; ++c) layout.answers.emplace(c - 1, c);
    if (layout.width < 3) layout.right = -1;
    return layout;
  }

  // A row that would be skipped for its right answer, which names nothing by any
  // reading: no letter or number, no answer's text.
  static bool LooksLikeHeader(const std::vector<std::string>& fields, const Layout& layout) {
    if (layout.right < 0) return false;
    const Pending p = PendingOf(fields, 0, layout);
    if (p.right.cell.empty() || p.right.labelLike || !p.right.byText.empty()) return false;
    std::vector<int> right;
    return ResolveRight(p.right, static_cast<int>(p.answers.size()), Reading::Either, right).has_value();
  }

  struct Pending {
    ReadQuestion question;
    std::vector<std::string> answers;  // one for each answer column
    RightCell right;
  };

  static Pending PendingOf(const std::vector<std::string>& fields, int line, const Layout& layout) {
    Pending p;
    p.question.line = line;
    p.question.question = Cell(fields, layout.question);
    const int columns = layout.answers.empty() ? 0 : layout.answers.rbegin()->first + 1;
    p.answers.resize(static_cast<std::size_t>(columns));
    for (const auto& [index, column] : layout.answers) p.answers[static_cast<std::size_t>(index)] = Cell(fields, column);
    p.right = ReadRightCell(Cell(fields, layout.right), p.answers);
    return p;
  }

  // Why a row is no question to read, before its right answer is looked at.
  std::optional<std::string> NotAQuestion(const CsvRowView& row) const {
    if (layout_.right < 0 && layout_.answers.empty()) {
      return text::FillNumber(UP_("only {1} column (the question, its answers and the right one were expected)",
                                  "only {1} columns (the question, its answers and the right one were expected)",
                                  layout_.width),
                              layout_.width);
    }
    if (layout_.type >= 0) {
      const std::string type = Cell(row.fields, layout_.type);
      // TRANSLATORS: {1} is the question's type as the sheet names it ("True/False").
      if (!type.empty() && !IsMultipleChoice(type)) {
        return text::Fill(U_("a \"{1}\" question, not multiple choice"), {Shortened(type, 30)});
      }
    }
    if (layout_.right < 0) return U_("no column for the right answer in the header row");
    return std::nullopt;
  }

  // A sheet whose right answers are all letters gives letters; otherwise rows that
  // can only be read one way decide for those that could be read both ways.
  Reading ReadingOfRows() const {
    bool letters = true, labelOnly = false, textOnly = false;
    Rows([&](const CsvRowView& row) {
      if (row.line < firstData_ || row.unclosedQuoteLine > 0 || NotAQuestion(row)) return true;
      const Pending p = PendingOf(row.fields, row.line, layout_);
      if (p.right.cell.empty()) return true;
      letters &= p.right.letter;
      labelOnly |= p.right.label >= 0 && p.right.byText.empty();
      textOnly |= !p.right.byText.empty() && p.right.label < 0;
      return true;
    });
    if (letters) return Reading::Label;
    if (labelOnly != textOnly) return labelOnly ? Reading::Label : Reading::Text;
    return Reading::Either;
  }

  // The question a row holds, or why it holds none.
  std::optional<ReadQuestion> Question(const CsvRowView& row, std::string& why) const {
    if (auto no = NotAQuestion(row)) {
      why = *no;
      return std::nullopt;
    }
    Pending p = PendingOf(row.fields, row.line, layout_);
    ReadQuestion& q = p.question;
    std::vector<int> right;
    const std::string column = ColumnName(layout_.right);
    // TRANSLATORS: Where a right answer's cell is, after it: {1} is a column ("F").
    if (const auto bad = ResolveRight(p.right, static_cast<int>(p.answers.size()), reading_, right,
                                      text::Fill(U_(" in column {1}"), {column}))) {
      why = *bad;
      return std::nullopt;
    }
    if (right.empty()) {
      // TRANSLATORS: {1} is a column ("F").
      why = text::Fill(U_("no right answer (column {1} is empty)"), {column});
      return std::nullopt;
    }
    // Answers past the last one with text (and the right one) are not there; the
    // sheet's answer columns give two at least.
    std::size_t used = std::min<std::size_t>(2, p.answers.size());
    for (std::size_t i = 0; i < p.answers.size(); ++i) {
      if (!p.answers[i].empty()) used = std::max(used, i + 1);
    }
    for (const int r : right) used = std::max(used, static_cast<std::size_t>(r) + 1);
    p.answers.resize(used);
    for (std::size_t i = 0; i < used; ++i) {
      q.AddAnswer(std::move(p.answers[i]), std::find(right.begin(), right.end(), static_cast<int>(i)) != right.end());
    }
    return std::move(q);
  }

  // How many rows a reading without a header takes and skips.
  struct Count {
    int rows = 0, taken = 0;
    int first = 0, last = 0;
    std::string why;  // the first row's reason
  };
  Count CountRows() const {
    Count count;
    Rows([&](const CsvRowView& row) {
      if (row.line < firstData_) return true;
      if (count.rows++ == 0) count.first = row.line;
      count.last = row.line;
      std::string why;
      if (row.unclosedQuoteLine > 0) {
        // TRANSLATORS: {1} is a line's number.
        why = text::FillNumber(U_("a quote (\") on line {1} is never closed"), row.unclosedQuoteLine);
      } else if (const auto q = Question(row, why)) {
        // Taken only if it makes a question of torva's.
        const RecordOrSkip made = MakeRecord(*q);
        if (made.question) {
          ++count.taken;
        } else {
          why = made.why;
        }
      }
      if (count.why.empty()) count.why = why;
      return true;
    });
    return count;
  }

  // TRANSLATORS: {1} says why a question of a file imported is skipped.
  void Skip(int line, const std::string& message) { sink_.Report({line, text::Fill(U_("{1}: skipped"), {message})}); }

  Headings headings_;
  ReadSink& sink_;
  std::string_view text_;
  char separator_ = ',';
  int firstLine_ = 1;
  Layout layout_;
  int firstData_ = 0;  // rows before this line are no questions (a header, the lines above it)
  bool knownHeader_ = false;
  bool headerLike_ = false;
  Reading reading_ = Reading::Either;
};

}  // namespace

void ReadCsv(std::string_view text, ReadSink& sink, const HeaderWords& words) { CsvReader(words, sink).Read(text); }

ReadResult ReadCsv(std::string_view text, const HeaderWords& words) {
  return Collected([&](ReadSink& sink) { ReadCsv(text, sink, words); });
}

bool StartsWithCsvHeader(std::string_view text) {
  const std::optional<CsvRow> first = FirstRowWithText(text);
  return first && HeaderLayout(first->fields, Headings(HeaderWords{})).has_value();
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
