// How the bytes of a file to import become text (UTF-8), whatever wrote them.
//
// Told from the bytes, in this order:
//   - UTF-16, little or big end first, by its byte-order mark (what a spreadsheet
//     saves as "Unicode text");
//   - UTF-8, a byte-order mark dropped;
//   - else a file of a legacy 8-bit encoding, read as Windows-1252: what spreadsheets
//     and editors on Western systems save (its bytes 0x80 to 0x9F hold ’ “ ” – € and
//     the like, 0xA0 is the no-break space, kept as U+00A0; ISO-8859-1 text reads
//     the same). The import says so, so that a teacher whose file was written in
//     another encoding names it. A file holding one of the five bytes Windows-1252
//     leaves undefined (0x81 0x8D 0x8F 0x90 0x9D) was written in something else: it
//     is refused rather than guessed at.
// A name given (--encoding NAME, any encoding iconv knows) is taken instead, whatever
// the bytes look like; code page 437 is only ever read when named so.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace check::exchange {

// Whether a name typed for --encoding is one the bytes can be read from.
bool EncodingKnown(std::string_view name);

struct InputText {
  std::string unreadable;  // why the bytes cannot be read as text; empty when they can
  // The text when the bytes had to be converted; else it is the bytes from `skip`
  // on (a byte-order mark skipped).
  std::optional<std::string> converted;
  std::size_t skip = 0;
  // When the encoding was guessed, what the import says about it; else empty.
  std::string note;
};

// encoding: the name given, or empty to tell it from the bytes.
InputText ReadInputText(std::string_view bytes, std::string_view encoding);

}  // namespace check::exchange
