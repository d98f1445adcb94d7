// Input that must not hold torva: Ctrl-C ends it whatever came before -- a key with Alt
// that looks like the start of a terminal's reply, a paste of a megabyte, a paste whose
// end never comes.
#include <csignal>
#include <string>

#include "tests/support/headless_fixture.h"
#include "tests/support/pty_terminal.h"

namespace testing_support {
namespace {

bool MenuShown(const PtyTerminal& t) { return t.Text(35, 2, 11) == " TORVA 2.2 "; }

class Floods : public testing::Test {
 protected:
  void SetUp() override {
    dir.PutDemo();
    ASSERT_TRUE(t.WaitFor([&] { return MenuShown(t); }));
    ASSERT_TRUE(t.Settle());
  }
  void AtTheFirstQuestion() {
    t.SendKeys("<Enter>");
    ASSERT_TRUE(t.WaitForText("What is 7 x 8?"));
    ASSERT_TRUE(t.Settle());
  }
  ScratchDir dir;
  PtyTerminal t{{.program = TORVA_BIN, .cwd = dir.Path()}};
};

// Alt-], Alt-P, Alt-_, Alt-^ and Alt-X send what begins a control string; a key right
// after, in the same write, and then Ctrl-C.
class AltIntroducer : public Floods, public testing::WithParamInterface<char> {};

TEST_P(AltIntroducer, ThenAKeyThenCtrlCEndsTheProgram) {
  t.Send(std::string("\x1b") + GetParam() + "x\x03");
  EXPECT_EQ(t.WaitExit(), 130) << t.Dump();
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
  t.Send("\x1b[200~" + paste + "\x1b[201~\x03");
  EXPECT_EQ(t.WaitExit(), 130) << t.Dump();
}

TEST_F(Floods, CtrlCAfterAPasteWhoseEndNeverCame) {
  AtTheFirstQuestion();
  t.Send("\x1b[200~B");
  ASSERT_TRUE(t.Settle(milliseconds(400)));  // longer than a paste waits for its next byte
  t.Send("\x03");
  EXPECT_EQ(t.WaitExit(), 130) << t.Dump();
}

}  // namespace
}  // namespace testing_support
