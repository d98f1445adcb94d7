// The standard status line and error line of the memo editor, both written straight
// onto the screen above the editor's window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace memo {

class MemoEditor;

inline constexpr int kStatusRow = 2;
inline constexpr int kErrorRow = 1;
inline constexpr std::uint8_t kStatusAttr = 0x0F;

// The 80 characters of the status line for the editor as it is now.
std::string MemoStatusText(MemoEditor& editor);

// A StatusHook: the line, position, fill percentage, modes and "SAVE" on row 2.
void DrawMemoStatusLine(MemoEditor& editor);

// An ErrorHook: the message and ". Press any key..." on row 1, and after a message of
// a file that could not be opened, read or written, the file's name and the system's
// reason as far as the row has room; waits for one key (keys already waiting are
// discarded first), then blanks the row. The error code is left as it is.
void ShowMemoError(std::uint8_t unitCode, std::uint16_t& errorCode, std::string_view message);

}  // namespace memo
