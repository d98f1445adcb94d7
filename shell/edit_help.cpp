#include "shell/edit_help.h"

#include "console/console.h"

namespace shell {

void ShowEditHelp() {
  console::HideMouse();
  console::SetWindow({1, 1, console::kColumns, console::kRows});
  console::ClearScreen();
  constexpr std::uint8_t kText = 0x0F;
  console::WriteCentered(12, "HOW TO EDIT", kText);
  console::WriteCentered(13, "Press <PgDn> Key until end of file is reached.", kText);
  console::WriteDirect(14, 17, "Line  1 - Enter a question here.", kText);
  console::WriteCentered(15, "Line  2 - Enter a possible answer here. This is A", kText);
  console::WriteCentered(16, "Line  3 - Enter a possible answer here. This is B", kText);
  console::WriteCentered(17, "Line  4 - Enter a possible answer here. This is C", kText);
  console::WriteCentered(18, "Line  5 - Enter a possible answer here. This is D", kText);
  console::WriteDirect(19, 17, "Line  6 - Enter the CORRECT LETTER here A B C or D.", kText);
  console::WriteDirect(20, 19, "DO NOT LEAVE ANY BLANK LINES BETWEEN PROBLEMS", kText);
  console::WriteCentered(21, "Press <ESC> To Exit", console::ColorOrMono(0x4F, 0x70));
  console::WriteCentered(22, "Active Keys", kText);
  console::WriteCentered(23, "<PgUp> <PgDn> <Ins> <Del> <Arrows> <End> <Home>", kText);
}

}  // namespace shell
