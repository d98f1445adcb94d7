// The dialogue that runs when the settings file exists and the user wants to change
// it: every stored value is offered in file order; a topic that gets a new name loses
// its old file and gets a new empty one at once; the settings file is written anew
// with all sixteen values only at the end.
#pragma once

#include "setup/file_log.h"
#include "setup/input.h"

namespace setup {

void ChangeSettings(KeyboardStream& in, FileLog& log);

}  // namespace setup
