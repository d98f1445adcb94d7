// The command side of a window: reading commands, the error hook and the
// advisory / pending classification, and a command window under another window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/ui_test_support.h"
#include "ui/command_window.h"

namespace {

using console::Cell;
namespace key = console::key;
using namespace ui;

class CommandWindowTest : public ui_test::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    InitKeyMaps();
  }
  std::vector<int> Heard() const {
    std::vector<int> v;
    for (const auto& t : hb->Tones()) v.push_back(t.hz);
    return v;
  }
};

struct HookLog {
  static inline std::vector<std::uint16_t> codes;
  static inline std::string message;
  static inline std::uint8_t unit = 0;
  static void Hook(std::uint8_t unitCode, std::uint16_t& errorCode, std::string_view msg) {
    codes.push_back(errorCode);
    message.assign(msg);
    unit = unitCode;
  }
  static void Clearing(std::uint8_t, std::uint16_t& errorCode, std::string_view) { errorCode = 0; }
};

TEST_F(CommandWindowTest, ReportErrorKeepsOnlyPendingCodes) {
  struct Case {
    std::uint16_t code;
    bool hookCalled;
    std::uint16_t pending;
  } cases[] = {
      {0, false, 0},         {10000, false, 0},     {20000, false, 0},     {8, true, 8},
      {8108, true, 8108},    {9999, true, 9999},    {10001, true, 0},      {18101, true, 0},
      {18104, true, 0},      {27110, true, 0},      {40000, false, 0},     {40001, true, 40001},
      {65535, true, 65535},
  };
  for (const Case& c : cases) {
    CommandWindow w;
    ASSERT_TRUE(w.Init(10, 5, 30, 8, SharedColors, 0x0003, &MenuKeyMap, 9));
    w.SetErrorHook(HookLog::Hook);
    HookLog::codes.clear();
    w.ReportError(c.code, "Something");
    EXPECT_EQ(HookLog::codes.size(), c.hookCalled ? 1u : 0u) << c.code;
    EXPECT_EQ(w.ErrorCode(), c.pending) << c.code;
    EXPECT_EQ(w.GetLastError(), c.code) << "the status word keeps the code";
    if (c.hookCalled) {
      EXPECT_EQ(HookLog::message, "Something");
      EXPECT_EQ(HookLog::unit, 9);
    }
  }
}

TEST_F(CommandWindowTest, HookMayClearAPendingCode) {
  CommandWindow w;
  ASSERT_TRUE(w.Init(10, 5, 30, 8, SharedColors, 0x0003, &MenuKeyMap, 4));
  w.SetErrorHook(HookLog::Clearing);
  w.ReportError(8, "Insufficient memory");
  EXPECT_EQ(w.ErrorCode(), 0);
}

TEST_F(CommandWindowTest, DefaultHookBeeps700HzFor100Ms) {
  CommandWindow w;
  ASSERT_TRUE(w.Init(10, 5, 30, 8, SharedColors, 0x0003, &MenuKeyMap, 4));
  w.ReportError(18101, {});
  ASSERT_EQ(hb->Tones().size(), 2u);
  EXPECT_EQ(hb->Tones()[0].hz, 700);
  EXPECT_EQ(hb->Tones()[1].hz, 0);
  EXPECT_EQ(hb->Tones()[1].micros - hb->Tones()[0].micros, 100000);
  // A code alone: "Insufficient memory" for 8.
  w.SetErrorHook(HookLog::Hook);
  w.ReportErrorCode(20008);
  EXPECT_EQ(HookLog::message, "Insufficient memory");
  w.ReportErrorCode(8100);
  EXPECT_EQ(HookLog::message, "");
  EXPECT_EQ(w.TakeError(), 8100);
  EXPECT_EQ(w.ErrorCode(), 0);
}

TEST_F(CommandWindowTest, WindowWithoutMapBeepsAndStaysInError) {
  CommandWindow w;
  ASSERT_TRUE(w.Init(10, 5, 30, 8, SharedColors, 0x0003, nullptr, 4));
  w.SetLastCommand(cmdHome);
  w.GetNextCommand();
  EXPECT_EQ(w.LastCommand(), cmdHome) << "unchanged";
  EXPECT_EQ(Heard(), (std::vector<int>{700, 0}));
  EXPECT_EQ(w.ErrorCode(), kErrNoKeyMap);
  hb->AddKey('x');
  w.Process();
  EXPECT_EQ(w.LastCommand(), cmdError);
  EXPECT_EQ(hb->PendingEvents(), 1u) << "no key read while an error is pending";
  w.TakeError();
  w.RequestHelp(0);
  EXPECT_EQ(w.ErrorCode(), kErrNoKeyMap);
}

TEST_F(CommandWindowTest, ProcessReadsACommandAndClearsOldTrouble) {
  CommandWindow w;
  ASSERT_TRUE(w.Init(10, 5, 30, 8, SharedColors, 0x0003, &MemoKeyMap, 7));
  w.SetStatus(18101);
  hb->AddKeys({console::CtrlKey('Q'), 'r'});
  w.Process();
  EXPECT_EQ(w.LastCommand(), 22);
  EXPECT_EQ(w.LastKey(), 'r');
  EXPECT_EQ(w.GetLastError(), 0);
}

TEST_F(CommandWindowTest, HelpGoesToTheMapsHelpRoutine) {
  static std::uint16_t asked = 0;
  CommandWindow w;
  ASSERT_TRUE(w.Init(10, 5, 30, 8, SharedColors, 0x0003, &MenuKeyMap, 4));
  w.RequestHelp(3);  // no routine: nothing happens
  EXPECT_TRUE(hb->Tones().empty());
  MenuKeyMap.SetHelpRoutine([](std::uint8_t, CommandWindow&, std::uint16_t index) { asked = index; });
  w.RequestHelp(42);
  EXPECT_EQ(asked, 42);
}

// The memo editor's window (framed, cleared, contents kept) with the save
// question drawn over it and erased again.
TEST_F(CommandWindowTest, PromptOverEditorRestoresItExactly) {
  ui_test::FillBusyScreen();
  CommandWindow editor;
  ASSERT_TRUE(editor.Init(2, 4, 79, 9, SharedColors, DefaultWindowOptions | woFramed, &MemoKeyMap, 7));
  EXPECT_EQ(editor.Options(), 0x0507u);
  editor.Draw();
  editor.WriteAt("first line of text", 1, 1, 0x4F);
  editor.WriteAt("second", 2, 1, 0x4F);
  editor.SetCursorCell(20, 6);
  editor.SetCursorType(1);
  const console::Screen withEditor = console::GetScreen();
  const ui_test::ConsoleState inEditor = ui_test::CurrentConsoleState();
  EXPECT_EQ(inEditor.window, (console::Rect{2, 4, 79, 9}));

  FramedWindow prompt;
  ASSERT_TRUE(prompt.Init(30, 5, 51, 7, SharedColors, 0x33));
  prompt.SetExplodeDelay(20);
  prompt.SetAltFrameChars(SingleLineFrameChars);
  prompt.Draw();
  console::Write("Did you want to save\r\nany new changes? [Y/N] ");
  EXPECT_FALSE(editor.IsCurrent());

  // The editor is on screen but not current: it can be neither drawn nor erased.
  hb->ClearTones();
  const console::Screen withPrompt = console::GetScreen();
  editor.Draw();
  editor.Erase();
  EXPECT_EQ(console::GetScreen(), withPrompt);
  EXPECT_EQ(Heard(), (std::vector<int>{700, 0, 700, 0}));
  EXPECT_EQ(editor.GetLastError(), kErrNotCurrent);
  EXPECT_EQ(editor.ErrorCode(), 0) << "advisory";
  EXPECT_TRUE(editor.OnScreen());

  prompt.Erase();
  EXPECT_EQ(console::GetScreen(), withEditor);
  EXPECT_EQ(FramedWindow::CurrentWindow(), &editor);
  EXPECT_EQ(ui_test::CurrentConsoleState(), inEditor);
  EXPECT_EQ(console::GetCursorShape(), console::CursorShape::Large);
}

TEST_F(CommandWindowTest, KeptContentsComeBackWhenDrawnAgain) {
  CommandWindow editor;
  ASSERT_TRUE(editor.Init(2, 4, 79, 9, SharedColors, 0x050F, &MemoKeyMap, 7));
  editor.Draw();
  editor.WriteAt("kept", 3, 5, 0x1C);
  editor.Erase();
  EXPECT_EQ(RowBytes(6).substr(5, 4), "    ");
  editor.Draw();
  EXPECT_EQ(RowBytes(6).substr(5, 4), "kept");
  EXPECT_EQ(AttrAt(6, 6), 0x1C);
  EXPECT_EQ(AttrAt(5, 6), 0x4F);

  // A window on screen and current is only drawn again (no second save).
  editor.WriteAt("more", 1, 1, 0x4F);
  editor.Draw();
  editor.Erase();
  EXPECT_EQ(RowBytes(4), std::string(80, ' ')) << "the blank screen under it is back";
}

TEST_F(CommandWindowTest, ErasingACommandWindowTwiceBeepsButChangesNothing) {
  CommandWindow w;
  ASSERT_TRUE(w.Init(10, 5, 30, 8, SharedColors, 0x101B, &MenuKeyMap, 4));
  w.SetExplodeDelay(5);
  w.Draw();
  w.Erase();
  const console::Screen after = console::GetScreen();
  hb->ClearTones();
  w.Erase();
  EXPECT_EQ(console::GetScreen(), after);
  EXPECT_EQ(Heard(), (std::vector<int>{700, 0}));
  EXPECT_EQ(w.GetLastError(), kErrNotOnScreen);
  EXPECT_EQ(w.ErrorCode(), 0);
}

}  // namespace
