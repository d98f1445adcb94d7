// TVSET: writes the settings file and creates the topic files before the study
// program is first used, and changes them later. A line-oriented dialogue on the
// teletype console: it sets no colours and never positions the cursor.
#pragma once

namespace setup {

// The whole program after the console is up: the first-time setup when there is no
// settings file, otherwise the offer to change it.
void RunConfiguration();

}  // namespace setup
