// The bar menu as TORVA builds it: six topics, the edit entry with its pull-down
// of the same topics, and the quit entry. Navigation, hot letters, the pull-down,
// mouse clicks, and the menu coming back as it was left.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tests/ui/ui_test_support.h"
#include "ui/bar_menu.h"
#include "ui/topic_menu.h"

namespace {

using console::Cell;
using console::CtrlKey;
using console::KeyWord;
namespace key = console::key;
using namespace ui;

const KeyWord kEsc = key::kEsc, kEnter = key::kEnter, kUp = key::kUp, kDown = key::kDown, kLeft = key::kLeft,
              kRight = key::kRight, kHome = key::kHome, kEnd = key::kEnd;

// "Chem" and "Civics" share their hot key.
const std::array<std::string, 6> kTopics = {"Math", "Hist", "Chem", "Bio", "Civics", "Art"};

// The study program's menu, built by its own builder.
std::uint16_t BuildTorvaMenu(BarMenu& m) {
  // The six topic names fill the slots in order, followed by the edit and quit names. `Start`
  // requires `BuildTopicMenu` to return 0.
  TopicMenuTexts texts{{}, "Edit", "Quit"};
  for (std::size_t slot = 0; slot < kTopics.size(); ++slot) texts.topics[slot] = kTopics[slot];
  return BuildTopicMenu(m, texts);
}

// Every test starts with a freshly built menu. The mouse fixture replaces this `SetUp` but still
// calls `Start`.
class BarMenuTest : public ui_test::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    Start();
  }
  void Start() {
    InitKeyMaps();
    ASSERT_EQ(BuildTorvaMenu(menu), 0);
  }
  // One pass of the main loop: a run, then the menu erased.
  void Run(std::initializer_list<KeyWord> keys) {
    // Erasing after each pass leaves the menu off screen, so the next pass shows what `Process`
    // brings back by itself.
    hb->AddKeys(keys);
    menu.Process();
    menu.Erase();
  }
  static Cell At(int col, int row) { return console::CellAt(col, row); }

  BarMenu menu;
};

TEST_F(BarMenuTest, BuiltAsTheMainMenuWantsIt) {
  // The option words are compared as built; the low 16 bits of `Options` are all that is checked.
  EXPECT_EQ(menu.MenuOptions(), 0x062B);
  EXPECT_EQ(menu.Options() & 0xFFFF, 0x1013u);
  EXPECT_EQ(menu.CursorType(), 3);
  EXPECT_EQ(menu.Map(), &MenuKeyMap);
  EXPECT_EQ(menu.UnitCode(), 4);
  EXPECT_EQ(menu.SelectedKey(), -1);
  MenuItemList& root = menu.RootList();
  ASSERT_EQ(root.items.size(), 8u);
  EXPECT_EQ(root.current, root.items[0].get()) << "the first item after building";
  // Screen column is display position + 3, so Math at 2 is drawn from column 5 and Quit at 68 from
  // column 71, matching the columns checked when drawing.
  const std::vector<int> pos = {2, 12, 22, 32, 42, 52, 60, 68};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(root.items[i]->displayPos, pos[i]);
  // Item 6 is the edit item, and its pull-down repeats the six topics.
  PullDown* pd = root.items[6]->pullDown.get();
  ASSERT_NE(pd, nullptr);
  EXPECT_EQ(pd->list.items.size(), 6u);
  EXPECT_EQ(pd->list.current, pd->list.items[0].get());
  // Pull-down keys run from 8 to 13 for slots 0 to 5, the values the keyboard runs below select.
  EXPECT_EQ(pd->list.items[5]->key, 13);
  // The items' numbers, as the program tells them apart.
  for (std::size_t slot = 0; slot < 6; ++slot) {
    // `QuizTopic` turns bar keys 0..5 into slots and `EditTopic` turns pull-down keys 8..13 into
    // slots. Each answers nullopt for the other's keys and for quit.
    EXPECT_EQ(QuizTopic(root.items[slot]->key), static_cast<int>(slot));
    EXPECT_EQ(EditTopic(root.items[slot]->key), std::nullopt);
    EXPECT_EQ(EditTopic(pd->list.items[slot]->key), static_cast<int>(slot));
    EXPECT_EQ(QuizTopic(pd->list.items[slot]->key), std::nullopt);
  }
  EXPECT_EQ(root.items[6]->key, kEditItem);
  EXPECT_EQ(root.items[7]->key, kQuitItem);
  EXPECT_EQ(QuizTopic(kQuitItem), std::nullopt);
  EXPECT_EQ(EditTopic(kQuitItem), std::nullopt);
  EXPECT_EQ(pd->Options() & 0xFFFF, 0x1013u);
  EXPECT_EQ(pd->CursorType(), 3);
  EXPECT_EQ(pd->ExplodeDelay(), 15);
  EXPECT_EQ(pd->Frame().shadows.size(), 2u);
}

TEST_F(BarMenuTest, DrawsTheBarWithHighlightHotKeysFrameHeaderAndShadow) {
  menu.Draw();
  // Items at columns 5, 15, ..., 71 of row 3.
  const int cols[] = {5, 15, 25, 35, 45, 55, 63, 71};
  const char* names[] = {"Math", "Hist", "Chem", "Bio", "Civics", "Art", "Edit", "Quit"};
  for (int i = 0; i < 8; ++i) {
    const std::string n = names[i];
    EXPECT_EQ(RowBytes(3).substr(static_cast<std::size_t>(cols[i] - 1), n.size()), n);
    for (std::size_t j = 0; j < n.size(); ++j) {
      const std::uint8_t want = i == 0 ? 0x2F : j == 0 ? 0x4E : 0x4F;
      EXPECT_EQ(AttrAt(cols[i] + static_cast<int>(j), 3), want) << names[i] << " " << j;
    }
  }
  EXPECT_EQ(AttrAt(4, 3), 0x4F);
  // Frame corners sit at columns 3 and 77 on rows 2 and 4, around the single bar row 3.
  EXPECT_EQ(At(3, 2), (Cell{213, 0x4F}));
  EXPECT_EQ(At(77, 2), (Cell{184, 0x4F}));
  EXPECT_EQ(At(3, 4), (Cell{212, 0x4F}));
  EXPECT_EQ(At(77, 4), (Cell{190, 0x4F}));
  EXPECT_EQ(At(3, 3), (Cell{179, 0x4F}));
  // The header covers columns 35 to 45 of row 2.
  EXPECT_EQ(RowBytes(2).substr(34, 11), " TORVA 2.2 ");
  // The 11-cell header spans columns 35 to 45, centred on column 40 between the frame's columns 3
  // and 77. The frame's line continues at 34 and 46.
  for (int col = 35; col <= 45; ++col) EXPECT_EQ(AttrAt(col, 2), 0x4E) << col;
  EXPECT_EQ(At(34, 2).ch, 205);
  EXPECT_EQ(At(46, 2).ch, 205);
  // The cells checked right of and below the frame are where the shadow falls.
  EXPECT_EQ(AttrAt(78, 3), 0x07);
  EXPECT_EQ(AttrAt(79, 4), 0x07);
  EXPECT_EQ(AttrAt(5, 5), 0x07);
  EXPECT_EQ(AttrAt(4, 5), 0x07) << "untouched blank screen";
  EXPECT_EQ(console::GetCursorShape(), console::CursorShape::Hidden);
}

TEST_F(BarMenuTest, BarExplodesWithItsToneSweep) {
  // The clock is read before `Draw`, so each tone's time can be measured from it.
  const std::int64_t t0 = console::MonotonicMicros();
  menu.Draw();
  const auto& tones = hb->Tones();
  // There are 19 tones rising by 70 Hz, 15 ms apart, and then one at 0 Hz. For example, tone 18 is
  // 60 + 70 × 18 = 1320 Hz at t0 + 270 ms.
  ASSERT_EQ(tones.size(), 20u);
  for (int i = 0; i < 19; ++i) {
    EXPECT_EQ(tones[static_cast<std::size_t>(i)].hz, 60 + 70 * i);
    EXPECT_EQ(tones[static_cast<std::size_t>(i)].micros, t0 + 15000LL * i);
  }
  EXPECT_EQ(tones[19].hz, 0);
}

TEST_F(BarMenuTest, PullDownHangsFromTheBar) {
  menu.Draw();
  // End then Left lands on the edit item, the first Down opens its pull-down, and the second Down
  // moves to row two.
  hb->AddKeys({kEnd, kLeft, kDown, kDown});
  EXPECT_FALSE(RunUntilStarved([&] { menu.Process(); })) << "still waiting for a key";
  // Rows 5..10, columns 62..69; the second row highlighted.
  ASSERT_EQ(menu.OpenCount(), 1);
  // Row = slot + 5. Each row is a blank, the name, and padding to 8 cells from column 62, with the
  // hot letter at column 63.
  for (int slot = 0; slot < 6; ++slot) {
    const int row = 5 + slot;
    std::string want = " " + kTopics[static_cast<std::size_t>(slot)];
    want.resize(8, ' ');
    EXPECT_EQ(RowBytes(row).substr(61, 8), want);
    for (int col = 62; col <= 69; ++col) {
      const std::uint8_t attr = slot == 1 ? 0x2F : col == 63 ? 0x4E : 0x4F;
      EXPECT_EQ(AttrAt(col, row), attr) << col << "," << row;
    }
  }
  // The pull-down's top corners are drawn on the bar frame's bottom row 4, at columns 61 and 70.
  EXPECT_EQ(At(61, 4), (Cell{209, 0x4F}));
  EXPECT_EQ(At(70, 4), (Cell{209, 0x4F}));
  EXPECT_EQ(At(61, 11), (Cell{212, 0x4F}));
  EXPECT_EQ(At(70, 11), (Cell{190, 0x4F}));
  EXPECT_EQ(At(61, 7).ch, 179);
  EXPECT_EQ(AttrAt(71, 5), 0x07);
  EXPECT_EQ(AttrAt(72, 11), 0x07);
  EXPECT_EQ(AttrAt(63, 12), 0x07);
  EXPECT_EQ(AttrAt(62, 12), 0x07);
  // The bar keeps the edit item highlighted.
  EXPECT_EQ(AttrAt(63, 3), 0x2F);
  // While open, the pull-down is the innermost and current window.
  EXPECT_EQ(FramedWindow::CurrentWindow(), menu.InnermostPullDown());
}

// All keys are queued before one `Process` call. `openAfter` is the number of pull-downs still
// open when it returns.
struct RunCase {
  const char* name;
  std::vector<KeyWord> keys;
  Command command;
  int selectedKey;
  int openAfter;  // pull-downs open when the run ended
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class MenuRunTest : public BarMenuTest, public testing::WithParamInterface<RunCase> {};

// Each run must use up every queued key, so no run stops early with keys left over.
TEST_P(MenuRunTest, EndsWithTheCommandAndKey) {
  const RunCase& c = GetParam();
  menu.Draw();
  for (KeyWord k : c.keys) hb->AddKey(k);
  menu.Process();
  EXPECT_EQ(menu.LastCommand(), c.command);
  EXPECT_EQ(menu.SelectedKey(), c.selectedKey);
  EXPECT_EQ(menu.OpenCount(), c.openAfter);
  EXPECT_EQ(hb->PendingEvents(), 0u);
}


// Shared hot key traces: Right, Right makes Chem (2) current, and "c" takes the next C after it,
// Civics (4). End makes Quit (7) current, and "C" wraps round to Chem (2). In the pull-down Esc
// only closes it; a second Esc quits with the edit key 6.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuRunTest,
    testing::Values(
        RunCase{"Enter_chooses_the_first_topic", {kEnter}, cmdSelect, 0, 0},
        RunCase{"Right_then_Enter", {kRight, kEnter}, cmdSelect, 1, 0},
        RunCase{"Left_wraps_to_quit", {kLeft, kEnter}, cmdSelect, 7, 0},
        RunCase{"Right_on_the_last_wraps_to_the_first", {kEnd, kRight, kEnter}, cmdSelect, 0, 0},
        RunCase{"Home_and_End", {kEnd, kHome, kRight, kEnter}, cmdSelect, 1, 0},
        RunCase{"Down_on_a_topic_does_nothing", {kDown, kUp, kEnter}, cmdSelect, 0, 0},
        RunCase{"Down_on_edit_opens_the_pull_down", {kEnd, kLeft, kDown, kEnter}, cmdSelect, 8, 1},
        RunCase{"Up_on_the_first_row_wraps_to_the_last", {kEnd, kLeft, kDown, kUp, kEnter}, cmdSelect, 13, 1},
        RunCase{"Down_on_the_last_row_wraps", {kEnd, kLeft, kUp, kUp, kDown, kEnter}, cmdSelect, 8, 1},
        RunCase{"Enter_on_edit_opens_it", {kEnd, kLeft, kEnter, kDown, kDown, kEnter}, cmdSelect, 10, 1},
        RunCase{"Left_closes_and_moves_before_edit", {kEnd, kLeft, kDown, kLeft, kEnter}, cmdSelect, 5, 0},
        RunCase{"Right_closes_and_moves_to_quit", {kEnd, kLeft, kDown, kRight, kEnter}, cmdSelect, 7, 0},
        RunCase{"Esc_closes_only_the_pull_down", {kEnd, kLeft, kDown, kEsc, kEsc}, cmdQuit, 6, 0},
        RunCase{"Esc_on_the_bar_quits", {kRight, kEsc}, cmdQuit, 1, 0},
        RunCase{"Hot_letter_chooses_at_once", {'h'}, cmdSelect, 1, 0},
        RunCase{"Hot_letter_upper_case", {'B'}, cmdSelect, 3, 0},
        RunCase{"Shared_hot_key_first_after_current", {kRight, kRight, 'c'}, cmdSelect, 4, 0},
        RunCase{"Shared_hot_key_wraps_round", {kEnd, 'C'}, cmdSelect, 2, 0},
        RunCase{"Letter_nobody_has_does_nothing", {'z', kEnter}, cmdSelect, 0, 0},
        RunCase{"Edit_letter_opens_then_topic_letter", {'e', 'a'}, cmdSelect, 13, 1},
        RunCase{"Quit_letter", {'q'}, cmdSelect, 7, 0},
        RunCase{"CtrlQ_R_goes_to_the_first", {kEnd, CtrlKey('Q'), 'R', kEnter}, cmdSelect, 0, 0},
        RunCase{"CtrlQ_C_goes_to_the_last", {CtrlKey('Q'), 'c', kEnter}, cmdSelect, 7, 0},
        RunCase{"Ctrl_letters_move", {CtrlKey('D'), CtrlKey('D'), CtrlKey('S'), kEnter}, cmdSelect, 1, 0},
        RunCase{"Unbound_and_help_keys_change_nothing", {key::kF1, key::kTab, 127, key::kF3, kEnter}, cmdSelect, 0, 0},
        RunCase{"Home_in_the_pull_down", {kEnd, kLeft, kDown, kEnd, kHome, kDown, kEnter}, cmdSelect, 9, 1}),
    [](const testing::TestParamInfo<RunCase>& i) { return std::string(i.param.name); });

TEST_F(BarMenuTest, EraseRestoresTheScreenEvenWithThePullDownOpen) {
  // A busy screen makes any cell the menu fails to restore show up.
  ui_test::FillBusyScreen();
  const console::Screen before = console::GetScreen();
  const ui_test::ConsoleState state = ui_test::CurrentConsoleState();
  menu.Draw();
  // The pull-down's third row is key 10, chosen by Enter, after which `Run` erases the menu.
  Run({kEnd, kLeft, kDown, kDown, kDown, kEnter});
  EXPECT_EQ(menu.SelectedKey(), 10);
  EXPECT_EQ(menu.OpenCount(), 0);
  // The pull-down that was open is remembered for the next run, as the following test shows.
  EXPECT_EQ(menu.ReopenCount(), 1);
  EXPECT_FALSE(menu.OnScreen());
  EXPECT_EQ(console::GetScreen(), before);
  EXPECT_EQ(ui_test::CurrentConsoleState(), state);
  EXPECT_EQ(FramedWindow::CurrentWindow(), nullptr);

  // Erasing again changes nothing and forgets nothing (the advisory error beeps).
  hb->ClearTones();
  // A second `Erase` with the menu already off screen must not clear that memory.
  menu.Erase();
  EXPECT_EQ(console::GetScreen(), before);
  EXPECT_EQ(menu.ReopenCount(), 1);
  EXPECT_EQ(menu.ErrorCode(), 0);
  ASSERT_EQ(hb->Tones().size(), 2u);
  EXPECT_EQ(hb->Tones()[0].hz, 700);
}

TEST_F(BarMenuTest, ComesBackWithTheSamePullDownAndRow) {
  menu.Draw();
  Run({kEnd, kLeft, kDown, kDown, kDown, kEnter});
  ASSERT_EQ(menu.SelectedKey(), 10);
  // The next run opens the pull-down again with the third row highlighted: Enter
  // chooses that row straight away.
  hb->AddKey(kEnter);
  // The next `Process` opens the remembered pull-down with the third row (row 7 = slot 2 + 5)
  // highlighted across its whole width, so this Enter chooses key 10 again.
  menu.Process();
  EXPECT_EQ(menu.LastCommand(), cmdSelect);
  EXPECT_EQ(menu.SelectedKey(), 10);
  EXPECT_EQ(menu.OpenCount(), 1);
  EXPECT_EQ(AttrAt(62, 7), 0x2F);
  EXPECT_EQ(AttrAt(69, 7), 0x2F);
  EXPECT_EQ(AttrAt(63, 3), 0x2F) << "the edit item stays highlighted on the bar";
  menu.Erase();
  // A run that ended on the bar comes back on the bar.
  Run({kEsc, kEsc, kRight});
  // The second Esc ends the earlier run on the bar with edit current, and Right moves on to quit.
  // This Enter then chooses key 7 with no pull-down opened.
  Run({kEnter});
  EXPECT_EQ(menu.SelectedKey(), 7);
  EXPECT_EQ(menu.OpenCount(), 0);
}

TEST_F(BarMenuTest, DoneErasesAndFreesEverything) {
  ui_test::FillBusyScreen();
  const console::Screen before = console::GetScreen();
  menu.Draw();
  hb->AddKeys({kEnd, kLeft, kDown, kEnter});
  menu.Process();
  ASSERT_EQ(menu.OpenCount(), 1);
  // `Done` with a pull-down open must restore the busy screen and drop every item and window.
  menu.Done();
  EXPECT_EQ(console::GetScreen(), before);
  EXPECT_FALSE(menu.Initialized());
  EXPECT_TRUE(menu.RootList().items.empty());
  EXPECT_EQ(FramedWindow::CurrentWindow(), nullptr);
}

TEST_F(BarMenuTest, BuildingErrorsStayAndStopLaterBuilding) {
  BarMenu m;
  // Adding a pull-down before any item fails with 8500. `GetLastError` and `ErrorCode` both keep
  // that code, and every later step is refused.
  ASSERT_TRUE(m.Init(4, 3, 76, 3, SharedColors, 0x101B, true));
  m.AddSubMenu(62, 5, 69, 10, false, PullDownFrameChars);  // no item yet
  EXPECT_EQ(m.GetLastError(), 8500);
  EXPECT_EQ(m.ErrorCode(), 8500);
  m.AddItem("Late", 2, 1, 0);
  EXPECT_TRUE(m.RootList().items.empty());
  m.Process();
  // With the error set, `Process` returns `cmdError` without drawing anything.
  EXPECT_EQ(m.LastCommand(), cmdError);
  EXPECT_FALSE(m.OnScreen());

  BarMenu bad;
  // `InitStatus` is cleared first, so the 8100 seen comes from this refused full-width bar.
  InitStatus = 0;
  EXPECT_FALSE(bad.Init(1, 1, 80, 1, SharedColors, 0x101B, true));
  EXPECT_EQ(InitStatus, 8100);

  BarMenu offScreenPullDown;
  ASSERT_TRUE(offScreenPullDown.Init(4, 3, 76, 3, SharedColors, 0x101B, true));
  offScreenPullDown.AddItem("Edit", 60, 1, 6);
  // A pull-down spanning rows 20 to 25 is refused with the same code 8100.
  offScreenPullDown.AddSubMenu(62, 20, 69, 25, false, PullDownFrameChars);
  EXPECT_EQ(offScreenPullDown.GetLastError(), 8100);
}

TEST_F(BarMenuTest, ItemsAreCutAtTheBarsEdge) {
  BarMenu m;
  ASSERT_TRUE(m.Init(4, 3, 76, 3, SharedColors, 0x101B, true));
  m.AddItem("", 2, 1, 0);
  m.AddItem("LongerThanRoom", 68, 1, 1);
  m.EndSubMenu();
  m.Draw();
  // An item at display position 68 starts at column 71, so six cells fit before the frame at
  // column 77 and the name is cut to "Longer".
  EXPECT_EQ(RowBytes(3).substr(70, 6), "Longer");
  EXPECT_EQ(At(77, 3).ch, 179);
  EXPECT_EQ(m.RootList().items[0]->HotKey(), 0) << "an empty name has no hot key";
}

// ---- mouse ---------------------------------------------------------------------------

class BarMenuMouseTest : public BarMenuTest {
 protected:
  void SetUp() override {
    console::HeadlessBackend::Options o;
    // Installing a backend with a mouse replaces the base `SetUp`, so `Start` is called here as
    // well.
    o.mouse = true;
    InstallRecording(o);
    Start();
    // Mouse events reach the menu only with `kmMouse` enabled on its key map.
    MenuKeyMap.EnableOptions(kmMouse);
    console::SetMousePointer(4, 0x4F);
    console::ShowMouse();
  }
  // A left click at a screen cell: pressed, then released 50 ms later.
  void Click(int col, int row, std::uint8_t buttons = 1) {
    // Each event is stamped one second after both the previous event and the clock, so queued
    // events keep their order and stay well apart.
    t_ = std::max(t_, console::MonotonicMicros()) + 1000000;
    hb->AddMouse(buttons, col, row, t_);
    hb->AddMouse(0, col, row, t_ + 50000);
  }
  void Key(KeyWord k) {
    t_ = std::max(t_, console::MonotonicMicros()) + 1000000;
    hb->AddKey(k, t_);
  }
  std::int64_t t_ = 0;
};

// The first click on Hist only makes it current, so Esc quits with key 1. The second click, on
// another column of the same item, chooses it.
TEST_F(BarMenuMouseTest, FirstClickHighlightsSecondChooses) {
  menu.Draw();
  Click(16, 3);  // "Hist"
  Key(kEsc);
  menu.Process();
  EXPECT_EQ(menu.LastCommand(), cmdQuit);
  EXPECT_EQ(menu.SelectedKey(), 1);
  EXPECT_TRUE(console::MouseShown()) << "the pointer stays as it was";
  Click(18, 3);
  menu.Process();
  EXPECT_EQ(menu.LastCommand(), cmdSelect);
  EXPECT_EQ(menu.SelectedKey(), 1);
}

TEST_F(BarMenuMouseTest, ClickOnEditOpensThePullDownAtOnce) {
  menu.Draw();
  Click(64, 3);
  // Row 8 is slot 3 (row − 5), whose pull-down key is 11.
  Click(66, 8);  // fourth row: highlighted only
  Click(62, 8);  // again, anywhere on the row: chosen
  menu.Process();
  EXPECT_EQ(menu.LastCommand(), cmdSelect);
  EXPECT_EQ(menu.SelectedKey(), 11);
  EXPECT_EQ(menu.OpenCount(), 1);
}

TEST_F(BarMenuMouseTest, ClicksOnFramesGapsAndOutsideAreIgnored) {
  menu.Draw();
  Click(3, 3);    // bar frame
  Click(40, 2);   // header on the frame
  Click(10, 3);   // between two items
  Click(40, 20);  // outside the menu
  Click(79, 4);   // on the shadow
  Key(kEnter);
  menu.Process();
  EXPECT_EQ(menu.LastCommand(), cmdSelect);
  // None of these clicks moves the current item, so Enter still chooses Math (0).
  EXPECT_EQ(menu.SelectedKey(), 0);
}

TEST_F(BarMenuMouseTest, ClicksWhileThePullDownIsOpen) {
  menu.Draw();
  Click(64, 3);   // opens the pull-down
  Click(65, 11);  // its bottom frame: ignored
  Click(63, 3);   // the edit item whose pull-down is open: ignored
  Key(kDown);
  Key(kEnter);
  menu.Process();
  // The pull-down opens with row 0 current, and Down moves to row 1, key 9.
  EXPECT_EQ(menu.SelectedKey(), 9);
  EXPECT_EQ(menu.OpenCount(), 1);

  // A click on another bar item closes the pull-down and only highlights it.
  Click(46, 3);
  // Civics at display position 42 covers columns 45 to 50, so the click at 46 lands on it.
  Key(kEnter);
  menu.Process();
  EXPECT_EQ(menu.SelectedKey(), 4);
  EXPECT_EQ(menu.OpenCount(), 0);
}

TEST_F(BarMenuMouseTest, RightClickQuitsBothButtonsAskForHelp) {
  menu.Draw();
  Click(30, 15, 3);  // help: nothing visible
  Click(30, 15, 2);
  menu.Process();
  EXPECT_EQ(menu.LastCommand(), cmdQuit);
  // A click with both buttons changes nothing, and the right button then quits with Math (0) still
  // current.
  EXPECT_EQ(menu.SelectedKey(), 0);
}

}  // namespace
