// TVSET: writes the settings file and creates the topic files.
#pragma once

namespace setup {

void RunConfiguration();

}  // namespace setup
