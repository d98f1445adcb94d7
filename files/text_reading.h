// Settings and topic files as the programs' text. A file is read in the encoding its
// first bytes show (text/codec.h: UTF-8 with or without a byte-order mark, else code page
// 437), and every line it gives is UTF-8: a code page 437 line decoded byte for byte, a
// UTF-8 line as it is. The limits of a line count cells: a code page 437 line keeps its
// first 255 (or 6) bytes as always; a UTF-8 line is read up to kLongestUtf8Line bytes and
// keeps the whole characters of its first 255 (or 6) cells.
#pragma once

#include <cstddef>
#include <string>

#include "text/codec.h"

namespace storage {
class DosFile;
}

namespace files {

// The most bytes of one line of a UTF-8 file that are looked at: 255 cells of the widest
// characters with their marks fit many times over, and a hostile line costs no more.
inline constexpr std::size_t kLongestUtf8Line = 4096;

// Finds the encoding of a file just opened for reading and passes over its byte-order
// mark, if any. Returns 0 or the DOS error number of a failed read.
int StartText(storage::DosFile& file, text::Encoding& found);

// The next line as UTF-8, at most maxCells cells of it (the rest of the line is passed
// over). Returns 0 or the DOS error number of a failed read.
int ReadTextLine(storage::DosFile& file, text::Encoding encoding, std::string& out, std::size_t maxCells);

}  // namespace files
