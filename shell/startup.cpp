#include "shell/startup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/run_error_sites.h"
#include "console/console.h"
#include "console/text_lines.h"
#include "shell/graphics_setup.h"
#include "shell/main_menu.h"
#include "shell/sound/tune_player.h"
#include "storage/files.h"
#include "ui/key_map.h"
#include "text/messages.h"
#include "text/program_text.h"

namespace shell {

files::StudySettings studySettings;
std::array<bool, 6> topicFlags{};
bool exitRequested = false;

void ClearTopicFlags() { topicFlags.fill(false); }

void CheckSettingsFilePresent() {
  storage::DosFile f;
  const int error = f.OpenRead("torva.CFG");
  if (error == console::kDosFileNotFound) {
    console::ClearScreen();
    const std::uint8_t attr = console::ColorOrMono(0x4F, 0x70);
    // TRANSLATORS: Alone on the screen when torva starts in a folder without its
    // settings: the lines centred on one red block. tvset is the program's name.
    // [room 78]
    const std::string missing = _("Program Can't Locate the TORVA.CFG File.\nYou MUST run the configuration program "
                                  "before\nstarting this program. Please run tvset.");
    const std::vector<std::string> lines = console::LinesWithin(missing, 78);
    const std::size_t width = console::WidestLine(lines);
    const int top = std::max(1, 12 - (static_cast<int>(lines.size()) - 3) / 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::size_t left = (width - text::ProgramText::Columns(lines[i])) / 2;
      console::WriteCentered(top + static_cast<int>(i), console::PlacedIn(lines[i], left, width), attr);
    }
    console::Halt(0, /*keepScreen=*/true);
  }
  // The file could not be opened for another reason; closing it then fails.
  if (error != 0) console::RunError(console::kDosFileNotOpen, app::site::kStartSettingsOpen);
  console::CheckIo(f.Close(), app::site::kStartSettingsClose);
}

int RunTorva() {
  InitTunePlayer();
  ui::InitKeyMaps();
  InstallGraphicsDrivers();
  InstallVectorFonts();
  CheckSettingsFilePresent();
  ClearTopicFlags();
  files::ReadSettings(studySettings);
  console::SetCursorShape(console::CursorShape::Hidden);
  RunMainMenu();
  console::ClearScreen();
  console::SetCursorShape(console::CursorShape::Normal);
  return 0;
}

}  // namespace shell
