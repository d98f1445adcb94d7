#include "setup/configuration.h"

#include <cstdint>
#include <string>
#include <vector>

#include "app/run_error_sites.h"
#include "console/console.h"
#include "console/text_lines.h"
#include "files/settings.h"
#include "setup/change_settings.h"
#include "setup/first_time_setup.h"
#include "setup/input.h"
#include "storage/files.h"
#include "text/messages.h"

namespace setup {
namespace {

// The interrupt note tells about this run's files for as long as the run lasts.
class InterruptNote {
 public:
  explicit InterruptNote(const FileLog& log) {
    // TRANSLATORS: The first line of what tvset writes when Ctrl-C or Ctrl-D stops it.
    console::SetInterruptNote([&log] { return log.Report(_("tvset: interrupted.")); });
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
  // TRANSLATORS: tvset found the settings file; the letters are those of yes and no.
  // [room 79]
  const std::string exists = _("TORVA.CFG already exists. Do you \nwish to make changes to it? [Y/N]");
  const std::vector<std::string> question = console::LinesWithin(exists, 79);
  for (std::size_t i = 0; i + 1 < question.size(); ++i) console::WriteLine(question[i]);
  if (IsYes(AskYesNo(in, question.back() + " "))) {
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
    console::HaltWithMessage(1, log.Report(_("The input ended before all answers were given.")), true);
  }
}

}  // namespace setup
