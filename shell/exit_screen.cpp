#include "shell/exit_screen.h"

#include <string>

#include "console/console.h"
#include "shell/screen_frame.h"
#include "shell/sound/background_tune.h"
#include "shell/sound/sound_tables.h"
#include "shell/startup.h"

namespace shell {

void ShowExitScreen() {
  DrawScreenFrame();
  std::string rule;
  for (int i = 0; i < 39; ++i) rule += "═";
  console::WriteDirect(10, 19, "╔" + rule + "╗", 0x4E);
  console::WriteDirect(11, 19, "║ Program is ended, Thank You for using ║", 0x4E);
  console::WriteDirect(12, 19, "║    this program from Quennelbright.   ║", 0x4E);
  console::WriteDirect(13, 19, "╚" + rule + "╝", 0x4E);
  console::TextBackground(0);
  console::WriteCentered(25, "Press <ENTER> to Exit", 0x8E);
  BackgroundTune tune;
  tune.Start(ExitTune, 2);
  console::ReadLine();
  tune.Stop();
  exitRequested = true;
}

}  // namespace shell
