/*
 * Tests the setup program's keyboard input helpers against a recording console. AskYesNo keeps the
 * first character typed and drops the rest of that line, and ReadTextLine cuts a line at a given
 * maximum. UpperCase maps text by Unicode, and a line backend shows control characters dropped and
 * the end of input raising InputEnded. Fixture tests queue typed text on rb first, then run the
 * calls inside RunBody, which must return 0.
 */
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "setup/input.h"
#include "tests/setup/setup_fixture.h"

namespace {

using namespace setup_testing;
using setup::KeyboardStream;

class Input : public SetupTest {};

struct YesNoCase {
  const char* name;
  std::string typed;       // the lines typed, each ended by Enter
  // The answer keeps the character exactly as typed, so a blank or CR can be the answer and
  // nothing is upper-cased: "Yes please" gives "Y".
  std::string answer;     // its first character
  std::string nextText;    // what a following ReadTextLine gets
};

class AskYesNoCases : public Input, public ::testing::WithParamInterface<YesNoCase> {};

TEST_P(AskYesNoCases, FirstCharacterCountsAndTheRestOfTheLineIsDropped) {
  rb->AddText(GetParam().typed);
  KeyboardStream in;
  std::string answer;
  std::string next;
  ASSERT_EQ(RunBody([&] {
              answer = setup::AskYesNo(in, "Question? ");
              next = setup::ReadTextLine(in, 255);
            }),
            0);
  EXPECT_EQ(answer, GetParam().answer);
  EXPECT_EQ(next, GetParam().nextText);
}

INSTANTIATE_TEST_SUITE_P(
    Setup, AskYesNoCases,
    ::testing::Values(YesNoCase{"LowerY", "y\rnext\r", "y", "next"},
                      YesNoCase{"YesAndMore", "Yes please\rnext\r", "Y", "next"},
                      YesNoCase{"BlankThenY", " Y\rnext\r", " ", "next"},
                      YesNoCase{"No", "n\rnext\r", "n", "next"},
                      // Enter alone answers with the CR; the discarding then also takes the
                      // next line typed.
                      YesNoCase{"EnterAloneTakesTheNextLineToo", "\rignored\rnext\r", "\r", "next"}),
    [](const auto& p) { return p.param.name; });

TEST_F(Input, QuestionStaysOnItsRowWithTheEcho) {
  rb->AddText("maybe\r");
  KeyboardStream in;
  ASSERT_EQ(RunBody([&] { setup::AskYesNo(in, "Do you want to change this? [Y/N] "); }), 0);
  EXPECT_EQ(ScreenRow(1), "Do you want to change this? [Y/N] maybe");
  EXPECT_EQ(console::CursorRow(), 2);
  // The transcript holds only the prompt, but the screen shows the echoed "maybe" on row 1 and the
  // cursor moves to row 2.
  EXPECT_EQ(rb->transcript, "Do you want to change this? [Y/N] ");  // no line end of its own
}

TEST_F(Input, ReadTextLineCutsAtTheMaximumAndDropsTheRest) {
  rb->AddText("physics\r\rabcdef\r" + std::string(130, 'w') + "\r");
  KeyboardStream in;
  std::vector<std::string> got;
  ASSERT_EQ(RunBody([&] {
              got.push_back(setup::ReadTextLine(in, 6));
              got.push_back(setup::ReadTextLine(in, 6));
              got.push_back(setup::ReadTextLine(in, 6));
              got.push_back(setup::ReadTextLine(in, 255));
            }),
            0);
  // "physics" is cut to six characters as "physic", and the empty line gives "". The 130 w's come
  // back as 126 even with a maximum of 255, so a typed line never holds more than 126.
  EXPECT_EQ(got, (std::vector<std::string>{"physic", "", "abcdef", std::string(126, 'w')}));
}

// Names and menu words are upper-cased by Unicode's simple mapping, composed first;
// bytes that are no UTF-8 stay as they are.
TEST(UpperCase, AnyScriptComposedFirst) {
  const std::pair<std::string, std::string> cases[] = {
      {"math 7 {z} ~", "MATH 7 {Z} ~"},
      {"étude", "ÉTUDE"},
      {"e\u0301tude", "ÉTUDE"},
      {"физика", "ФИЗИКА"},
      {"λόγος", "ΛΌΓΟΣ"},
      {"straße", "STRAßE"},
      {"数学", "数学"},
      {"a\x82\x87", "A\x82\x87"},
  };
  for (const auto& [typed, upper] : cases) {
    std::string s = typed;
    setup::UpperCase(s);
    EXPECT_EQ(s, upper) << typed;
  }
}

TEST(PipedInput, ControlCharactersAreDroppedAndTheEndOfInputStops) {
  auto b = std::make_unique<LineBackend>();
  // lb keeps access to the backend after its ownership moves into the console.
  LineBackend* lb = b.get();
  console::Init(std::move(b));
  // The explicit length 6 keeps the embedded NUL; dropping it and the tab leaves "math".
  lb->lines = {std::string("ma\0t\th", 6), "y"};
  KeyboardStream in;
  EXPECT_EQ(setup::ReadTextLine(in, 6), "math");
  EXPECT_EQ(setup::AskYesNo(in, "? "), "y");
  EXPECT_THROW(setup::ReadTextLine(in, 6), setup::InputEnded);
  // Resetting the console stops later tests from using this backend.
  console::Init(nullptr);
}

}  // namespace
