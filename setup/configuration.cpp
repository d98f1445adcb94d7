#include "setup/configuration.h"

#include <cstdint>

#include "app/run_error_sites.h"
#include "console/console.h"
#include "files/settings.h"
#include "setup/change_settings.h"
#include "setup/first_time_setup.h"
#include "setup/input.h"
#include "storage/files.h"

namespace setup {
namespace {

// The interrupt note tells about this run's files for as long as the run lasts.
class InterruptNote {
 public:
  explicit InterruptNote(const FileLog& log) {
    console::SetInterruptNote([&log] { return log.Report("tvset: interrupted."); });
  }
  ~InterruptNote() { console::SetInterruptNote(nullptr); }
  InterruptNote(const InterruptNote&) = delete;
  InterruptNote& operator=(const InterruptNote&) = delete;
};

void Converse(KeyboardStream& in, FileLog& log) {
  storage::DosFile existing;
  const int openError = existing.OpenRead(files::kSettingsFileName);
  if (openError == console::kDosFileNotFound) {
    FirstTimeSetup(in, log);
    return;
  }
  // The file is there (or there but unreadable: then the change dialogue's own open,
  // or closing the file that never opened, reports the error).
  console::ClearScreen();
  Bell();
  console::WriteLine("TORVA.CFG already exists. Do you ");
  if (IsYes(AskYesNo(in, "wish to make changes to it? [Y/N] "))) {
    ChangeSettings(in, log);
  } else {
    console::CheckIo(existing.Close(), app::site::kSetupCloseSettings);
  }
}

}  // namespace

void RunConfiguration() {
  KeyboardStream in;
  FileLog log;
  InterruptNote note(log);
  try {
    Converse(in, log);
  } catch (const InputEnded&) {
    console::HaltWithMessage(1, log.Report("The input ended before all answers were given."), true);
  }
}

}  // namespace setup
