// Input that must not hold torva: Ctrl-C ends it whatever came before -- a key with Alt
// that looks like the start of a terminal's reply, a paste of a megabyte, a paste whose
// end never comes.
#include <csignal>
#include <string>

#include "tests/e2e/demo_menu_fixture.h"

namespace testing_support {
namespace {

class Floods : public DemoAtTheMenu {
 protected:
  void AtTheFirstQuestion() {
    T().SendKeys("<Enter>");
    ASSERT_TRUE(T().WaitForText("What is 7 x 8?"));
    ASSERT_TRUE(T().WaitForText("Please Enter the Correct Answer:"));  // the screen's last row
  }
};

// Alt-], Alt-P, Alt-_, Alt-^ and Alt-X send what begins a control string; a key right
// after, in the same write, and then Ctrl-C.
class AltIntroducer : public Floods, public testing::WithParamInterface<char> {};

TEST_P(AltIntroducer, ThenAKeyThenCtrlCEndsTheProgram) {
  T().Send(std::string("\x1b") + GetParam() + "x\x03");
  EXPECT_EQ(T().WaitExit(), 130) << T().Dump();
}

INSTANTIATE_TEST_SUITE_P(Keys, AltIntroducer, testing::Values(']', 'P', '_', '^', 'X'), [](const auto& tc) {
  switch (tc.param) {
    case ']': return std::string("AltCloseBracket");
    case 'P': return std::string("AltP");
    case '_': return std::string("AltUnderscore");
    case '^': return std::string("AltCaret");
    default: return std::string("AltX");
  }
});

TEST_F(Floods, CtrlCRightBehindAMegabytePasteAtAQuestion) {
  AtTheFirstQuestion();
  std::string paste;
  while (paste.size() < 1'000'000) paste += "not the answer to this question\r\n";
  T().Send("\x1b[200~" + paste + "\x1b[201~\x03");
  EXPECT_EQ(T().WaitExit(), 130) << T().Dump();
}

TEST_F(Floods, CtrlCAfterAPasteWhoseEndNeverCame) {
  AtTheFirstQuestion();
  T().Send("\x1b[200~B");
  T().PauseInput(milliseconds(400));  // longer than a paste waits for its next byte
  T().Send("\x03");
  EXPECT_EQ(T().WaitExit(), 130) << T().Dump();
}

}  // namespace
}  // namespace testing_support
