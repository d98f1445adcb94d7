// The command numbers of every window, by name, and the option bits of a key map.
//
// A key map turns keys (and mouse buttons) into 16-bit commands, and this is the one
// list of their names: the key tables (ui/key_map.cpp), the windows that act on them
// (the bar menu, the memo editor) and the screens that read the last command all spell
// a command by its name here. The numbers are fixed: a key table stores each command
// in one byte, so none of those below may grow past 255. Numbers from cmdUserFirst up
// are never handled by a window: they end its processing and are left to the caller.
#pragma once

#include <cstdint>

#include "console/types.h"

namespace ui {

using console::KeyWord;
using Command = std::uint16_t;

// An inline namespace, so that a window with commands of its own can take every name
// at once (`using namespace ui::commands;`) while `ui::cmdUp` still works.
inline namespace commands {

// The same meaning in every window.
inline constexpr Command cmdNone = 0;         // the keys typed form no command
inline constexpr Command cmdChar = 1;         // a plain character; it is the low byte of the last key
inline constexpr Command cmdSelect = 3;       // Enter / choose (the editor: a new line below)
inline constexpr Command cmdQuit = 4;         // leave the window
inline constexpr Command cmdError = 5;        // processing did not run: an error is pending
inline constexpr Command cmdMouseSelect = 6;  // left mouse button, released
inline constexpr Command cmdHome = 8;         // first item / start of the line
inline constexpr Command cmdEnd = 9;          // last item / end of the line
inline constexpr Command cmdLeft = 10;
inline constexpr Command cmdRight = 11;
inline constexpr Command cmdUp = 12;
inline constexpr Command cmdDown = 13;
inline constexpr Command cmdHelp = 31;
inline constexpr Command cmdUserFirst = 200;

// The memo editor's own.
inline constexpr Command cmdCtrlChar = 2;  // take the next key literally
inline constexpr Command cmdRestoreLine = 7;
inline constexpr Command cmdScrollUp = 14;
inline constexpr Command cmdScrollDown = 15;
inline constexpr Command cmdWordLeft = 16;
inline constexpr Command cmdWordRight = 17;
inline constexpr Command cmdPageUp = 18;
inline constexpr Command cmdPageDown = 19;
inline constexpr Command cmdWindowTop = 20;     // first line shown
inline constexpr Command cmdWindowBottom = 21;  // last line shown
inline constexpr Command cmdTextStart = 22;
inline constexpr Command cmdTextEnd = 23;
inline constexpr Command cmdBackspace = 24;
inline constexpr Command cmdDeleteChar = 25;
inline constexpr Command cmdDeleteToLineEnd = 26;
inline constexpr Command cmdDeleteLine = 28;
inline constexpr Command cmdDeleteWord = 29;
inline constexpr Command cmdToggleInsert = 30;
inline constexpr Command cmdTab = 32;
inline constexpr Command cmdToggleIndent = 34;
inline constexpr Command cmdToggleWrap = 35;
inline constexpr Command cmdReformatParagraph = 36;
inline constexpr Command cmdReformatAll = 37;
inline constexpr Command cmdInsertLine = 101;  // split here, the cursor stays
inline constexpr Command cmdSaveFile = 113;    // ends the editor's loop: the question editing saves

}  // namespace commands

// Key map options.
inline constexpr std::uint16_t kmCtrlSecondKey = 0x0001;  // a second key counts as its Ctrl form
inline constexpr std::uint16_t kmMouse = 0x0002;          // mouse buttons are read as keys
inline constexpr std::uint16_t kmReserved = 0xE000;       // kept for the map itself

}  // namespace ui
