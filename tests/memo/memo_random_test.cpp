// Thousands of random key sequences on random texts (arbitrary bytes, long lines,
// lone CR and LF, nearly full buffers): after every command the model's invariants
// hold, and no character goes except by a delete command.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/memo/memo_test_util.h"

namespace {

using namespace memo;
using namespace memo_test;

// Draws one of four kinds: kind 0 gives 0 to 99 bytes, kind 1 gives 200 to 992 bytes, and kinds 2
// and 3 give 0 to 396 bytes, from a pick of 0 to 99 times 8 or 4.
std::string RandomText(std::mt19937& rng) {
  std::uniform_int_distribution<int> pick(0, 99);
  const int kind = pick(rng) % 4;
  const int length = kind == 0 ? pick(rng) : kind == 1 ? 200 + pick(rng) * 8 : pick(rng) * 4;
  std::string t;
  for (int i = 0; i < length; ++i) {
    const int r = pick(rng);
    // In kind 1, draws below 90 yield only letters and blanks, so lines can run far past 255 with
    // no break; draws of 90 and above fall to the last branch.
    if (kind == 1 && r < 90) {
      t += r < 15 ? ' ' : static_cast<char>('a' + r % 26);  // long lines
    } else if (r < 50) {
      t += static_cast<char>('a' + r % 26);
    } else if (r < 68) {
      t += ' ';
    } else if (r < 78) {
      t += "\r\n";
    } else if (r < 82) {
      t += '\r';
    } else if (r < 86) {
      t += '\n';
    } else if (r < 90) {
      t += static_cast<char>(r - 86);  // NUL and friends
    } else {
      // Draws 90 to 99 give bytes 218 to 227.
      t += static_cast<char>(128 + r);
    }
  }
  return t;
}

const std::vector<Command>& AllCommands() {
  // cmdChar appears eight times and some commands twice, so drawing by index weights those
  // commands more heavily.
  static const std::vector<Command> commands = {
      cmdChar, cmdChar, cmdChar, cmdChar, cmdChar, cmdChar, cmdChar, cmdChar, cmdSelect, cmdSelect,
      cmdInsertLine, cmdRestoreLine, cmdHome, cmdEnd, cmdLeft, cmdRight, cmdRight, cmdUp, cmdDown, cmdDown,
      cmdScrollUp, cmdScrollDown, cmdWordLeft, cmdWordRight, cmdPageUp, cmdPageDown, cmdWindowTop,
      cmdWindowBottom, cmdTextStart, cmdTextEnd, cmdBackspace, cmdBackspace, cmdDeleteChar, cmdDeleteToLineEnd,
      cmdDeleteLine, cmdDeleteWord, cmdDeleteWord, cmdToggleInsert, cmdTab, cmdToggleIndent, cmdToggleWrap,
      cmdReformatParagraph, cmdReformatAll, cmdHelp, cmdNone, 27, 50};
  return commands;
}

// The restore command counts as a delete because restoring a line can drop characters typed into
// it.
bool IsDelete(Command c) {
  return c == cmdBackspace || c == cmdDeleteChar || c == cmdDeleteToLineEnd || c == cmdDeleteLine ||
         c == cmdDeleteWord || c == cmdRestoreLine;
}

// The check compares byte counts, not positions, so a command that only moves text between lines
// still compares equal.
std::map<char, int> Counts(const std::string& s) {
  std::map<char, int> m;
  for (char c : s) ++m[c];
  return m;
}

// Typing changes the essence by at most one added character (insert) or one
// replaced character (overwrite).
bool TypingKeeps(const std::string& before, const std::string& after, char ch, bool overwrite) {
  // An unchanged essence passes, as when typing is refused at column 255 or in a full buffer.
  if (after == before) return true;
  const auto b = Counts(before);
  const auto a = Counts(after);
  auto plus = b;
  if (ch != ' ') ++plus[ch];  // blanks are not part of the essence
  if (a == plus) return true;
  if (!overwrite) return false;
  for (const auto& [c, n] : b) {
    auto replaced = plus;
    // The zero entry is erased because a map that holds a zero count never equals one that lacks
    // the key. For example, overwriting a in abc with x turns {a,b,c,x} into {b,c,x}.
    if (--replaced[c] == 0) replaced.erase(c);
    if (a == replaced) return true;
  }
  return false;
}

TEST(MemoRandom, InvariantsHoldAndNothingIsLost) {
  // The fixed seed makes any failing sequence and step repeat on every run.
  std::mt19937 rng(20240607);
  std::uniform_int_distribution<int> pick(0, 999);
  const auto& commands = AllCommands();
  int runs = 0;
  for (int seq = 0; seq < 2000; ++seq) {
    const std::string start = RandomText(rng);
    // Mostly TORVA's buffer; often one that is nearly full.
    const int size = pick(rng) < 500 ? 15000 : static_cast<int>(start.size()) + 3 + pick(rng) % 40;
    const int areaWidth = pick(rng) < 800 ? 78 : 8 + pick(rng) % 30;
    TestText m(start, size, areaWidth, 1 + pick(rng) % 8);
    ASSERT_EQ(m.Invariant(), "") << "after loading, sequence " << seq;
    for (int step = 0; step < 40; ++step) {
      const Command c = commands[static_cast<std::size_t>(pick(rng)) % commands.size()];
      console::KeyWord key = 0;
      if (c == cmdChar) {
        const int r = pick(rng);
        // Draws of 850 to 999 give raw keys 82 to 231.
        key = static_cast<console::KeyWord>(r < 600 ? 'a' + r % 26 : r < 850 ? ' ' : r % 256);
        if (key == 13 || key == 10 || key == 26) key = 'x';  // the key map never types these
      }
      m.PrepareStep();
      const std::string before = Essence(Bytes(m.EffectiveText()));
      // The mode is read before the command, which may itself be the insert toggle.
      const bool overwrite = !m.InsertMode();
      m.DoEditCommand(c, key);
      ASSERT_EQ(m.Invariant(), "") << "sequence " << seq << " step " << step << " command " << c;
      if (IsDelete(c)) continue;
      const std::string after = Essence(Bytes(m.EffectiveText()));
      if (c == cmdChar) {
        ASSERT_TRUE(TypingKeeps(before, after, static_cast<char>(key), overwrite))
            << "sequence " << seq << " step " << step << " typing " << key;
      } else {
        // Every command that is neither a delete nor typing must leave the essence exactly as it
        // was.
        ASSERT_EQ(after, before) << "sequence " << seq << " step " << step << " command " << c;
      }
    }
    ++runs;
  }
  EXPECT_EQ(runs, 2000);
}

}  // namespace
