// The commands the memo editor acts on, and the warnings it shows. The command numbers
// and their names are those of every window (ui/commands.h, where the editor's own sit
// beside the shared ones); here is what ends the editor's loop.
#pragma once

#include <cstdint>

#include "text/messages.h"
#include "ui/commands.h"

namespace memo {

using ui::Command;
using namespace ui::commands;

// Commands that end the editor loop (after the current line is stored).
constexpr bool EndsEditLoop(Command c) {
  return c == cmdQuit || c == cmdSaveFile || c >= cmdUserFirst;
}

// The editor's warnings: advisory codes, shown and then cleared; their texts in English
// (MemoEditor shows them in the learner's language).
inline constexpr std::uint16_t kErrBufferFull = 27110;
inline constexpr std::uint16_t kErrLineTooLong = 27111;
inline constexpr std::uint16_t kErrLineLimitReached = 27112;
inline constexpr std::uint16_t kErrLineLimitExceeded = 27113;

inline constexpr const char* kMsgBufferFull = N_("Edit buffer is full");
inline constexpr const char* kMsgLineTooLong = N_("Line too long, carriage return inserted");
inline constexpr const char* kMsgLineLimitReached = N_("Limit on number of lines has been reached");
inline constexpr const char* kMsgLineLimitExceeded = N_("Limit on number of lines has been exceeded");

}  // namespace memo
