// Plain standard input and output: for a teletype program whose input is piped in, or
// whose terminal cannot be driven (TERM=dumb). Input comes a line at a time; teletype
// output is written as text in the locale's character set (charset.h), and input is read
// in it.
//
// A line is read in bounded memory, however long it is: line input keeps only its
// first kMaxLineInput characters, so only the bytes of those are kept.
//
// When standard input is a terminal, the terminal itself echoes what is typed, so the
// console's copy of a typed line is not written again; Ctrl-C (SIGINT) and Ctrl-D on an
// empty line end the program as a Ctrl-C key does (console::Interrupt) while the
// program has asked for that.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/charset.h"

namespace console {

std::unique_ptr<Backend> MakeStreamBackend();

// Collects one line of input as line input will use it: the line end (LF, with
// a CR before it) is not part of the line; of the rest the first maxChars code points
// are kept, in UTF-8 (C1 controls and bytes that are no character in the input's set are
// dropped). Line input then keeps the characters of its first 126 cells.

class BoundedLine {
 public:
  // The bytes are text in charset (nothing: UTF-8); the line is kept in UTF-8.
  explicit BoundedLine(std::size_t maxChars, const Charset* charset = nullptr)
      : max_(maxChars), charset_(charset && !charset->ReadsUtf8() ? charset : nullptr) {}
  // Takes bytes up to and including the first LF; returns how many it took. The line
  // is complete when that LF was among them.
  std::size_t Take(std::string_view bytes);
  bool Complete() const { return complete_; }
  bool Empty() const { return !sawByte_; }
  // The kept bytes; at the end of the input the line is what came so far.
  std::string Finish();

 private:
  void Feed(unsigned char b);
  void Decode(bool atEnd);
  void Keep(char32_t c, std::size_t length);

  std::size_t max_;
  const Charset* charset_;
  std::size_t chars_ = 0;
  std::string kept_;
  std::string pending_;  // an unfinished character (at most a few bytes)
  bool heldCr_ = false;  // a CR that is the line end if an LF follows
  bool complete_ = false, sawByte_ = false;
};

}  // namespace console
