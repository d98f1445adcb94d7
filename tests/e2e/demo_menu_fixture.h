// torva on a copy of the demo topics in a real terminal, started and waiting at its menu.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/headless_fixture.h"
#include "tests/support/pty_terminal.h"

namespace testing_support {

// The main menu whole: its title and its last item (drawn last, with the title, once the
// menu's box has opened).
inline bool MenuOnScreen(const PtyTerminal& t) {
  return t.Text(35, 2, 11) == " TORVA 2.2 " && t.Text(71, 3, 4) == "QUIT";
}

class DemoAtTheMenu : public testing::Test {
 protected:
  void SetUp() override { Start({}); }
  // With env added to the terminal's; utf8: the emulator reads UTF-8.
  void Start(std::vector<std::string> env, bool utf8 = true) {
    dir.PutDemo();
    term.emplace(PtyTerminal::Options{.program = TORVA_BIN, .cwd = dir.Path(), .env = std::move(env), .utf8 = utf8});
    ASSERT_TRUE(term->WaitFor([&] { return MenuOnScreen(*term); })) << term->Dump();
  }
  PtyTerminal& T() { return *term; }

  ScratchDir dir;
  std::optional<PtyTerminal> term;
};

}  // namespace testing_support
