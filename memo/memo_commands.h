// The command numbers the memo editor gives meaning to. They live in the command
// space every window shares; the ones with a fixed meaning everywhere (cmdChar,
// cmdSelect, cmdQuit, the movements) have the same numbers as the window services'.
#pragma once

#include <cstdint>

namespace memo {

using Command = std::uint16_t;

inline constexpr Command cmdNone = 0;
inline constexpr Command cmdChar = 1;               // type the low byte of the last key
inline constexpr Command cmdCtrlChar = 2;           // take the next key literally
inline constexpr Command cmdSelect = 3;             // Enter: new line below
inline constexpr Command cmdQuit = 4;
inline constexpr Command cmdError = 5;
inline constexpr Command cmdMouseSelect = 6;
inline constexpr Command cmdRestoreLine = 7;
inline constexpr Command cmdHome = 8;
inline constexpr Command cmdEnd = 9;
inline constexpr Command cmdLeft = 10;
inline constexpr Command cmdRight = 11;
inline constexpr Command cmdUp = 12;
inline constexpr Command cmdDown = 13;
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
inline constexpr Command cmdHelp = 31;
inline constexpr Command cmdTab = 32;
inline constexpr Command cmdToggleIndent = 34;
inline constexpr Command cmdToggleWrap = 35;
inline constexpr Command cmdReformatParagraph = 36;
inline constexpr Command cmdReformatAll = 37;
inline constexpr Command cmdInsertLine = 101;       // Ctrl-N: split here, cursor stays
inline constexpr Command cmdEndEdit112 = 112;       // ends the loop; bound to nothing here
inline constexpr Command cmdSaveFile = 113;         // F2 in the question editing
inline constexpr Command cmdUserFirst = 200;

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
