#include "shell/main_menu.h"

#include <string>

#include "console/console.h"
#include "shell/editing.h"
#include "shell/exit_screen.h"
#include "shell/quiz.h"
#include "shell/screen_frame.h"
#include "shell/startup.h"
#include "ui/ui.h"

namespace shell {

namespace {
constexpr ui::FrameChars kBarFrame{213, 212, 184, 190, 205, 205, 179, 179};
constexpr ui::FrameChars kPullDownFrame{209, 212, 209, 190, 205, 205, 179, 179};
}  // namespace

std::uint16_t BuildMainMenu(ui::BarMenu& menu) {
  console::SetCursorShape(console::CursorShape::Hidden);
  DrawScreenFrame();
  DrawTitleBox();
  if (!menu.Init(4, 3, 76, 3, ui::SharedColors, 0x101B, true)) return ui::InitStatus;
  menu.SetMenuOptions(0x002B);
  menu.ClearMenuOptions(0x08D4);
  menu.SetFrameChars(kBarFrame);
  menu.SetExplodeDelay(15);
  menu.AddShadow(0, 0);
  menu.AddHeader(" TORVA 2.2 ", 3, 0x4E, 0x07);
  const auto& names = studySettings.topicNames;
  for (int slot = 0; slot < 6; ++slot)
    menu.AddItem(names[static_cast<std::size_t>(slot)], static_cast<std::uint8_t>(2 + 10 * slot), 1, slot);
  menu.AddItem(studySettings.editWord, 60, 1, 6);
  menu.AddSubMenu(62, 5, 69, 10, false, kPullDownFrame);
  menu.SetExplodeDelay(15);
  menu.AddShadow(0, 0);
  for (int slot = 0; slot < 6; ++slot)
    menu.AddItem(names[static_cast<std::size_t>(slot)], static_cast<std::uint8_t>(1 + slot), 1, 8 + slot);
  menu.EndSubMenu();
  menu.AddItem(studySettings.quitWord, 68, 1, 7);
  menu.EndSubMenu();
  return menu.GetLastError();
}

void RunMainMenu() {
  console::ClearScreen();
  ui::BarMenu menu;
  const std::uint16_t status = BuildMainMenu(menu);
  if (status != 0) {
    console::HaltWithMessage(1, "Error initializing menu: " + std::to_string(status) + "\n");
  }
  if (console::MousePresent()) {
    const auto pointer = ui::SharedColors.Pair(30);
    console::SetMousePointer(4, pointer.Attr());
    console::ShowMouse();
    ui::MenuKeyMap.EnableOptions(ui::kmMouse);
  }
  ui::MenuKeyMap.SetKeyReader(WaitKeyWithClock);
  menu.Draw();
  exitRequested = false;
  do {
    menu.Process();
    menu.Erase();
    if (menu.LastCommand() == ui::cmdSelect) {
      const std::int32_t key = menu.SelectedKey();
      if (key >= 0 && key <= 5) {
        topicFlags[static_cast<std::size_t>(key)] = true;
        RunQuiz();
      } else if (key == 7) {
        ShowExitScreen();
      } else if (key >= 8 && key <= 13) {
        topicFlags[static_cast<std::size_t>(key - 8)] = true;
        RunEditing();
      }
    }
  } while (!exitRequested);
  // The loop has erased the menu already; erasing a window that is off the
  // screen would only report an error (and beep).
  if (menu.OnScreen()) menu.Erase();
  console::HideMouse();
  menu.Done();
}

}  // namespace shell
