/*
 * Cuts CSV text into rows and fields through one scanner, ScanCsv, which reports field pieces,
 * field ends, row ends and unclosed quotes to callbacks. Each public function differs only in what
 * its callbacks keep: SplitCsv keeps the whole table, ForEachCsvRow reuses one row's buffers for a
 * caller, and FirstRowWithText stops at the first row with text. GuessCsvLayout and UniformCsv
 * keep only field counts, to pick a separator among those Candidates offers after skipping a
 * "sep=X" line.
 */
#include "check/exchange/csv_table.h"

#include <algorithm>
#include <map>

#include "check/exchange/text_lines.h"

namespace check::exchange {

namespace {

// Goes through a CSV text row by row. field(text, quoted) is called with each field's
// pieces as they come (quoted pieces with line ends made LF), endField() after each
// field, endRow(line) after each row with the line it started on (false stops the
// scan); unclosed(line) when a quote opened on that line is never closed.
template <typename Piece, typename EndField, typename EndRow, typename Unclosed>
void ScanCsv(std::string_view text, char separator, int firstLine, Piece piece, EndField endField, EndRow endRow,
             Unclosed unclosed) {
  int line = firstLine;
  std::size_t i = 0;
  const std::size_t n = text.size();
  // Takes the line end at i, if there is one, and counts it.
  const auto takeLineEnd = [&]() {
    if (i >= n || (text[i] != '\r' && text[i] != '\n')) return false;
    // A CR followed by LF is one line end, so "a\r\nb" advances line by one; a lone CR or LF also
    // ends a line.
    if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    ++i;
    ++line;
    return true;
  };
  while (i < n) {
    const int rowLine = line;
    for (;;) {
      // A quote opens a quoted part only at a field's start; text after the closing quote falls
      // through to the plain scan below into the same field, so "a"b,c gives fields ab and c.
      if (text[i] == '"') {
        const int opened = line;
        ++i;
        bool closed = false;
        while (i < n) {
          const std::size_t from = i;
          while (i < n && text[i] != '"' && text[i] != '\r' && text[i] != '\n') ++i;
          piece(text.substr(from, i - from));
          if (i >= n) break;
          if (text[i] == '"') {
            // A doubled quote inside quotes gives one literal quote, and the quoted part goes on.
            if (i + 1 < n && text[i + 1] == '"') {
              piece("\"");
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          // A line end inside quotes is counted but handed on as a single LF, whichever form it
          // had.
          takeLineEnd();
          piece("\n");
        }
        // The unclosed quote has swallowed the rest of the text into this field; the line reported
        // is where it opened.
        if (!closed) unclosed(opened);
      }
      const std::size_t from = i;
      while (i < n && text[i] != separator && text[i] != '\r' && text[i] != '\n') ++i;
      piece(text.substr(from, i - from));
      endField();
      if (i < n && text[i] == separator) {
        ++i;
        // Without the extra endField a trailing separator would lose its empty field: "a," must
        // give "a" and "".
        if (i < n) continue;
        endField();  // a separator at the very end: one more field, empty
      }
      takeLineEnd();
      break;
    }
    // rowLine is taken before the row, so a row spanning quoted line ends reports the line it
    // began on.
    if (!endRow(rowLine)) return;
  }
}

// The separators a text may use: the one a first line "sep=X" names (skip: the bytes
// of that line), else ",", ";" and tab.
std::string Candidates(std::string_view text, std::size_t& skip) {
  skip = 0;
  // The "sep=" test ignores case and needs exactly one character before a line end or the text's
  // end; "sep=;\r\n" gives skip 7 and candidates ";".
  if (text.size() >= 5 && AsciiUpper(text.substr(0, 4)) == "SEP=" && text[4] != '\r' && text[4] != '\n' &&
      (text.size() == 5 || text[5] == '\r' || text[5] == '\n')) {
    skip = 5;
    if (skip < text.size() && text[skip] == '\r') ++skip;
    if (skip < text.size() && text[skip] == '\n') ++skip;
    return std::string(1, text[4]);
  }
  return ",;\t";
}

}  // namespace

CsvTable SplitCsv(std::string_view text, char separator, int firstLine) {
  CsvTable table;
  CsvRow row;
  std::string field;
  ScanCsv(
      text, separator, firstLine, [&](std::string_view piece) { field += piece; },
      [&] {
        // The moved-from string is cleared so the next field starts empty.
        row.fields.push_back(std::move(field));
        field.clear();
      },
      [&](int line) {
        row.line = line;
        table.rows.push_back(std::move(row));
        row = CsvRow{};
        return true;
      },
      [&](int line) { table.unclosedQuoteLine = line; });
  return table;
}

void ForEachCsvRow(std::string_view text, char separator, int firstLine,
                   const std::function<bool(const CsvRowView&)>& fn) {
  CsvRowView row;
  std::size_t field = 0;
  bool hasText = false;
  // Buffers past kCsvFieldsKept are not kept: pieces of later fields are dropped, yet those fields
  // are still counted.
  const auto current = [&]() -> std::string* {
    if (field >= kCsvFieldsKept) return nullptr;
    if (field >= row.fields.size()) row.fields.emplace_back();
    return &row.fields[field];
  };
  if (std::string* f = current()) f->clear();
  ScanCsv(
      text, separator, firstLine,
      [&](std::string_view piece) {
        if (std::string* f = current()) *f += piece;
        hasText = hasText || !IsBlank(piece);
      },
      [&] {
        ++field;
        // width is one past the last field with non-blank text: "a,,b,," gives fieldCount 5 and
        // width 3.
        if (hasText) row.width = field;
        hasText = false;
        if (std::string* f = current()) f->clear();
      },
      [&](int line) {
        row.line = line;
        row.fieldCount = field;
        // Drops buffers this row did not reach, so fn never sees a previous row's fields.
        row.fields.resize(std::min(field, kCsvFieldsKept));
        const bool goOn = fn(row);
        row.width = 0;
        row.unclosedQuoteLine = 0;
        field = 0;
        if (std::string* f = current()) f->clear();
        return goOn;
      },
      [&](int line) { row.unclosedQuoteLine = line; });
}

std::optional<CsvRow> FirstRowWithText(std::string_view text) {
  std::size_t skip = 0;
  // Called only for skip; the separator comes from GuessCsvLayout.
  Candidates(text, skip);
  const CsvLayout layout = GuessCsvLayout(text);
  std::optional<CsvRow> found;
  CsvRow row;
  std::string field;
  ScanCsv(
      text.substr(skip), layout.separator, layout.firstLine, [&](std::string_view piece) { field += piece; },
      [&] {
        row.fields.push_back(std::move(field));
        field.clear();
      },
      [&](int line) {
        row.line = line;
        if (!IsEmptyRow(row)) found = std::move(row);
        row = CsvRow{};
        // Returning false once a row is found stops the scan.
        return !found;
      },
      [](int) {});
  return found;
}

bool IsEmptyRow(const CsvRow& row) {
  for (const std::string& f : row.fields) {
    if (!IsBlank(f)) return false;
  }
  return true;
}

CsvLayout GuessCsvLayout(std::string_view text) {
  CsvLayout best;
  std::size_t skip = 0;
  const std::string candidates = Candidates(text, skip);
  const bool named = candidates.size() == 1;
  for (const char separator : candidates) {
    // Only how many fields each row has, and whether it has text, is kept.
    std::map<int, int> counts;
    int inRow = 0;
    bool hasText = false;
    ScanCsv(
        text.substr(skip), separator, 1,
        [&](std::string_view piece) { hasText = hasText || !IsBlank(piece); }, [&] { ++inRow; },
        [&](int) {
          // Rows without text, such as ",,,," or a blank line, are not counted.
          if (hasText) ++counts[inRow];
          inRow = 0;
          hasText = false;
          return true;
        },
        [](int) {});
    // firstLine is 2 when a "sep=" line was skipped.
    CsvLayout layout{separator, skip, skip > 0 ? 2 : 1, 0, 0, 0};
    for (const auto& [fields, rows] : counts) {
      layout.rows += rows;
      // Ties on row count go to more fields: counts {2:5, 4:5} pick 4.
      if (rows > layout.rowsAlike || (rows == layout.rowsAlike && fields > layout.fields)) {
        layout.rowsAlike = rows;
        layout.fields = fields;
      }
    }
    // A named separator is taken as it is, without the three-field test.
    if (named) return layout;
    // If no candidate reaches three fields, best stays the default: ",", with rowsAlike and fields
    // 0.
    if (layout.fields < 3) continue;
    if (layout.rowsAlike > best.rowsAlike || (layout.rowsAlike == best.rowsAlike && layout.fields > best.fields)) {
      best = layout;
    }
  }
  return best;
}

bool UniformCsv(std::string_view text, char& separator) {
  std::size_t skip = 0;
  const std::string candidates = Candidates(text, skip);
  for (const char candidate : candidates) {
    int first = 0, rows = 0, inRow = 0;
    bool hasText = false, alike = true;
    ScanCsv(
        text.substr(skip), candidate, 1, [&](std::string_view piece) { hasText = hasText || !IsBlank(piece); },
        [&] { ++inRow; },
        [&](int) {
          if (hasText) {
            // The first row with text fixes the count; each later one must match it and have at
            // least three fields.
            if (rows++ == 0) first = inRow;
            alike = inRow >= 3 && inRow == first;
          }
          inRow = 0;
          hasText = false;
          // Returning false stops the scan at the first row that differs.
          return alike;
        },
        [](int) {});
    // One row suffices only with six fields or more; a text with no row with text never passes.
    if (alike && rows > 0 && (rows >= 2 || first >= 6)) {
      separator = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace check::exchange
