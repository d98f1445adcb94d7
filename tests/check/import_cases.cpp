/*
 * Turns an import plan into the same strings the table cases hold, one per question and one per
 * report, and compares them with a case, so a failure shows as a readable difference of lines.
 */
#include "tests/check/import_cases.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace check::exchange {

std::vector<std::string> QuestionsOf(const ImportPlan& plan) {
  std::vector<std::string> out;
  for (const ImportedQuestion& q : plan.questions) {
    std::string s = std::to_string(q.line) + ":";
    // Line(1) to Line(6) are the question, four answers and the letter; the first takes a single
    // blank after the colon and the rest " | ", giving "1: Q? | a | b |  |  | A".
    for (int k = 1; k <= 6; ++k) s += std::string(k == 1 ? " " : " | ") + q.record.Line(k);
    out.push_back(s);
  }
  return out;
}

std::vector<std::string> ReportsOf(const ImportPlan& plan) {
  std::vector<std::string> out;
  for (const ReadReport& r : plan.reports) out.push_back(std::to_string(r.line) + ": " + r.message);
  return out;
}

void ExpectImport(const ImportCase& c, std::optional<Format> format) {
  const ImportPlan plan = PlanImport(c.file, format, c.words);
  ASSERT_EQ(plan.unreadable, "");
  if (format) {
    EXPECT_EQ(plan.format, *format);
  }
  EXPECT_EQ(QuestionsOf(plan), c.questions);
  EXPECT_EQ(ReportsOf(plan), c.reports);
  const auto skips = std::count_if(c.reports.begin(), c.reports.end(),
                                   [](const std::string& r) { return r.ends_with(": skipped"); });
  // A case's skipped of -1 means the count of ": skipped" lines is expected; a case sets its own
  // number only when one report line stands for several questions.
  EXPECT_EQ(plan.skipped, c.skipped >= 0 ? c.skipped : skips);
}

}  // namespace check::exchange
