// Topic files of arbitrary bytes (NUL, lone CR and LF, bytes above 127, lines of
// thousands of characters, no Ctrl-Z or several) load, edit and save without a
// crash, and without losing a byte before the first Ctrl-Z other than by the
// user's deletes; the line breaks the editor inserts and the blanks it trims around
// them are the only other changes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "memo/memo_file.h"
#include "tests/memo/memo_test_util.h"
#include "tests/support/headless_fixture.h"
#include "ui/colors.h"
#include "ui/framed_window.h"
#include "ui/key_map.h"

namespace {

using namespace memo;

void IgnoreError(std::uint8_t, std::uint16_t&, std::string_view) {}

std::string ArbitraryFile(std::mt19937& rng) {
  std::uniform_int_distribution<int> pick(0, 999);
  std::string f;
  const int kind = pick(rng) % 5;
  const int length = kind == 0 ? pick(rng) % 50 : kind == 1 ? 2000 + pick(rng) * 5 : pick(rng) * 2;
  for (int i = 0; i < length; ++i) {
    const int r = pick(rng);
    if (kind == 1) {
      f += r < 5 ? ' ' : static_cast<char>('A' + r % 26);  // thousands of characters in a line
    } else if (r < 5) {
      f += '\x1a';  // several Ctrl-Z: the text ends at the first
    } else if (r < 200) {
      f += static_cast<char>(r % 256);  // anything, NUL included
    } else if (r < 260) {
      f += "\r\n";
    } else if (r < 300) {
      f += '\r';
    } else if (r < 340) {
      f += '\n';
    } else if (r < 500) {
      f += ' ';
    } else {
      f += static_cast<char>('a' + r % 26);
    }
  }
  return f;
}

// The commands that neither delete nor type.
const std::vector<Command>& KeepingCommands() {
  static const std::vector<Command> c = {
      cmdSelect, cmdInsertLine, cmdHome, cmdEnd, cmdLeft, cmdRight, cmdUp, cmdDown, cmdDown, cmdDown,
      cmdScrollUp, cmdScrollDown, cmdWordLeft, cmdWordRight, cmdPageUp, cmdPageDown, cmdPageDown,
      cmdWindowTop, cmdWindowBottom, cmdTextStart, cmdTextEnd, cmdToggleInsert, cmdTab, cmdToggleIndent,
      cmdToggleWrap, cmdReformatParagraph, cmdReformatAll};
  return c;
}

class BadInputTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ui::InitMemoKeyMap();
  }
  testing_support::ScratchDir dir;
};

TEST_F(BadInputTest, ArbitraryFilesLoadEditAndSaveWithoutLoss) {
  std::mt19937 rng(8);
  std::uniform_int_distribution<int> pick(0, 999);
  const auto& keeping = KeepingCommands();
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string file = ArbitraryFile(rng);
    dir.Put("T.DAT", file);
    MemoFile ed;
    ASSERT_TRUE(ed.Init(2, 4, 79, 9, ui::SharedColors, ui::DefaultWindowOptions | ui::woFramed, 15000));
    ed.SetErrorHook(IgnoreError);
    std::int32_t size = 0;
    ed.Load("T.DAT", size);
    ASSERT_EQ(ed.ErrorCode(), 0);
    const std::string text = file.substr(0, file.find('\x1a'));
    // What the editor may change without a delete: blanks and line breaks.
    const std::string essence = memo_test::Essence(text);
    const bool deletes = round % 3 == 0;
    for (int step = 0; step < 80; ++step) {
      Command c = keeping[static_cast<std::size_t>(pick(rng)) % keeping.size()];
      console::KeyWord key = 0;
      if (deletes && pick(rng) < 300) {
        static const Command kDeletes[] = {cmdBackspace, cmdDeleteChar, cmdDeleteWord, cmdDeleteLine,
                                           cmdDeleteToLineEnd, cmdChar, cmdChar, cmdRestoreLine};
        c = kDeletes[pick(rng) % 8];
        key = static_cast<console::KeyWord>(' ' + pick(rng) % 95);
      }
      ed.Text().PrepareStep();
      ed.Text().DoEditCommand(c, key);
      ASSERT_EQ(ed.Text().Invariant(), "") << "step " << step << " command " << c;
    }
    ed.Text().StoreLine();
    ed.Save();
    ASSERT_EQ(ed.ErrorCode(), 0);
    const std::string saved = dir.Get("T.DAT");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.back(), '\x1a');
    EXPECT_EQ(saved.find('\x1a'), saved.size() - 1) << "one Ctrl-Z, at the end";
    EXPECT_EQ(dir.Get("T.BAK"), file);
    if (!deletes) {
      EXPECT_EQ(memo_test::Essence(saved.substr(0, saved.size() - 1)), essence);
    }
    ed.Done();
  }
}

}  // namespace
