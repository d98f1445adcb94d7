// TORVA's home screen: the bar menu of the six topics, the edit pull-down and quit.
#pragma once

#include <cstdint>

namespace ui {
class BarMenu;
}

namespace shell {

// Builds the menu; 0 when it is complete, else the failure's status.
std::uint16_t BuildMainMenu(ui::BarMenu& menu);
// Runs the menu until the exit screen sets exitRequested.
void RunMainMenu();

}  // namespace shell
