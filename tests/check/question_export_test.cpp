// Questions written in each format, byte for byte; those a format cannot hold so that
// they read back the same; and the round trip: random questions of code page 437 text
// written in each format and imported again are the same questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "check/exchange/question_export.h"
#include "check/exchange/question_import.h"
#include "tests/check/import_cases.h"
#include "text/cp437.h"

namespace check::exchange {
namespace {

using files::QuestionRecord;

// The second record holds every character GIFT escapes, an answer starting with "%" and one
// starting with "'=", two empty answers and a lower-case letter, so the three exports below show
// how each format handles them.
const std::vector<QuestionRecord> kTwo = {
    {"What is 7 x 8?", {"54", "56", "58", "64"}, "B"},
    // The letter in lower case, as the quiz takes it.
    {"Café: a=b # c:d ~e \\ f {g}", {"%5 off", "'=x", "", ""}, "a"},
};

TEST(QuestionExport, Aiken) {
  // Aiken leaves out empty answers, so the second question has only A and B, and writes the letter
  // in upper case.
  EXPECT_EQ(ExportText(kTwo, Format::Aiken, "MATH"),
            "What is 7 x 8?\nA) 54\nB) 56\nC) 58\nD) 64\nANSWER: B\n\n"
            "Café: a=b # c:d ~e \\ f {g}\nA) %5 off\nB) '=x\nANSWER: A\n");
}

TEST(QuestionExport, Gift) {
  // Titles are the name given and the question's number from 1; the "%5 off" answer is written
  // after "= " with a blank, so its "%" is not read as the start of a weight like "%50%", and
  // empty answers are left out.
  EXPECT_EQ(ExportText(kTwo, Format::Gift, "MATH"),
            "::MATH 1::What is 7 x 8? {\n\t~54\n\t=56\n\t~58\n\t~64\n}\n\n"
            "::MATH 2::Café\\: a\\=b \\# c\\:d \\~e \\\\ f \\{g\\} {\n\t= %5 off\n\t~'\\=x\n}\n");
}

TEST(QuestionExport, Csv) {
  // CSV starts with a UTF-8 byte-order mark and a header row, ends each row with CR LF, keeps
  // empty answers as empty fields, and doubles an answer's leading apostrophe, "'=x" becoming
  // "''=x".
  EXPECT_EQ(ExportText(kTwo, Format::Csv, "MATH"),
            "\xEF\xBB\xBFQuestion,Answer A,Answer B,Answer C,Answer D,Correct\r\n"
            "What is 7 x 8?,54,56,58,64,B\r\n"
            "Café: a=b # c:d ~e \\ f {g},%5 off,''=x,,,A\r\n");
}

struct NotExportable {
  const char* name;
  QuestionRecord record;
  Format format;
  std::string why;  // empty: it can be written
};
void PrintTo(const NotExportable& c, std::ostream* os) { *os << c.name; }
class QuestionNotExportable : public ::testing::TestWithParam<NotExportable> {};

TEST_P(QuestionNotExportable, Reason) {
  EXPECT_EQ(WhyNotExportable(GetParam().record, GetParam().format), GetParam().why);
}

// The letter is not trimmed, so "B " fails; only Aiken refuses a question starting "Answer:",
// matched without regard to case.
INSTANTIATE_TEST_SUITE_P(
    Check, QuestionNotExportable,
    ::testing::Values(
        NotExportable{"LetterE", {"Q", {"a", "b", "c", "d"}, "E"}, Format::Gift, "answer letter \"E\" is not A, B, C or D"},
        NotExportable{"LetterWithABlank", {"Q", {"a", "b", "c", "d"}, "B "}, Format::Csv,
                      "answer letter \"B \" is not A, B, C or D"},
        NotExportable{"LetterLineEmpty", {"Q", {"a", "b", "c", "d"}, ""}, Format::Aiken, "answer letter line is empty"},
        NotExportable{"QuestionOfBlanks", {"   ", {"a", "b", "c", "d"}, "A"}, Format::Csv, "no question text"},
        NotExportable{"AnswerLineAsQuestionInAiken", {"Answer: 42?", {"a", "b", "c", "d"}, "A"}, Format::Aiken,
                      "its question starts with \"ANSWER:\", which Aiken takes for the answer line (GIFT and CSV can "
                      "hold it)"},
        NotExportable{"AnswerLineAsQuestionInGift", {"Answer: 42?", {"a", "b", "c", "d"}, "A"}, Format::Gift, ""}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- the round trip ----

// A text of printable code page 437 characters, often with the characters the formats
// treat specially and what a platform takes for HTML, without blanks at either end.
std::string RandomText(std::mt19937& rng, std::size_t most) {
  static const std::string kSpecial = " ,;\"'=+-@~#{}:\\%[]()./<>&ABCD";
  static const char* const kMarkup[] = {"<b>", "</i>", "&amp;", "&#233;", "<!-- x -->", "<br/>", "~=", "List<T>"};
  std::uniform_int_distribution<std::size_t> length(0, most);
  // pick chooses among three sources: 0, one time in 30, a markup piece; 1 to 9 a special
  // character; 10 to 29 a character from the byte range.
  std::uniform_int_distribution<int> pick(0, 29), byte(0, 222), special(0, static_cast<int>(kSpecial.size()) - 1),
      markup(0, static_cast<int>(std::size(kMarkup)) - 1);
  std::string s;
  for (std::size_t n = length(rng); s.size() < n;) {
    const int p = pick(rng);
    if (p == 0) {
      s += kMarkup[markup(rng)];
      // A markup piece may run past n and is cut to it, leaving part of a tag such as "<!-- "; as
      // the text before it was shorter than n, the cut falls inside the ASCII piece.
      if (s.size() > n) s.resize(n);
    } else if (p < 10) {
      s += kSpecial[static_cast<std::size_t>(special(rng))];
    } else {
      const int b = byte(rng);  // 32..126, and the characters of code page 437's 128..255
      // b from 0 to 94 gives 32 to 126; from 95 to 222 it skips 127 and gives 128 to 255, so 95
      // becomes 128, which Cp437ToUtf8 turns into a multi-byte UTF-8 character; the loop counts
      // bytes, so such a character can carry the text a few bytes past n.
      const char c = static_cast<char>(b < 95 ? b + 32 : b + 33);
      s += b < 95 ? std::string(1, c) : text::Cp437ToUtf8(std::string_view(&c, 1));
    }
  }
  // Blanks at both ends go; an all-blank text becomes empty, which an answer may be but a question
  // may not.
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::vector<QuestionRecord> RandomRecords(unsigned seed, int count, Format format) {
  std::mt19937 rng(seed);
  // About one answer in five is empty, and one text in four may run to 255 bytes instead of 60 for
  // a question or 20 for an answer.
  std::uniform_int_distribution<int> letter(0, 3), empty(0, 4), shortText(0, 3);
  std::vector<QuestionRecord> records;
  while (static_cast<int>(records.size()) < count) {
    QuestionRecord r;
    r.question = RandomText(rng, shortText(rng) == 0 ? 255 : 60);
    for (std::string& a : r.answers) a = empty(rng) == 0 ? "" : RandomText(rng, shortText(rng) == 0 ? 255 : 20);
    r.correctLetter = std::string(1, static_cast<char>('A' + letter(rng)));
    if (!WhyNotExportable(r, format).empty()) continue;  // an empty question, or "ANSWER:" in Aiken
    records.push_back(std::move(r));
  }
  return records;
}

class RoundTrip : public ::testing::TestWithParam<Format> {};

TEST_P(RoundTrip, RandomQuestionsComeBackTheSame) {
  const Format format = GetParam();
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const std::vector<QuestionRecord> records = RandomRecords(seed, 50, format);
    std::string letters;
    for (const QuestionRecord& r : records) letters += r.correctLetter;
    // These asserts make sure each seed draws the first and the last letter at least once, so
    // neither end of the range goes untested.
    ASSERT_NE(letters.find_first_of('A'), std::string::npos);
    ASSERT_NE(letters.find_first_of('D'), std::string::npos);

    // The Gift test shows the name going into each title, so in GIFT the titles then hold a
    // non-ASCII letter.
    const std::string text = ExportText(records, format, "TüR");
    // Each text is imported once with its format named and once with the format told from the
    // content; both must give the format written, no report lines and the same records in order.
    for (const std::optional<Format> told : {std::optional<Format>(format), std::optional<Format>()}) {
      const ImportPlan plan = PlanImport(text, told);
      ASSERT_EQ(plan.unreadable, "") << "seed " << seed;
      EXPECT_EQ(plan.format, format) << "seed " << seed;
      EXPECT_EQ(ReportsOf(plan), std::vector<std::string>{}) << "seed " << seed;
      std::vector<QuestionRecord> back;
      for (const ImportedQuestion& q : plan.questions) back.push_back(q.record);
      ASSERT_EQ(back.size(), records.size()) << "seed " << seed;
      for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(back[i], records[i]) << "seed " << seed << ", question " << i + 1 << " of:\n" << text;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Check, RoundTrip, ::testing::Values(Format::Aiken, Format::Gift, Format::Csv),
                         [](const auto& p) { return FormatName(p.param); });

// The formats told apart from their content, and a text in none of them.
TEST(ImportFormat, ToldFromTheContent) {
  EXPECT_EQ(PlanImport("Q?\nA) a\nB) b\nANSWER: A\n", std::nullopt).format, Format::Aiken);
  EXPECT_EQ(PlanImport("Q? {=a ~b}\n", std::nullopt).format, Format::Gift);
  EXPECT_EQ(PlanImport("Q?,a,b,A\nR?,c,d,B\n", std::nullopt).format, Format::Csv);
  // A quoted field holding a line break still counts as CSV.
  EXPECT_EQ(PlanImport("\"Q\nover two lines\",a,b,A\nR?,c,d,B\n", std::nullopt).format, Format::Csv);
  EXPECT_EQ(PlanImport("Just some notes.\nNothing more.\n", std::nullopt).unreadable,
            "is in none of the formats torva reads, as far as can be told (Aiken, GIFT, CSV); name one with --format "
            "aiken, gift or csv");
  // A UTF-16 byte-order mark followed by bytes that do not read as UTF-16 is refused as
  // unreadable.
  EXPECT_EQ(PlanImport("\xFF\xFEQ\0", std::nullopt).unreadable, "starts as UTF-16 text but is not UTF-16 throughout");
}

}  // namespace
}  // namespace check::exchange
