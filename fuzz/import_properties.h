// What every reader of another quiz format must keep to on arbitrary bytes, for the
// import fuzzers: no crash, no hang, and
//   - every question is a record the quiz reads as it was made: lines of at most 255
//     printable characters without blanks at either end, a question, the letter A to
//     D;
//   - every report names a line the file has (or the one after its last), and the
//     reports and questions come in the order of their lines (the import prints them
//     as they come);
//   - what was imported, exported in the same format and imported again, is the same
//     records, with nothing skipped or replaced.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "check/exchange/question_export.h"
#include "check/exchange/question_import.h"
#include "text/width.h"

namespace fuzzing {

inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

inline void CheckImport(const std::uint8_t* data, std::size_t size, check::exchange::Format format) {
  using namespace check::exchange;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ImportPlan plan = PlanImport(bytes, format);
  if (!plan.unreadable.empty()) return;

  const auto lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n') +
                                      std::count(bytes.begin(), bytes.end(), '\r'));
  for (const ReadReport& r : plan.reports) Check(r.line >= 1 && r.line <= lines + 1 && !r.message.empty());
  {
    // Questions and reports as the import hands them on, one sequence.
    struct InOrder : ImportSink {
      int last = 0;
      void See(int line) {
        Check(line >= last);
        last = line;
      }
      void Question(ImportedQuestion&& q) override { See(q.line); }
      void Report(ReadReport&& r) override { See(r.line); }
    } inOrder;
    ImportQuestions(ImportText(bytes, format), {}, inOrder);
  }

  std::vector<files::QuestionRecord> records;
  for (const ImportedQuestion& q : plan.questions) {
    Check(q.line >= 1 && q.line <= lines + 1);
    const files::QuestionRecord& r = q.record;
    Check(!r.question.empty());
    Check(r.correctLetter.size() == 1 && r.correctLetter[0] >= 'A' && r.correctLetter[0] < 'A' + q.answers);
    for (int k = 1; k <= 5; ++k) {
      const std::string& t = r.Line(k);
      Check(text::Columns(t) <= files::kQuestionLineMax);  // cells: UTF-8 takes more bytes
      Check(t.empty() || (t.front() != ' ' && t.back() != ' '));
      for (char c : t) Check(static_cast<unsigned char>(c) >= 32 && c != 127);
    }
    if (WhyNotExportable(r, format).empty()) records.push_back(r);
  }

  const ImportPlan again = PlanImport(ExportText(records, format, "FUZZ"), format);
  Check(again.unreadable.empty() && again.reports.empty() && again.questions.size() == records.size());
  for (std::size_t i = 0; i < records.size(); ++i) Check(again.questions[i].record == records[i]);
}

}  // namespace fuzzing
