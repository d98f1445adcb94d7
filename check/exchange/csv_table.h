// A CSV text cut into rows and fields, the way spreadsheets write it: fields separated
// by "," ";" or a tab; a field in double quotes may hold the separator, line ends and
// doubled quotes (""), and text after its closing quote is kept with it. Rows end at
// LF, CR LF or a CR alone outside quotes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace check::exchange {

struct CsvRow {
  int line = 0;  // the line the row starts on, counted as a text editor counts lines
  std::vector<std::string> fields;
};

struct CsvTable {
  std::vector<CsvRow> rows;
  // A quote that is never closed runs to the end of the text: the line it was opened
  // on, or 0.
  int unclosedQuoteLine = 0;
};

// firstLine: the number of the text's first line.
CsvTable SplitCsv(std::string_view text, char separator, int firstLine = 1);

// A row as ForEachCsvRow hands it on: its first fields (kCsvFieldsKept of them), and
// how far its text goes.
inline constexpr std::size_t kCsvFieldsKept = 64;
struct CsvRowView {
  int line = 0;
  std::vector<std::string> fields;  // the first kCsvFieldsKept fields (buffers reused from row to row)
  std::size_t fieldCount = 0;       // all its fields
  std::size_t width = 0;            // the fields up to the last one with text
  int unclosedQuoteLine = 0;        // a quote opened on that line runs to the end of the text, or 0
};

// Goes through the rows one by one, keeping only the row at hand, so that a sheet of
// any length costs the memory of its longest row. fn(const CsvRowView&) returns false
// to stop.
void ForEachCsvRow(std::string_view text, char separator, int firstLine,
                   const std::function<bool(const CsvRowView&)>& fn);

// The first row that holds text, by the separator GuessCsvLayout finds.
std::optional<CsvRow> FirstRowWithText(std::string_view text);

// Whether a row holds no text at all (a spreadsheet writes empty rows as ",,,,").
bool IsEmptyRow(const CsvRow& row);

struct CsvLayout {
  char separator = ',';
  std::size_t skip = 0;  // bytes of a first line "sep=;" that names the separator
  int firstLine = 1;     // the number of the line after them
  // Rows with text that have the most common number of fields, and that number.
  int rowsAlike = 0;
  int fields = 0;
  int rows = 0;  // rows with text
};

// The separator of a text: the one a first line "sep=X" names (as some spreadsheets
// write it), else the one of ",", ";" and tab that cuts the most rows into the same
// number of fields (three at least).
CsvLayout GuessCsvLayout(std::string_view text);

// Whether every row with text has the same number of fields by one of the separators
// (as GuessCsvLayout tells them), three at least, in two rows or more (or six in one):
// a text that is a table. Stops at the first row that is not, so a text of another
// kind costs little.
bool UniformCsv(std::string_view text, char& separator);

}  // namespace check::exchange
