// The dialogue that runs when there is no settings file yet: the six topic names
// (each topic file created empty at once), then the two menu words and the eight
// headings and prompts, each offered with its default. Every settled value goes to
// the settings file the moment it is settled, so a broken-off setup leaves the
// lines settled so far.
#pragma once

#include "setup/file_log.h"
#include "setup/input.h"

namespace setup {

void FirstTimeSetup(KeyboardStream& in, FileLog& log);

}  // namespace setup
