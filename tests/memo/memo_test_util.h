// Helpers for the memo editor's tests: a model over an exactly sized heap buffer
// (so the sanitizers see any step past its end) that records its warnings, and a
// symbolic key script.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "memo/memo_text.h"
#include "text/glyph.h"
#include "text/width.h"

namespace memo_test {

// "\n" in test texts stands for the line break CR LF; a lone CR or LF is written
// as "\r" or "<LF>" (the latter only where needed).
inline std::string Crlf(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.substr(i, 4) == "<LF>") {
      out += '\n';
      i += 3;
    } else if (s[i] == '\n') {
      out += "\r\n";
    } else {
      out += s[i];
    }
  }
  return out;
}

// A code page 437 text as the editor holds it (a unit a byte), and back.
inline memo::Units Units(std::string_view bytes) {
  memo::Units u;
  u.reserve(bytes.size());
  for (const char b : bytes) u.push_back(static_cast<unsigned char>(b));
  return u;
}
inline std::string Bytes(memo::UnitsView units) {
  std::string out;
  for (const memo::Unit u : units) {
    if (text::IsCp437(u)) out += static_cast<char>(u);
    else text::AppendGlyph(out, u);  // never in a code page 437 text
  }
  return out;
}
// A UTF-8 text as the editor holds it (a unit a cell), and back.
inline memo::Units Glyphs(std::string_view utf8) { return text::CellsOf(utf8); }
inline std::string Utf8(memo::UnitsView units) { return text::Utf8Of(units); }

// The model with its errors recorded: it is its own view. The text is cut where the
// buffer ends, as a load would.
class TestText : public memo::MemoText, private memo::MemoView {
 public:
  TestText(std::string_view bytes, int size, int areaWidth = 78, int areaHeight = 6)
      : TestText(Units(bytes), size, areaWidth, areaHeight) {}
  TestText(memo::UnitsView units, int size, int areaWidth = 78, int areaHeight = 6) {
    if (!Attach(size, areaWidth, areaHeight)) throw std::invalid_argument("no buffer of " + std::to_string(size));
    SetView(this);
    SetText(units);
  }
  std::vector<std::uint16_t> errors;
  int statusCalls = 0;

  // Runs one command the way the editor loop does.
  void Step(memo::Command c, console::KeyWord key = 0) {
    PrepareStep();
    DoEditCommand(c, key);
  }

 private:
  void ReportMemoError(std::uint16_t code, std::string_view) override { errors.push_back(code); }
  void UpdateStatus() override { ++statusCalls; }
};

// One key of a script: a command and the key word it came from.
struct ScriptKey {
  memo::Command command;
  console::KeyWord key;
};

// Plain characters are typed (cmdChar); <Name> are the editor's keys by their
// names in its key table: <Enter> <BS> <Del> <Tab> <Ins> <Home> <End> <Left> <Right>
// <Up> <Down> <PgUp> <PgDn> <C-Left> <C-Right> <C-Home> <C-End> <C-PgUp> <C-PgDn>,
// <C-x> for a Ctrl-letter, and <C-q><C-y> style pairs. "<<" types "<". utf8: the script
// is UTF-8 and each character past ASCII is one key, as the terminal gives it (a
// character code page 437 has as its byte, any other as its glyph).
std::vector<ScriptKey> ParseScript(std::string_view script, bool utf8 = false);

// Counts CR LF pairs left to right.
int CountPairs(std::string_view t);
// The text with CR LF pairs and then blanks removed: what no command but a delete
// may change (typing adds one character).
std::string Essence(std::string_view t);

}  // namespace memo_test
