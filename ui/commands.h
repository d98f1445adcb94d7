// The command numbers every window shares, and the option bits of a key map.
//
// A key map turns keys (and mouse buttons) into 16-bit commands. The numbers
// below mean the same in every window; a window gives the others its own meaning
// (the menu, the memo editor). Numbers from cmdUserFirst up are never handled by a
// window: they end its processing and are left to the caller.
#pragma once

#include <cstdint>

#include "console/types.h"

namespace ui {

using console::KeyWord;
using Command = std::uint16_t;

inline constexpr Command cmdNone = 0;         // the keys typed form no command
inline constexpr Command cmdChar = 1;         // a plain character; it is the low byte of the last key
inline constexpr Command cmdSelect = 3;       // Enter / choose
inline constexpr Command cmdQuit = 4;         // leave the window
inline constexpr Command cmdError = 5;        // processing did not run: an error is pending
inline constexpr Command cmdMouseSelect = 6;  // left mouse button, released
inline constexpr Command cmdHome = 8;
inline constexpr Command cmdEnd = 9;
inline constexpr Command cmdLeft = 10;
inline constexpr Command cmdRight = 11;
inline constexpr Command cmdUp = 12;
inline constexpr Command cmdDown = 13;
inline constexpr Command cmdHelp = 31;
inline constexpr Command cmdUserFirst = 200;

// Key map options.
inline constexpr std::uint16_t kmCtrlSecondKey = 0x0001;  // a second key counts as its Ctrl form
inline constexpr std::uint16_t kmMouse = 0x0002;          // mouse buttons are read as keys
inline constexpr std::uint16_t kmReserved = 0xE000;       // kept for the map itself

}  // namespace ui
