// What can be put right in a hand-written file without guessing what was meant: line
// ends that are all LF or all CR alone, a text written in UTF-8 (see
// cp437_conversion.h for the characters code page 437 lacks), and an answer letter
// typed in lower case. Everything else is left for the writer (the checker lists it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check/cp437_conversion.h"

namespace check {

struct FixPlan {
  std::string bytes;           // the file as it should be
  int characters = 0;          // UTF-8 characters turned into code page 437
  // Those of them that code page 437 has no form for, with what was written instead.
  std::vector<Replacement> replaced;
  bool byteOrderMark = false;  // a UTF-8 byte-order mark dropped
  int lineEnds = 0;            // line ends turned into CR LF
  int letters = 0;             // answer letters turned into upper case
  // A text whose code page 437 form would read as UTF-8 again: which one was meant
  // cannot be told, so the file is left exactly as it is.
  bool readsAsUtf8 = false;
  // Line ends of more than one kind (CR LF, LF alone, CR alone): which were meant
  // cannot be told, so no line end is changed, nor an answer letter (which line is a
  // letter line depends on them). What is there, with the lines of the rarer kinds
  // ("mostly CR LF, but LF alone at line 12"), and the first of those lines.
  std::string mixedLineEnds;
  int mixedFirstLine = 0;
  bool LeftAlone() const { return readsAsUtf8; }

  bool Changes() const { return characters > 0 || byteOrderMark || lineEnds > 0 || letters > 0; }
  // "turned 3 characters from UTF-8 into code page 437, ..." (empty without changes)
  std::string Describe() const;
};

// Only the readable text changes; a Ctrl-Z and whatever follows it stay as they are.
FixPlan PlanFix(std::string_view bytes, bool topicFile);

}  // namespace check
