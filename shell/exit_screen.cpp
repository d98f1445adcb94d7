#include "shell/exit_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/text_lines.h"
#include "shell/screen_frame.h"
#include "shell/sound/background_tune.h"
#include "shell/sound/sound_tables.h"
#include "shell/startup.h"
#include "text/messages.h"
#include "text/program_text.h"

namespace shell {

namespace {

// The farewell box: 39 columns inside its frame at column 19, rows 10 to 13, for the two
// lines of the English text. A longer translation widens it about the same middle and a
// longer one still is wrapped; it grows a row at a time, up and down in turn, and stays
// inside the screen's frame.
void DrawFarewellBox() {
  constexpr std::uint8_t kAttr = 0x4E;
  constexpr std::size_t kInner = 39, kRoom = 74;
  // TRANSLATORS: The farewell box when torva ends: lines centred in a double frame.
  // [room 74]
  const std::string farewell = _("Program is ended, Thank You for using\nthis program from Quennelbright.");
  const std::vector<std::string> lines = console::LinesWithin(farewell, kRoom);
  const std::size_t inner = std::max(kInner, console::WidestLine(lines) + 2);
  const int column = std::clamp(19 - static_cast<int>((inner - kInner + 1) / 2), 2, 78 - static_cast<int>(inner));
  const int count = std::min(static_cast<int>(lines.size()), 20);
  const int top = std::max(2, 10 - std::max(0, count - 2) / 2);
  std::string rule;
  for (std::size_t i = 0; i < inner; ++i) rule += "═";
  console::WriteDirect(top, column, "╔" + rule + "╗", kAttr);
  for (int i = 0; i < count; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    const std::size_t left = (inner - text::ProgramText::Columns(line) + 1) / 2;
    console::WriteDirect(top + 1 + i, column, "║" + console::PlacedIn(line, left, inner) + "║", kAttr);
  }
  console::WriteDirect(top + count + 1, column, "╚" + rule + "╝", kAttr);
}

}  // namespace

void ShowExitScreen() {
  DrawScreenFrame();
  DrawFarewellBox();
  console::TextBackground(0);
  // TRANSLATORS: Centred on the bottom row of the screen under the farewell box.
  // [room 80]
  console::WriteCentered(25, _("Press <ENTER> to Exit"), 0x8E);
  BackgroundTune tune;
  tune.Start(ExitTune, 2);
  console::ReadLine();
  tune.Stop();
  exitRequested = true;
}

}  // namespace shell
