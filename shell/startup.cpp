#include "shell/startup.h"

#include "app/run_error_sites.h"
#include "console/console.h"
#include "shell/graphics_setup.h"
#include "shell/main_menu.h"
#include "shell/sound/tune_player.h"
#include "storage/files.h"
#include "ui/key_map.h"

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
    console::WriteCentered(12, "  Program Can't Locate the TORVA.CFG File.   ", attr);
    console::WriteCentered(13, "You MUST run the configuration program before", attr);
    console::WriteCentered(14, "starting this program. Please run TVSET.EXE. ", attr);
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
