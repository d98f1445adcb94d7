// TORVA's outer frame: start-up, the program-wide state, shutdown.
#pragma once

#include <array>

#include "files/settings.h"

namespace shell {

// The sixteen settings, read once at start-up and read-only afterwards.
extern files::StudySettings studySettings;
// The topic the menu has chosen for the next quiz or editing screen.
extern std::array<bool, 6> topicFlags;
// Set by the exit screen; ends the main menu loop.
extern bool exitRequested;

void ClearTopicFlags();
// Returns only when the settings file can be opened; otherwise shows the
// missing-settings message and ends the program with exit code 0.
void CheckSettingsFilePresent();
// The whole program after the console is up; returns the exit code.
int RunTorva();

}  // namespace shell
