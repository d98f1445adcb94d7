// ui_demo: the menu bar of the study program with sample topic names, to try the
// menu, the pull-down, the mouse and the save-question window in a real terminal.
// Choosing a topic shows its number; a pull-down entry opens the question window;
// the quit entry ends the demo.
#include <string>

#include "console/console.h"
#include "console/program.h"
#include "ui/ui.h"

namespace {

const char* const kTopics[6] = {"Math", "Hist", "Chem", "Bio", "Civics", "Art"};

int RunDemo() {
  ui::InitKeyMaps();
  console::SetCursorShape(console::CursorShape::Hidden);
  console::SetTextAttr(0x1F);
  console::ClearScreen();
  console::WriteCentered(22, "Arrows, Enter, Esc, hot letters or the mouse", 0x1E);

  ui::BarMenu menu;
  if (!menu.Init(4, 3, 76, 3, ui::SharedColors, 0x101B, true)) return 1;
  menu.SetMenuOptions(0x002B);
  menu.ClearMenuOptions(0x08D4);
  menu.SetFrameChars(ui::FramedWindowChars);
  menu.SetExplodeDelay(15);
  menu.AddShadow(0, 0);
  menu.AddHeader(" TORVA 2.2 ", 3, 0x4E, 0x07);
  for (int slot = 0; slot < 6; ++slot) menu.AddItem(kTopics[slot], static_cast<std::uint8_t>(2 + 10 * slot), 1, slot);
  menu.AddItem("Edit", 60, 1, 6);
  menu.AddSubMenu(62, 5, 69, 10, false, ui::PullDownFrameChars);
  menu.SetExplodeDelay(15);
  menu.AddShadow(0, 0);
  for (int slot = 0; slot < 6; ++slot) menu.AddItem(kTopics[slot], static_cast<std::uint8_t>(1 + slot), 1, 8 + slot);
  menu.EndSubMenu();
  menu.AddItem("Quit", 68, 1, 7);
  menu.EndSubMenu();
  if (menu.GetLastError() != 0) return 1;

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
    if (key == 7) break;
    std::string line = "Chosen: key " + std::to_string(key);
    line.resize(30, ' ');
    console::WriteDirect(20, 26, line, 0x1F);
    if (key >= 8 && key <= 13) {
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

int main() { return console::RunProgram(console::ProgramKind::FullScreen, RunDemo); }
