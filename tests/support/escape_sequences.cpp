/*
 * Finds CSI control sequences in a program's output with one shared scan. A sequence counts only
 * when the bytes after ESC [ are digits and semicolons and the byte after them is the wanted final
 * byte. HasCsiSequence asks whether any sequence matched, and SgrParameters splits each matched
 * 'm' sequence at its semicolons.
 */
#include "tests/support/escape_sequences.h"

#include <cctype>
#include <functional>

namespace testing_support {
namespace {

// Calls found with the parameter text of every CSI sequence with that final byte.
void ForEachCsi(const std::string& bytes, char final, const std::function<void(const std::string&)>& found) {
  // Each search starts one byte past the last ESC [, so a sequence cut short by another ESC [ is
  // still found.
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';')) ++end;
    if (end < bytes.size() && bytes[end] == final) found(bytes.substr(at + 2, end - at - 2));
  }
}

}  // namespace

bool HasCsiSequence(const std::string& bytes, char final) {
  bool any = false;
  ForEachCsi(bytes, final, [&](const std::string&) { any = true; });
  return any;
}

std::vector<std::string> SgrParameters(const std::string& bytes) {
  std::vector<std::string> params;
  ForEachCsi(bytes, 'm', [&](const std::string& p) {
    // Splitting "1;;31" gives "1", "" and "31", and an empty parameter text gives one "".
    for (std::size_t from = 0;;) {
      const std::size_t semi = p.find(';', from);
      params.push_back(p.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
      if (semi == std::string::npos) break;
      from = semi + 1;
    }
  });
  return params;
}

}  // namespace testing_support
