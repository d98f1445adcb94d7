#include "shell/edit_help.h"

#include <algorithm>
#include <array>
#include <string>

#include "console/console.h"
#include "text/messages.h"
#include "text/program_text.h"

namespace shell {

namespace {

int Columns(const std::string& s) { return static_cast<int>(text::ProgramText::Columns(s)); }

}  // namespace

// Rows 12 to 23 under the editor. The six lines that say what each line of a question
// holds start in one column, where the lines of the four answers come out centred;
// the rest are centred each on its own.
void ShowEditHelp() {
  console::HideMouse();
  console::SetWindow({1, 1, console::kColumns, console::kRows});
  console::ClearScreen();
  constexpr std::uint8_t kText = 0x0F;
  // TRANSLATORS: The help under the question editor, centred. [room 78]
  console::WriteCentered(12, _("HOW TO EDIT"), kText);
  // TRANSLATORS: [room 78]
  console::WriteCentered(13, _("Press <PgDn> Key until end of file is reached."), kText);
  const std::array<std::string, 6> lines = {
      // TRANSLATORS: The six lines of the help that say what each line of a question
      // holds, one under the other from the same column: keep their "Line N -" parts
      // alike. [room 78]
      _("Line  1 - Enter a question here."),
      // TRANSLATORS: [room 78]
      _("Line  2 - Enter a possible answer here. This is A"),
      // TRANSLATORS: [room 78]
      _("Line  3 - Enter a possible answer here. This is B"),
      // TRANSLATORS: [room 78]
      _("Line  4 - Enter a possible answer here. This is C"),
      // TRANSLATORS: [room 78]
      _("Line  5 - Enter a possible answer here. This is D"),
      // TRANSLATORS: [room 78]
      _("Line  6 - Enter the CORRECT LETTER here A B C or D."),
  };
  int answers = 0, widest = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i >= 1 && i <= 4) answers = std::max(answers, Columns(lines[i]));
    widest = std::max(widest, Columns(lines[i]));
  }
  const int column = std::max(1, std::min(console::CenteredColumn(static_cast<std::size_t>(answers)), 81 - widest));
  for (std::size_t i = 0; i < lines.size(); ++i) console::WriteDirect(14 + static_cast<int>(i), column, lines[i], kText);
  // TRANSLATORS: [room 78]
  console::WriteCentered(20, _("DO NOT LEAVE ANY BLANK LINES BETWEEN PROBLEMS"), kText);
  // TRANSLATORS: [room 78]
  console::WriteCentered(21, _("Press <ESC> To Exit"), console::ColorOrMono(0x4F, 0x70));
  // TRANSLATORS: Above the list of the editor's keys. [room 78]
  console::WriteCentered(22, _("Active Keys"), kText);
  // TRANSLATORS: The keys' names as they are printed on keyboards of the language.
  // [room 78]
  console::WriteCentered(23, _("<PgUp> <PgDn> <Ins> <Del> <Arrows> <End> <Home>"), kText);
}

}  // namespace shell
