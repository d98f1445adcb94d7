// The command numbers the memo editor gives meaning to. They live in the command space
// every window shares (ui/commands.h): the ones with a meaning in every window (cmdChar,
// cmdSelect, cmdQuit, the movements, cmdHelp) are taken from there, and the editor's own
// numbers sit beside them here.
#pragma once

#include <cstdint>

#include "ui/commands.h"

namespace memo {

using ui::Command;

using ui::cmdNone;
using ui::cmdChar;         // type the low byte of the last key
using ui::cmdSelect;       // Enter: new line below
using ui::cmdQuit;
using ui::cmdError;
using ui::cmdMouseSelect;  // never arrives: the editor's map reads no mouse
using ui::cmdHome;
using ui::cmdEnd;
using ui::cmdLeft;
using ui::cmdRight;
using ui::cmdUp;
using ui::cmdDown;
using ui::cmdHelp;
using ui::cmdUserFirst;    // from here on: end the loop, left to the caller

inline constexpr Command cmdCtrlChar = 2;           // take the next key literally
inline constexpr Command cmdRestoreLine = 7;
inline constexpr Command cmdScrollUp = 14;
inline constexpr Command cmdScrollDown = 15;
inline constexpr Command cmdWordLeft = 16;
inline constexpr Command cmdWordRight = 17;
inline constexpr Command cmdPageUp = 18;
inline constexpr Command cmdPageDown = 19;
inline constexpr Command cmdWindowTop = 20;
inline constexpr Command cmdWindowBottom = 21;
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
inline constexpr Command cmdInsertLine = 101;       // Ctrl-N: split here, cursor stays
inline constexpr Command cmdEndEdit112 = 112;       // ends the loop; bound to nothing here
inline constexpr Command cmdSaveFile = 113;         // F2 in the question editing

// Commands that end the editor loop (after the current line is stored).
constexpr bool EndsEditLoop(Command c) {
  return c == cmdQuit || c == cmdEndEdit112 || c == cmdSaveFile || c >= cmdUserFirst;
}

// The editor's warnings: advisory codes, shown and then cleared.
inline constexpr std::uint16_t kErrBufferFull = 27110;
inline constexpr std::uint16_t kErrLineTooLong = 27111;
inline constexpr std::uint16_t kErrLineLimitReached = 27112;
inline constexpr std::uint16_t kErrLineLimitExceeded = 27113;

inline constexpr const char* kMsgBufferFull = "Edit buffer is full";
inline constexpr const char* kMsgLineTooLong = "Line too long, carriage return inserted";
inline constexpr const char* kMsgLineLimitReached = "Limit on number of lines has been reached";
inline constexpr const char* kMsgLineLimitExceeded = "Limit on number of lines has been exceeded";

}  // namespace memo
