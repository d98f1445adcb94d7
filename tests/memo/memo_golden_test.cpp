// The editor's commands as golden triplets: a start text, a key script, the text
// and cursor afterwards. Every triplet runs three times: in TORVA's 15000-unit
// buffer, in a buffer exactly as large as the script needs (the sanitizers see any
// unit used past it), and in one unit less, where the growth must be refused with
// "Edit buffer is full". The first table is code page 437 text (a unit a byte); the
// second is text in other scripts, given and expected in UTF-8 (a unit a cell: a wide
// character two, a letter with its marks one).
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
  // Units a command needs for a moment beyond what it leaves behind (padding that
  // the join then frees).
  int transient = 0;
  bool utf8 = false;  // start, keys and text are UTF-8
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

memo::Units StartUnits(const Golden& g) { return g.utf8 ? Glyphs(Crlf(g.start)) : Units(Crlf(g.start)); }

Outcome RunScript(const Golden& g, int bufferSize) {
  TestText m(StartUnits(g), bufferSize);
  Outcome o;
  o.peak = m.EffectiveTextLength() + 2;
  for (const ScriptKey& k : ParseScript(g.keys, g.utf8)) {
    m.Step(k.command, k.key);
    o.peak = std::max(o.peak, m.EffectiveTextLength() + 2);
    EXPECT_EQ(m.Invariant(), "") << g.name << " after command " << k.command;
  }
  m.PrepareStep();
  o.line = m.CursorLine();
  o.col = m.CursorColumn();
  m.StoreLine();
  o.text = g.utf8 ? Utf8(m.StoredText()) : Bytes(m.StoredText());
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
  const int startNeed = static_cast<int>(StartUnits(g).size()) + 3;
  if (wide.peak + g.transient > startNeed) {
    const Outcome short1 = RunScript(g, wide.peak + g.transient - 1);
    EXPECT_NE(std::find(short1.errors.begin(), short1.errors.end(), memo::kErrBufferFull), short1.errors.end())
        << "one byte less should refuse the growth";
  }
}

std::string Japanese(int n) {
  static const std::string kana[] = {"\u3042", "\u3044", "\u3046", "\u3048", "\u304A"};  // あいうえお
  std::string s;
  for (int i = 0; i < n; ++i) s += kana[i % 5];
  return s;
}
// The same kana with a line break after the first `first` of them.
std::string Japanese(int n, int first) {
  const std::string s = Japanese(n);
  return s.substr(0, 3 * first) + "\n" + s.substr(3 * first);
}

const std::vector<Golden>& Utf8Cases() {
  static const std::vector<Golden> cases = [] {
    std::vector<Golden> c = {
        // Typing.
        {"TypingCyrillic", "", "Привет мир", "Привет мир", 1, 11},
        {"TypingJapaneseTakesTwoCellsEach", "", "日本語", "日本語", 1, 7},
        {"TypingIntoCyrillic", "мир", "<Right>x", "мxир", 1, 3},
        {"MarkJoinsTheLetterBefore", "", "e\u0301a", "\u00E9a", 1, 3},
        {"MarkWithoutComposedFormIsOneCharacter", "", "q\u0301<Left><Del>z", "z", 1, 2},
        {"MarkAfterWideCharacter", "", "日\u3099x", "日\u3099x", 1, 4},
        {"OverwriteNarrowWithWide", "abc", "<Ins>日", "日bc", 1, 3},
        {"OverwriteWideWithNarrow", "日本", "<Ins>x", "x本", 1, 2},
        {"OverwriteWideWithWide", "日本", "<Ins><Right>語", "日語", 1, 5},
        {"RawByteKeptAndDeletedWhole", "a\xFF\xFE" "b", "<Right><Del>", "a\xFE" "b", 1, 2},
        // Moving over wide characters.
        {"RightStepsOverAPair", "日本語", "<Right><Right>", "日本語", 1, 5},
        {"LeftStepsOverAPair", "日本語", "<End><Left>", "日本語", 1, 5},
        {"DownSnapsToTheCharacter", "abc\n日本語", "<End><Down>", "abc\n日本語", 2, 3},
        {"UpSnapsToTheCharacter", "日本語\nabcde", "<Down><End><Up>", "日本語\nabcde", 1, 5},
        {"WordRightOverCyrillic", "Привет, мир", "<C-Right>", "Привет, мир", 1, 9},
        {"EndOfWideLine", "日本語", "<End>", "日本語", 1, 7},
        // Deleting whole characters.
        {"BackspaceTakesTheWholePair", "日本語", "<End><BS>", "日本", 1, 5},
        {"DeleteTakesTheWholePair", "日本語", "<Right><Del>", "日語", 1, 3},
        {"BackspaceTakesLetterWithItsMark", "e\u0301\u0323x", "<Right><BS>", "x", 1, 1},
        {"EnterBetweenPairs", "日本語", "<Right><Enter>", "日\n本語", 2, 1},
        {"DeleteWordInCyrillic", "слово два", "<C-t>", "два", 1, 1},
        // Wrap and reformat.
        {"WrapBeforeAWideCharacter", std::string(76, 'a'), "<End>日本", std::string(76, 'a') + "\n日本", 2, 5},
        {"JapaneseWrapsBetweenCharacters", "", Japanese(39), Japanese(39, 38), 2, 3},
        {"CyrillicWrapsAtTheBlank", "", std::string(73, 'x') + " слово", std::string(73, 'x') + "\nслово", 2, 6},
        {"ReformatJoinsJapaneseWithoutBlank", "日本語\n日本語", "<C-b>", "日本語日本語", 1, 13},
        {"ReformatJoinsCyrillicWithBlank", "один\nдва", "<C-b>", "один два", 1, 9},
        {"ReformatAllWrapsJapanese", Japanese(50), "<C-k><C-g>", Japanese(50, 38), 2, 25},
        // The 255-cell line.
        {"WideCharacterTakesTheLastTwoCells", Japanese(126), "<C-o><C-w><End>日x", Japanese(126) + "日", 1, 255},
        {"NoWideCharacterAcrossColumn255", Japanese(126) + "a", "<C-o><C-w><End>日", Japanese(126) + "a", 1, 254},
        {"LongWideLineBrokenBetweenCharacters", Japanese(150), "", Japanese(150, 126), 1, 1},
    };
    for (Golden& g : c) g.utf8 = true;
    return c;
  }();
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Memo, GoldenTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Golden>& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(AnyScript, GoldenTest, ::testing::ValuesIn(Utf8Cases()),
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
