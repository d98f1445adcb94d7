// A topic that gets a new name in the change dialogue. Its questions are never lost:
// before anything is changed the settings file must be writable (else the program
// stops with the run-time error report and nothing is touched); the new name's file is
// created empty unless it is there already (then it is kept with its questions, and
// the screen says so); only then is the old file given up, and it is kept as NAME.BAK,
// the programs' own backup form, not deleted, and the screen says where. A NAME.BAK
// that is not a backup of that file (the user's own file, a link) is never replaced:
// the old file then stays as it is, and the screen says why. A new name that is the old
// one (in another case, say) changes no file, and neither does a rename whose old file
// another topic still names.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/settings.h"
#include "setup/file_log.h"

namespace setup {

// Stops with the run-time error report at site, naming the settings file (or the link
// under its name that is not followed) and the reason, when a new settings file could
// not be written.
void CheckSettingsCanBeWritten(std::uint32_t site);

// The files of the topic in slot, renamed from oldName to the name it now has in s.
// Any failure stops with the run-time error report naming the file; what was done
// before it is in the log.
void RenameTopicFile(std::string_view oldName, const files::StudySettings& s, files::TopicSlot slot, FileLog& log);

}  // namespace setup
