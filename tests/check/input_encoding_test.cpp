// The bytes of a file to import read as the text that was written, in whatever
// encoding the teacher's program saved it: the text itself, what the report says
// about a guess, the refusals, and the questions that come of it.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "check/exchange/input_encoding.h"
#include "tests/check/import_cases.h"

namespace check::exchange {
namespace {

struct EncodingCase {
  const char* name;
  std::string bytes;
  std::string encoding;  // named with --encoding; empty: told from the bytes
  std::string text;      // as read, UTF-8 (when readable)
  std::string note;      // what the report says of a guess
  std::string unreadable = {};
  // What the import makes of it: "LINE: question | A | B | C | D | letter" and "LINE: message".
  std::vector<std::string> questions = {};
  std::vector<std::string> reports = {};
};
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class ReadAs : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(ReadAs, TheTextThatWasWritten) {
  const EncodingCase& c = GetParam();
  const ImportText text(c.bytes, std::nullopt, c.encoding);
  EXPECT_EQ(text.Unreadable(), c.unreadable);
  if (!c.unreadable.empty()) return;
  EXPECT_EQ(text.Text(), c.text);
  EXPECT_EQ(text.Note(), c.note);
  const ImportPlan plan = PlanImport(c.bytes, std::nullopt, {}, c.encoding);
  EXPECT_EQ(plan.note, c.note);
  EXPECT_EQ(QuestionsOf(plan), c.questions);
  EXPECT_EQ(ReportsOf(plan), c.reports);
}

// UTF-16, little end first, with its byte-order mark.
std::string Utf16Le(std::u16string_view text) {
  std::string s = "\xFF\xFE";
  for (char16_t c : text) {
    s += static_cast<char>(c & 0xFF);
    s += static_cast<char>(c >> 8);
  }
  return s;
}

// A bank of four-answer questions in Russian, as a teacher's platform exports it.
const std::string kRussianGift =
    "// Тест по географии\n"
    "::Q1:: Какая река самая длинная в Европе? {\n=Волга\n~Дунай\n~Днепр\n~Урал\n}\n\n"
    "::Q2:: Столица Казахстана? {\n~Алматы\n=Астана\n~Шымкент\n~Караганда\n}\n\n"
    "::Q3:: Самое глубокое озеро мира? {\n~Ладожское\n~Онежское\n~Каспийское море\n=Байкал\n}\n";

INSTANTIATE_TEST_SUITE_P(
    Check, ReadAs,
    ::testing::Values(
        // A driving-school sheet saved by a spreadsheet on a Western system:
        // ’ “ ” – in 0x80..0x9F, a no-break space 0xA0.
        EncodingCase{"Windows1252Sheet",
                     "Question,A,B,C,D,Correct\r\n"
                     "The policeman\x92s \x93Stop\x94 \x96 what now?,Stop,Go\xA0on,Wait,Turn,A\r\n",
                     "",
                     "Question,A,B,C,D,Correct\r\n"
                     "The policeman’s “Stop” – what now?,Stop,Go\u00A0on,Wait,Turn,A\r\n",
                     "not UTF-8: read as Windows-1252 (line 2 has \"’\"); name another with --encoding",
                     {},
                     {"2: The policeman’s “Stop” – what now? | Stop | Go\u00A0on | Wait | Turn | A"}},
        // Polish in ISO-8859-2, named: the letters it puts where Windows-1252 has others.
        EncodingCase{"Iso8859_2Named", "Kt\xF3ry ptak?\nA) \xBFuraw\nB) \xB3\xB1\x62\xEA\x64\xBC\nC) czapla\nANSWER: B\n",
                     "iso-8859-2", "Który ptak?\nA) żuraw\nB) łąbędź\nC) czapla\nANSWER: B\n", "", {},
                     {"1: Który ptak? | żuraw | łąbędź | czapla |  | B"}},
        EncodingCase{"Utf16LittleEndWithMark", Utf16Le(u"Où?\nA) “Genève”\nB) Zürich\nANSWER: B\n"), "",
                     "Où?\nA) “Genève”\nB) Zürich\nANSWER: B\n", "", {},
                     {"1: Où? | “Genève” | Zürich |  |  | B"}},
        // A DOS file is read as code page 437 only when named so.
        EncodingCase{"Cp437Named", "O\x97?\r\nA) Gen\x8Ave\r\nB) Z\x81rich\r\nANSWER: B\r\n", "cp437",
                     "Où?\r\nA) Genève\r\nB) Zürich\r\nANSWER: B\r\n", "", {}, {"1: Où? | Genève | Zürich |  |  | B"}},
        EncodingCase{"UndefinedIn1252Refused", "Q?\nA) Gen\x8Ave\nB) Z\x81rich\nANSWER: B\n", "", "", "",
                     "cannot tell its encoding: it is not UTF-8, and byte 0x81 on line 3 is not Windows-1252 either: "
                     "name its encoding with --encoding (for example --encoding iso-8859-2, or --encoding cp437 for a "
                     "DOS file)"},
        EncodingCase{"NotTheEncodingNamed", "Q?\nA) 1\nB) caf\xE9\nANSWER: B\n", "utf-8", "", "",
                     "cannot be read as utf-8: line 3 holds bytes that are not utf-8 text; name its encoding with "
                     "--encoding"},
        EncodingCase{"MarkedUtf8ThatIsNot", "\xEF\xBB\xBFQ?\nA) caf\xC3\xA9\nB) caf\xE9\nANSWER: B\n", "", "", "",
                     "starts as UTF-8 text (a byte-order mark) but line 3 is not UTF-8: name its encoding with "
                     "--encoding"},
        EncodingCase{"Utf8MarkDropped", "\xEF\xBB\xBFQ?\nA) 1\nB) 2\nANSWER: B\n", "", "Q?\nA) 1\nB) 2\nANSWER: B\n",
                     "", {}, {"1: Q? | 1 | 2 |  |  | B"}},
        // Read whole, and every question kept in its own letters.
        EncodingCase{"CyrillicGiftBank", kRussianGift, "", kRussianGift, "", {},
                     {"2: Какая река самая длинная в Европе? | Волга | Дунай | Днепр | Урал | A",
                      "9: Столица Казахстана? | Алматы | Астана | Шымкент | Караганда | B",
                      "16: Самое глубокое озеро мира? | Ладожское | Онежское | Каспийское море | Байкал | D"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(EncodingKnown, TakesWhatIconvKnowsAndNothingElse) {
  EXPECT_TRUE(EncodingKnown("windows-1252"));
  EXPECT_TRUE(EncodingKnown("ISO-8859-2"));
  EXPECT_TRUE(EncodingKnown("cp437"));
  EXPECT_FALSE(EncodingKnown("latin-7x"));
  // Empty would be the locale's own encoding to iconv.
  EXPECT_FALSE(EncodingKnown(""));
}

}  // namespace
}  // namespace check::exchange
