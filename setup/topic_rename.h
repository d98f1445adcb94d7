// A topic that gets a new name in the change dialogue. Its questions are never lost:
// before anything is changed the settings file must be writable (else the program
// stops with the run-time error report and nothing is touched); the new name's file is
// created empty unless it is there already (then it is kept with its questions); only
// then is the old file given up, and it is kept as NAME.BAK, the programs' own backup
// form, not deleted. A new name that is the old one (in another case, say) changes no
// file, and neither does a rename whose old file another topic still names.
#pragma once

#include <string_view>

#include "files/settings.h"
#include "setup/file_log.h"

namespace setup {

// Stops with the run-time error report, naming the settings file and the reason, when
// a new settings file could not be written at the end of the dialogue.
void CheckSettingsCanBeWritten();

// The files of the topic in slot, renamed from oldName to the name it now has in s.
// Any failure stops with the run-time error report naming the file; what was done
// before it is in the log.
void RenameTopicFile(std::string_view oldName, const files::StudySettings& s, files::TopicSlot slot, FileLog& log);

}  // namespace setup
