// The editor's commands as golden triplets: a start text, a key script, the text
// and cursor afterwards. Every triplet runs three times: in TORVA's 15000-byte
// buffer, in a buffer exactly as large as the script needs (the sanitizers see any
// byte used past it), and in one byte less, where the growth must be refused with
// "Edit buffer is full".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/memo/memo_test_util.h"

namespace {

using namespace memo_test;

struct Golden {
  const char* name;
  std::string start;
  std::string keys;
  std::string text;  // expected, after the line is stored
  int line;
  int col;
  // Bytes a command needs for a moment beyond what it leaves behind (padding that
  // the join then frees).
  int transient = 0;
};

std::string Lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) s += "\n";
    s += "l" + std::string(i < 10 ? "0" : "") + std::to_string(i);
  }
  return s;
}

std::string Rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const std::vector<Golden>& Cases() {
  static const std::vector<Golden> cases = {
      // Typing and word wrap.
      {"Wrap78CharsCutsAtMargin", "", std::string(78, 'x'), std::string(77, 'x') + "\n" + "x", 2, 2},
      {"WordCrossingMarginMovesWhole", "", std::string(72, 'a') + " bbbbbb", std::string(72, 'a') + "\nbbbbbb", 2, 7},
      {"WrapKeepsIndent", "  " + std::string(70, 'a'), "<End> bbbbbbbb", "  " + std::string(70, 'a') + "\n  bbbbbbbb", 2, 11},
      {"BlankBeyondEndOnlyMoves", "abc", "<End><Right><Right> ", "abc", 1, 7},
      {"BlankBeyondEndOnlyMovesOverwrite", "abc", "<Ins><End><Right><Right> ", "abc", 1, 7},
      {"CharAtColumn10PadsWithBlanks", "abc", Rep("<Right>", 9) + "x", "abc      x", 1, 11},
      {"OverwriteReplaces", "abc", "<Ins>xy", "xyc", 1, 3},
      {"NothingTypedAtColumn255", "", Rep("<Right>", 300) + "x", "", 1, 255},
      // New lines.
      {"EnterInIndentedLine", "    abc def", Rep("<Right>", 8) + "<Enter>", "    abc\n    def", 2, 5},
      {"EnterAtEndOfIndentedLine", "  abc", "<End><Enter>x", "  abc\n  x", 2, 4},
      {"EnterOverwriteLastLineAddsNothing", "abc", "<Ins><End><Enter>", "abc", 1, 1},
      {"EnterOverwriteMovesDown", "abc\ndef", "<Ins><Right><Enter>", "abc\ndef", 2, 1},
      {"CtrlNSplitsCursorStays", "abcdef", "<Right><Right><C-n>", "ab\ncdef", 1, 3},
      // Deleting.
      {"BackspaceInLine", "abc", "<End><BS>", "ab", 1, 3},
      {"BackspaceAtColumn1Joins", "abc\ndef", "<Down><BS>", "abcdef", 1, 4},
      {"DelAtEndDoesNothing", "abc\ndef", "<End><Del>", "abc\ndef", 1, 4},
      {"CtrlTAtEndJoins", "abc\ndef", "<End><C-t>", "abcdef", 1, 4},
      {"CtrlTBeyondEndPads", "abc\ndef", "<End><Right><Right><C-t>", "abc  def", 1, 6, 2},
      {"CtrlTDeletesWordAndBlanks", "foo bar", "<C-t>", "bar", 1, 1},
      {"CtrlTDeletesDelimiterRun", "foo,,bar", "<Right><Right><Right><C-t>", "foobar", 1, 4},
      {"CtrlYOnOnlyLineEmptiesIt", "abc", "<C-y>", "", 1, 1},
      {"CtrlYRemovesLine", "abc\ndef\nghi", "<Down><C-y>", "abc\nghi", 2, 1},
      {"CtrlQYDeletesToEnd", "abcdef", "<Right><Right><C-q><C-y>", "ab", 1, 3},
      {"RestoreLine", "abc", "xy<C-q><C-l>", "abc", 1, 1},
      // Lone CR and LF brought together are a line break.
      {"LoneCrLfMeetByDelete", "a\rX<LF>b", "<Right><Right><Del>", "a\nb", 1, 3},
      {"LoneCrLfMeetByJoin", "a\r\n<LF>b", "<Down><BS>", "a\nb", 1, 3},
      // Tab.
      {"TabInsertsToNextStop", "abcdef", "<Right><Tab>", "a       bcdef", 1, 9},
      {"TabBeyondEndMovesOnly", "ab", "<End><Tab>", "ab", 1, 9},
      {"TabOverwriteMovesOnly", "abcdef", "<Ins><Tab>", "abcdef", 1, 9},
      // Movement.
      {"WordRight", "foo, bar baz", "<C-Right>", "foo, bar baz", 1, 6},
      {"WordRightTwice", "foo, bar baz", "<C-Right><C-Right>", "foo, bar baz", 1, 10},
      {"WordLeftFromEnd", "foo, bar baz", "<End><C-Left>", "foo, bar baz", 1, 10},
      {"WordLeftToPreviousLine", "abc\ndef", "<Down><C-Left>", "abc\ndef", 1, 4},
      {"DownKeepsColumn", "abcdef\nxy", "<End><Down>", "abcdef\nxy", 2, 7},
      {"PageDown", Lines(20), "<PgDn>", Lines(20), 6, 1},
      {"PageDownUp", Lines(20), "<PgDn><PgUp>", Lines(20), 1, 1},
      {"TextEnd", Lines(20), "<C-PgDn>", Lines(20), 20, 4},
      {"TextEndStart", Lines(20), "<C-PgDn><C-PgUp>", Lines(20), 1, 1},
      {"ScrollDownTakesCursor", Lines(20), "<C-z>", Lines(20), 2, 1},
      {"WindowBottom", Lines(20), "<C-End>", Lines(20), 6, 1},
      // Reformat.
      {"CtrlBOnEmptyLineMovesDown", "\nabc", "<C-b>", "\nabc", 2, 1},
      {"CtrlBJoinsShortLines", "aa\nbb\ncc\n\ndd", "<C-b>", "aa bb cc\n\ndd", 2, 1},
      {"CtrlBJoinsIndentedLine", "aa\n   bb\ncc", "<C-b>", "aa bb cc", 1, 9},
      {"ReformatAllWrapsOneLongLine", Rep("word ", 20), "<C-k><C-g>",
       Rep("word ", 14) + "word\n" + Rep("word ", 4) + "word", 2, 25},
  };
  return cases;
}

struct Outcome {
  std::string text;
  int line = 0, col = 0;
  std::vector<std::uint16_t> errors;
  int peak = 0;  // the most buffer the script needed
};

Outcome RunScript(const Golden& g, int bufferSize) {
  const std::string start = Crlf(g.start);
  TestText m(start, bufferSize);
  Outcome o;
  o.peak = m.EffectiveTextLength() + 2;
  for (const ScriptKey& k : ParseScript(g.keys)) {
    m.Step(k.command, k.key);
    o.peak = std::max(o.peak, m.EffectiveTextLength() + 2);
    EXPECT_EQ(m.Invariant(), "") << g.name << " after command " << k.command;
  }
  m.PrepareStep();
  o.line = m.CursorLine();
  o.col = m.CursorColumn();
  m.StoreLine();
  o.text = Bytes(m.StoredText());
  o.errors = m.errors;
  return o;
}

class GoldenTest : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenTest, InFullBuffer) {
  const Golden& g = GetParam();
  const Outcome o = RunScript(g, 15000);
  EXPECT_EQ(o.text, Crlf(g.text));
  EXPECT_EQ(o.line, g.line);
  EXPECT_EQ(o.col, g.col);
  EXPECT_TRUE(o.errors.empty());
}

TEST_P(GoldenTest, InExactlySizedBuffer) {
  const Golden& g = GetParam();
  const Outcome wide = RunScript(g, 15000);
  const Outcome tight = RunScript(g, wide.peak + g.transient);
  EXPECT_EQ(tight.text, wide.text);
  EXPECT_EQ(tight.line, wide.line);
  EXPECT_EQ(tight.col, wide.col);
  EXPECT_TRUE(tight.errors.empty());
  const int startNeed = static_cast<int>(Crlf(g.start).size()) + 3;
  if (wide.peak + g.transient > startNeed) {
    const Outcome short1 = RunScript(g, wide.peak + g.transient - 1);
    EXPECT_NE(std::find(short1.errors.begin(), short1.errors.end(), memo::kErrBufferFull), short1.errors.end())
        << "one byte less should refuse the growth";
  }
}

INSTANTIATE_TEST_SUITE_P(Memo, GoldenTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Golden>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// Reformatting many short lines fills lines up to the margin: no line passes it,
// no line could take the next line's first word, and only blanks and line breaks
// change.
TEST(MemoReformat, ShortLinesFillToTheMargin) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += (i ? "\r\n" : "") + std::string("w") + std::to_string(i) + " x";
  memo_test::TestText m(text, 15000);
  m.DoEditCommand(memo::cmdReformatAll, 0);
  EXPECT_EQ(m.Invariant(), "");
  m.StoreLine();
  const std::string after = memo_test::Bytes(m.StoredText());
  EXPECT_EQ(memo_test::Essence(after), memo_test::Essence(text));
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t p; (p = after.find("\r\n", start)) != std::string::npos; start = p + 2) {
    lines.push_back(after.substr(start, p - start));
  }
  lines.push_back(after.substr(start));
  ASSERT_GT(lines.size(), 1u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 77u) << i;
    if (i + 1 < lines.size()) {
      const std::size_t word = lines[i + 1].find(' ');
      EXPECT_GT(lines[i].size() + 1 + word, 77u) << "line " << i << " could take the next word";
    }
  }
  EXPECT_EQ(m.CursorLine(), m.LineCount());
  EXPECT_TRUE(m.errors.empty());
}

}  // namespace
