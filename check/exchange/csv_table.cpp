#include "check/exchange/csv_table.h"

#include <map>

#include "check/exchange/text_lines.h"

namespace check::exchange {

namespace {

// Goes through a CSV text row by row. field(text, quoted) is called with each field's
// pieces as they come (quoted pieces with line ends made LF), endField() after each
// field, endRow(line) after each row with the line it started on; unclosed(line) when
// a quote opened on that line is never closed.
template <typename Piece, typename EndField, typename EndRow, typename Unclosed>
void ScanCsv(std::string_view text, char separator, int firstLine, Piece piece, EndField endField, EndRow endRow,
             Unclosed unclosed) {
  int line = firstLine;
  std::size_t i = 0;
  const std::size_t n = text.size();
  // Takes the line end at i, if there is one, and counts it.
  const auto takeLineEnd = [&]() {
    if (i >= n || (text[i] != '\r' && text[i] != '\n')) return false;
    if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    ++i;
    ++line;
    return true;
  };
  while (i < n) {
    const int rowLine = line;
    for (;;) {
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
            if (i + 1 < n && text[i + 1] == '"') {
              piece("\"");
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          takeLineEnd();
          piece("\n");
        }
        if (!closed) unclosed(opened);
      }
      const std::size_t from = i;
      while (i < n && text[i] != separator && text[i] != '\r' && text[i] != '\n') ++i;
      piece(text.substr(from, i - from));
      endField();
      if (i < n && text[i] == separator) {
        ++i;
        if (i < n) continue;
        endField();  // a separator at the very end: one more field, empty
      }
      takeLineEnd();
      break;
    }
    endRow(rowLine);
  }
}

}  // namespace

CsvTable SplitCsv(std::string_view text, char separator, int firstLine) {
  CsvTable table;
  CsvRow row;
  std::string field;
  ScanCsv(
      text, separator, firstLine, [&](std::string_view piece) { field += piece; },
      [&] {
        row.fields.push_back(std::move(field));
        field.clear();
      },
      [&](int line) {
        row.line = line;
        table.rows.push_back(std::move(row));
        row = CsvRow{};
      },
      [&](int line) { table.unclosedQuoteLine = line; });
  return table;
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
  std::string_view named;
  if (text.size() >= 5 && AsciiUpper(text.substr(0, 4)) == "SEP=") {
    std::size_t end = 5;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    if (end == 5 && text[4] != '\r' && text[4] != '\n') {
      named = text.substr(4, 1);
      skip = end;
      if (skip < text.size() && text[skip] == '\r') ++skip;
      if (skip < text.size() && text[skip] == '\n') ++skip;
    }
  }
  const std::string candidates = named.empty() ? std::string(",;\t") : std::string(named);
  for (const char separator : candidates) {
    // Only how many fields each row has, and whether it has text, is kept.
    std::map<int, int> counts;
    int inRow = 0;
    bool hasText = false;
    ScanCsv(
        text.substr(skip), separator, 1,
        [&](std::string_view piece) { hasText = hasText || !IsBlank(piece); }, [&] { ++inRow; },
        [&](int) {
          if (hasText) ++counts[inRow];
          inRow = 0;
          hasText = false;
        },
        [](int) {});
    CsvLayout layout{separator, skip, skip > 0 ? 2 : 1, 0, 0, 0};
    for (const auto& [fields, rows] : counts) {
      layout.rows += rows;
      if (rows > layout.rowsAlike || (rows == layout.rowsAlike && fields > layout.fields)) {
        layout.rowsAlike = rows;
        layout.fields = fields;
      }
    }
    if (!named.empty()) return layout;
    if (layout.fields < 3) continue;
    if (layout.rowsAlike > best.rowsAlike || (layout.rowsAlike == best.rowsAlike && layout.fields > best.fields)) {
      best = layout;
    }
  }
  return best;
}

}  // namespace check::exchange
