#include "check/exchange/csv_table.h"

#include <map>

#include "check/exchange/text_lines.h"

namespace check::exchange {

CsvTable SplitCsv(std::string_view text, char separator, int firstLine) {
  CsvTable table;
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
    CsvRow row;
    row.line = line;
    for (;;) {
      std::string field;
      if (text[i] == '"') {
        const int opened = line;
        ++i;
        bool closed = false;
        while (i < n) {
          if (text[i] == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          if (text[i] == '\r' || text[i] == '\n') {
            takeLineEnd();
            field += '\n';
            continue;
          }
          field += text[i++];
        }
        if (!closed) table.unclosedQuoteLine = opened;
      }
      while (i < n && text[i] != separator && text[i] != '\r' && text[i] != '\n') field += text[i++];
      row.fields.push_back(std::move(field));
      if (i < n && text[i] == separator) {
        ++i;
        if (i < n) continue;
        row.fields.emplace_back();  // a separator at the very end: one more, empty
      }
      takeLineEnd();
      break;
    }
    table.rows.push_back(std::move(row));
  }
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
    const CsvTable table = SplitCsv(text.substr(skip), separator, skip > 0 ? 2 : 1);
    std::map<int, int> counts;
    for (const CsvRow& row : table.rows) {
      if (!IsEmptyRow(row)) ++counts[static_cast<int>(row.fields.size())];
    }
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
