// UTF-8 text into code page 437, for files written in another editor. A character
// with a code page 437 form of its own becomes that byte; any other is written the
// way the C library's conversion writes it (iconv to CP437 with transliteration,
// under the C.UTF-8 locale whatever the user's own): ’ as ', œ as oe, – as -, € as
// EUR, a character it has no form for at all as ?. Each such replacement is kept with
// where it was, so that it can be listed.
//
// Control codes never come out of a conversion (a CR or a Ctrl-Z would change the
// text's lines): a character whose only form is one counts as having none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace check {

struct Replacement {
  std::size_t offset = 0;  // of the character in the UTF-8 text
  std::string from;        // the character, UTF-8
  std::string to;          // what was written instead, code page 437 (may be empty)
  bool noForm = false;     // nothing like it exists: written as "?"

  friend bool operator==(const Replacement&, const Replacement&) = default;
};

struct Cp437Conversion {
  std::string text;                  // code page 437
  int converted = 0;                 // multi-byte characters, the replaced ones included
  std::vector<Replacement> replaced;  // in text order
  bool byteOrderMark = false;        // one started the text and was dropped
};

// A byte that is not part of valid UTF-8 stays as it is.
Cp437Conversion ConvertToCp437(std::string_view utf8);

// What a replacement is called in a message: "’" became "'".
std::string DescribeReplacement(const Replacement& r);

}  // namespace check
