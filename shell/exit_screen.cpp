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
  const std::string rule(39, '\xCD');
  console::WriteDirect(10, 19, "\xC9" + rule + "\xBB", 0x4E);
  console::WriteDirect(11, 19, "\xBA Program is ended, Thank You for using \xBA", 0x4E);
  console::WriteDirect(12, 19, "\xBA    this program from Quennelbright.   \xBA", 0x4E);
  console::WriteDirect(13, 19, "\xC8" + rule + "\xBC", 0x4E);
  console::TextBackground(0);
  console::WriteCentered(25, "Press <ENTER> to Exit", 0x8E);
  BackgroundTune tune;
  tune.Start(ExitTune, 2);
  console::ReadLine();
  tune.Stop();
  exitRequested = true;
}

}  // namespace shell
