// The console's part of the diagnostic log (system/diagnostic_log.h): what a program runs
// on, written once the backend is in place. The terminal backend adds how it recognised
// the terminal, the graphics layer its picture method, the speaker its audio device.
#pragma once

#include <string_view>

namespace console {

// The lines of the console's facts: which backend (named by the caller: "terminal",
// "plain lines", "no terminal", ...), the size, colour, mouse, the locale's character
// set and whether the Unicode library is loaded. Nothing when the log is not open.
void LogConsoleFacts(std::string_view backend);

}  // namespace console
