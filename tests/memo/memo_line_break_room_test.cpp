// A line break in an indented line when the buffer is nearly full: the split comes
// first and the indentation only after it, so a split refused for lack of room leaves
// the line exactly as it was, and no line grows past its maximum.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "tests/memo/memo_test_util.h"

namespace {

using namespace memo_test;

std::string Rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const std::string kQuestion = "    What is the capital of France?";
const std::string kLongIndented = "    " + std::string(250, 'x');  // 254 characters

struct RoomCase {
  const char* name;
  std::string start;
  std::string keys;
  int room;          // free bytes in the buffer beyond the start text
  std::string text;  // expected afterwards ("\n" = CR LF)
  bool full;         // "Edit buffer is full" reported
};

const RoomCase kCases[] = {
    // The reported fault: room for the four blanks but not for the line break as well
    // (the blanks went in, the split failed). Now the break is made and only the
    // indentation is refused.
    {"EnterRoomForBreakNotIndent", kQuestion, Rep("<Right>", 10) + "<Enter>", 4, "    What i\ns the capital of France?",
     true},
    {"EnterOneByteShortOfIndent", kQuestion, Rep("<Right>", 10) + "<Enter>", 5, "    What i\ns the capital of France?",
     true},
    {"EnterWithRoom", kQuestion, Rep("<Right>", 10) + "<Enter>", 6, "    What i\n    s the capital of France?", false},
    // No room for the line break itself: nothing changes.
    {"EnterNoRoomForBreak", kQuestion, Rep("<Right>", 10) + "<Enter>", 1, kQuestion, true},
    {"InsertLineNoRoomForBreak", kQuestion, Rep("<Right>", 10) + "<C-n>", 1, kQuestion, true},
    {"InsertLineRoomForBreakNotIndent", kQuestion, Rep("<Right>", 10) + "<C-n>", 4,
     "    What i\ns the capital of France?", true},
    {"InsertLineWithRoom", kQuestion, Rep("<Right>", 10) + "<C-n>", 6, "    What i\n    s the capital of France?", false},
    {"LongIndentedLineNoRoom", kLongIndented, Rep("<Right>", 10) + "<Enter>", 1, kLongIndented, true},
    {"LongIndentedLineRoomForBreakNotIndent", kLongIndented, Rep("<Right>", 10) + "<Enter>", 4,
     "    xxxxxx\n" + std::string(244, 'x'), true},
    {"LongIndentedLineSplit", kLongIndented, Rep("<Right>", 10) + "<Enter>", 6,
     "    xxxxxx\n    " + std::string(244, 'x'), false},
};

void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.name; }

class LineBreakRoomTest : public ::testing::TestWithParam<RoomCase> {};

TEST_P(LineBreakRoomTest, RefusedSplitChangesNothing) {
  const RoomCase& c = GetParam();
  const std::string start = Crlf(c.start);
  TestText m(start, static_cast<int>(start.size()) + 3 + c.room);
  for (const ScriptKey& k : ParseScript(c.keys)) {
    m.Step(k.command, k.key);
    EXPECT_EQ(m.Invariant(), "");
  }
  m.PrepareStep();
  EXPECT_EQ(Bytes(m.EffectiveText()), Crlf(c.text));
  const bool full = std::find(m.errors.begin(), m.errors.end(), memo::kErrBufferFull) != m.errors.end();
  EXPECT_EQ(full, c.full);
  if (Crlf(c.text) == start) {
    EXPECT_FALSE(m.IsModified()) << "a refused split must not mark the text changed";
    EXPECT_EQ(m.LineCount(), 1);
  }
  m.StoreLine();
  for (std::size_t from = 0, to; from <= m.StoredText().size(); from = to + 2) {
    to = m.StoredText().find(U"\r\n", from);
    if (to == std::string::npos) to = m.StoredText().size();
    EXPECT_LE(to - from, static_cast<std::size_t>(memo::kMaxLineLength));
  }
}

INSTANTIATE_TEST_SUITE_P(Memo, LineBreakRoomTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RoomCase>& i) { return std::string(i.param.name); });

}  // namespace
