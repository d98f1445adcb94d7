// Table cases for the readers of other quiz formats: a small file, the questions it
// becomes and the lines of the report, each as a person reads them.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "check/exchange/question_import.h"

namespace check::exchange {

struct ImportCase {
  const char* name;
  std::string file;
  // "LINE: question | A | B | C | D | letter", texts shown in UTF-8.
  std::vector<std::string> questions;
  // "LINE: message".
  std::vector<std::string> reports;
  HeaderWords words = {};
  int skipped = -1;  // the questions skipped, when a line stands for more than one
};
inline void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }
inline void PrintTo(Format f, std::ostream* os) { *os << FormatName(f); }

std::vector<std::string> QuestionsOf(const ImportPlan& plan);
std::vector<std::string> ReportsOf(const ImportPlan& plan);

// Runs a case in a format (or the one the text shows) and checks both lists, and
// that the skipped count is the number of skip lines.
void ExpectImport(const ImportCase& c, std::optional<Format> format);

}  // namespace check::exchange
