// What can be put right in a hand-written file without guessing what was meant: line
// ends that are all LF or all CR alone, an answer letter typed in lower case, and a
// code page 437 file into which UTF-8 text was pasted (it becomes UTF-8, every
// character kept: its UTF-8 characters as they are, the rest decoded from code page
// 437). A UTF-8 file stays UTF-8 (its byte-order mark, if any, kept). Everything else
// is left for the writer (the checker lists it).
//
// Asked for by name, for one file: reading it in an encoding named (say, code page 437
// for a DOS file that happens to be valid UTF-8), written as UTF-8; and turning a
// file into code page 437, the characters it lacks transliterated (see
// cp437_conversion.h), each listed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check/cp437_conversion.h"

namespace check {

// How a file's encoding is fixed.
struct FixEncoding {
  std::string readAs;    // read the file in this encoding (iconv's name), not as found
  bool toCp437 = false;  // write it in code page 437, transliterating what it lacks
};

struct FixPlan {
  std::string bytes;           // the file as it should be
  // Why the file cannot be read in the encoding named (nothing is changed); else empty.
  std::string unreadable;
  std::string readAs;          // the encoding it was read in, when named and changing it
  int decoded = 0;             // code page 437 characters of a mixed file written in UTF-8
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

  bool Changes() const {
    return !readAs.empty() || decoded > 0 || characters > 0 || byteOrderMark || lineEnds > 0 || letters > 0;
  }
  // "turned 2 line ends into CR LF, ..." (empty without changes)
  std::string Describe() const;
};

// Only the readable text changes; a Ctrl-Z and whatever follows it stay as they are.
FixPlan PlanFix(std::string_view bytes, bool topicFile, const FixEncoding& encoding = {});

}  // namespace check
