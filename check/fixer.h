// What can be put right in a hand-written file without guessing what was meant: line
// ends that are all LF or all CR alone, a text written in UTF-8, and an answer letter
// typed in lower case. Everything else is left for the writer (the checker lists it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace check {

struct FixPlan {
  std::string bytes;           // the file as it should be
  int characters = 0;          // UTF-8 characters turned into code page 437
  bool byteOrderMark = false;  // a UTF-8 byte-order mark dropped
  int lineEnds = 0;            // line ends turned into CR LF
  int letters = 0;             // answer letters turned into upper case
  // UTF-8 characters that code page 437 has no printable form for (their offsets),
  // or a text whose code page 437 form would read as UTF-8 again: then the file is
  // left exactly as it is.
  std::vector<std::size_t> missing;
  bool readsAsUtf8 = false;
  // Line ends of more than one kind (CR LF, LF alone, CR alone): which were meant
  // cannot be told, so no line end is changed, nor an answer letter (which line is a
  // letter line depends on them). What is there, with the lines of the rarer kinds
  // ("mostly CR LF, but LF alone at line 12"), and the first of those lines.
  std::string mixedLineEnds;
  int mixedFirstLine = 0;
  bool LeftAlone() const { return !missing.empty() || readsAsUtf8; }

  bool Changes() const { return characters > 0 || byteOrderMark || lineEnds > 0 || letters > 0; }
  // "turned 3 characters from UTF-8 into code page 437, ..." (empty without changes)
  std::string Describe() const;
};

// Only the readable text changes; a Ctrl-Z and whatever follows it stay as they are.
FixPlan PlanFix(std::string_view bytes, bool topicFile);

}  // namespace check
