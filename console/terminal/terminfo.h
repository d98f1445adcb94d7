// What the terminal description database (terminfo) says of a terminal type, as far as
// the backend asks: whether it can place its cursor at all, its line-drawing set, and how
// its cursor gets its own shape back.
//
// The compiled entries are read directly: the folders in TERMINFO, ~/.terminfo,
// TERMINFO_DIRS, then /etc/terminfo, /lib/terminfo and /usr/share/terminfo, each holding
// an entry as <first letter>/<name> (or <the letter in hex>/<name>). Read are the string
// capabilities by their fixed numbers, and of the extended ones that follow them (named
// in the entry itself) "Se".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console::terminal {

struct TermInfo {
  bool cursorAddress = false;  // cup: the cursor can be placed anywhere
  std::string smacs, rmacs;    // into and out of the line-drawing set
  std::string enacs;           // makes the line-drawing set ready (sent once at the start)
  std::string acsc;            // pairs: the VT100 line-drawing character, the one to send
  std::string resetCursorStyle;  // Se: the cursor's shape back to the terminal's own
};

// The entry of a compiled terminfo file; nothing when the bytes are no such entry.
std::optional<TermInfo> ParseTermInfo(std::string_view bytes);

// The folders looked in, in order, from the environment given (empty values ignored).
std::vector<std::string> TermInfoFolders(const char* terminfo, const char* home, const char* terminfoDirs);
// The entry of the terminal type name in the first folder that has it; nothing when
// none has (or the name could name a file elsewhere: it holds a '/').
std::optional<TermInfo> LoadTermInfo(std::string_view name, const std::vector<std::string>& folders);

}  // namespace console::terminal
