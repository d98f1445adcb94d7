// Text from outside the program -- a file's bytes, a file name, an argument, a value
// from the environment -- inside a message the programs write to a terminal. A control
// character there would act on the terminal instead of showing: clear the screen, set
// the window's title, write to the clipboard (OSC 52, which a later paste then runs),
// or answer as if typed. One rule at the output of every message of both programs:
// - C0 controls and DEL are shown in caret form, as cat -v shows them: ESC as ^[, BEL
//   as ^G, a tab as ^I, DEL as ^?;
// - C1 controls are shown as \x80 to \x9f, whether raw (a byte 0x80 to 0x9F outside a
//   UTF-8 character) or encoded in UTF-8 (U+0080 to U+009F).
// Everything else passes unchanged, invalid UTF-8 of other bytes included (no terminal
// takes those for controls). The line ends a message is made of stay where asked.
// A program's own output of data (the questions --export writes) is not a message.
#pragma once

#include <string>
#include <string_view>

namespace console {

// A message in UTF-8 (or bytes in no known encoding, as a file name may be).
std::string VisibleText(std::string_view text, bool keepLineEnds = false);

// A message in UTF-8 as the bytes to write to standard output or error: the rule above,
// then the locale's character set (UTF-8 as it is; in another set each character as the
// set has it, else a transliteration or a stand-in, never bytes the terminal would take
// for something else). The one gate of every message the programs print.
std::string MessageBytes(std::string_view text, bool keepLineEnds = false);
class Charset;
std::string MessageBytes(std::string_view text, bool keepLineEnds, const Charset& set);

}  // namespace console
