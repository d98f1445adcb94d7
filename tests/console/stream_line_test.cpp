// A piped line read in bounded memory gives line input exactly what the whole line
// would have given: the characters of its first 126 cells, in any script.
#include <gtest/gtest.h>

#include <random>
#include <ostream>
#include <string>

#include "console/console.h"
#include "console/stream_backend.h"
#include "text/utf8.h"
#include "text/width.h"

namespace {

constexpr std::size_t kMax = console::kMaxLineInput;

// What line input takes from a whole line: the bytes up to the LF, one CR before it
// dropped, its characters (bytes that are no UTF-8 and C1 controls dropped), cut to the
// whole characters of the most cells it keeps.
std::string Reference(std::string line) {
  line = line.substr(0, line.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::string text;
  for (std::string_view rest = line; !rest.empty();) {
    const text::Utf8Step step = text::DecodeUtf8(rest);
    if (step.kind == text::Utf8Step::Kind::Char && !(step.c >= 0x80 && step.c < 0xA0)) {
      text += rest.substr(0, step.length);
      rest.remove_prefix(step.length);
    } else {
      rest.remove_prefix(1);
    }
  }
  return std::string(text::TakeColumns(text, kMax));
}

// Feeds the input in pieces of the given sizes (cycled) until the line is complete
// or the input is used up; returns the line as line input converts it.
std::string ReadInPieces(const std::string& input, const std::vector<std::size_t>& pieces, std::size_t* taken,
                         std::size_t* kept) {
  console::BoundedLine line(4 * kMax);
  std::size_t pos = 0, i = 0;
  while (pos < input.size() && !line.Complete()) {
    const std::size_t n = std::min(pieces[i++ % pieces.size()], input.size() - pos);
    pos += line.Take(std::string_view(input).substr(pos, n));
  }
  if (taken) *taken = pos;
  const std::string bytes = line.Finish();
  if (kept) *kept = bytes.size();
  return std::string(text::TakeColumns(bytes, kMax));
}

struct LineCase {
  const char* name;
  std::string input;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class BoundedLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(BoundedLines, SameAsTheWholeLineWhateverThePieces) {
  const std::string& input = GetParam().input;
  for (std::size_t piece : {1u, 2u, 3u, 7u, 4096u}) {
    std::size_t taken = 0;
    EXPECT_EQ(ReadInPieces(input, {piece}, &taken, nullptr), Reference(input)) << "pieces of " << piece;
    // Nothing after the line end is taken: it belongs to the next line.
    const std::size_t lf = input.find('\n');
    EXPECT_EQ(taken, lf == std::string::npos ? input.size() : lf + 1) << "pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(
    StreamBackend, BoundedLines,
    ::testing::Values(LineCase{"CrLf", "math\r\nnext\n"},
                      LineCase{"TwoCrsKeepOne", "ab\r\r\nnext"},
                      LineCase{"CrInside", "a\rb\n"},
                      LineCase{"EndsWithoutLineEnd", "last answer\r"},
                      LineCase{"Nuls", std::string("a\0b\0", 4) + "\n"},
                      LineCase{"LongAscii", std::string(100000, 'y') + "\nnext"},
                      LineCase{"Utf8AcrossTheLimit", std::string(125, 'x') + "\xC3\xA9\xC3\xA9\n"},
                      LineCase{"CharactersCp437Lacks", std::string(300, 'a') + "\xE2\x82\xAC\n"},
                      LineCase{"LackingCharactersFirst", [] {
                                 std::string s;
                                 for (int i = 0; i < 200; ++i) s += "\xE2\x82\xAC";
                                 return s + "ok\n";
                               }()},
                      LineCase{"BrokenSequences", "\xC3(\xE2\x82\xF0\x9F\x98\xC3\xA9\x80\xFF\n"},
                      LineCase{"SequenceCutByCr", "\xE2\x82\r\n"},
                      LineCase{"SequenceCutAtTheEnd", "ok\xE2\x82"}),
    [](const auto& p) { return std::string(p.param.name); });

// Random lines of UTF-8 pieces, broken pieces, CRs and NULs, in random pieces.
TEST(BoundedLinesRandom, SameAsTheWholeLineAndSmall) {
  std::mt19937 rng(12);
  const std::vector<std::string> alphabet = {"a", "Z", " ", "\r", std::string(1, '\0'), "\xC3\xA9", "\xE2\x82\xAC",
                                             "\xF0\x9F\x98\x80", "\xC3", "\x82", "\xE2\x82", "\xFF", "\x1A", "\x7F"};
  for (int round = 0; round < 2000; ++round) {
    std::string input;
    const int length = std::uniform_int_distribution<int>(0, round % 10 == 0 ? 2000 : 150)(rng);
    for (int i = 0; i < length; ++i) input += alphabet[rng() % alphabet.size()];
    if (rng() % 4 != 0) input += "\nrest";
    std::vector<std::size_t> pieces;
    for (int i = 0; i < 5; ++i) pieces.push_back(1 + rng() % 9);
    std::size_t kept = 0;
    ASSERT_EQ(ReadInPieces(input, pieces, nullptr, &kept), Reference(input)) << "round " << round;
    ASSERT_LE(kept, 4 * 4 * kMax);
  }
}

}  // namespace
