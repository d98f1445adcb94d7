// ui_demo: the menu bar of the study program with sample topic names, to try the
// menu, the pull-down, the mouse and the save-question window in a real terminal.
// Choosing a topic shows its number; a pull-down entry opens the question window;
// the quit entry ends the demo.
#include <string>

#include "app/program.h"
#include "console/console.h"
#include "ui/ui.h"

namespace {

int RunDemo() {
  ui::InitKeyMaps();
  console::SetCursorShape(console::CursorShape::Hidden);
  console::SetTextAttr(0x1F);
  console::ClearScreen();
  console::WriteCentered(22, "Arrows, Enter, Esc, hot letters or the mouse", 0x1E);

  ui::BarMenu menu;
  if (ui::BuildTopicMenu(menu, {{"Math", "Hist", "Chem", "Bio", "Civics", "Art"}, "Edit", "Quit"}) != 0) return 1;

  if (console::MousePresent()) {
    console::SetMousePointer(4, ui::SharedColors.Pair(ui::kPairMousePointer).Attr());
    console::ShowMouse();
    ui::MenuKeyMap.EnableOptions(ui::kmMouse);
  }
  menu.Draw();
  for (;;) {
    menu.Process();
    menu.Erase();
    if (menu.LastCommand() != ui::cmdSelect) continue;
    const int key = menu.SelectedKey();
    if (key == ui::kQuitItem) break;
    std::string line = "Chosen: key " + std::to_string(key);
    line.resize(30, ' ');
    console::WriteDirect(20, 26, line, 0x1F);
    if (ui::EditTopic(key)) {
      ui::FramedWindow prompt;
      if (!prompt.Init(30, 5, 51, 7, ui::SharedColors, 0x33)) return 1;
      prompt.SetExplodeDelay(20);
      prompt.SetAltFrameChars(ui::SingleLineFrameChars);
      prompt.Draw();
      console::Write("Did you want to save");
      console::WriteLine();
      console::Write("any new changes? [Y/N] ");
      console::ReadKey();
      prompt.Done();
    }
  }
  console::HideMouse();
  menu.Done();
  console::SetTextAttr(0x07);
  console::ClearScreen();
  console::SetCursorShape(console::CursorShape::Normal);
  return 0;
}

}  // namespace

int main() { return app::RunProgram(console::ProgramKind::FullScreen, RunDemo); }
