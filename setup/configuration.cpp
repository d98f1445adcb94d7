#include "setup/configuration.h"

#include <cstdint>

#include "console/console.h"
#include "console/files.h"
#include "files/settings.h"
#include "setup/change_settings.h"
#include "setup/first_time_setup.h"
#include "setup/input.h"

namespace setup {
namespace {
constexpr std::uint32_t kSiteClose = 0x00040020;
}

void RunConfiguration() {
  KeyboardStream in;
  console::DosFile existing;
  const int openError = existing.OpenRead(files::kSettingsFileName);
  if (openError == console::kDosFileNotFound) {
    FirstTimeSetup(in);
    return;
  }
  // The file is there (or there but unreadable: then the change dialogue's own open,
  // or closing the file that never opened, reports the error).
  console::ClearScreen();
  Bell();
  console::WriteLine("TORVA.CFG already exists. Do you ");
  if (IsYes(AskYesNo(in, "wish to make changes to it? [Y/N] "))) {
    ChangeSettings(in);
  } else {
    console::CheckIo(existing.Close(), kSiteClose);
  }
}

}  // namespace setup
