// The diagnostic log: what the programs found out about the machine and decided at
// start (the terminal and how it was recognised, colours, mouse, size, the character
// set, the picture method, sound, the libraries loaded on demand), one fact a line, in
// a file the user names with the environment variable TORVA_LOG. Meant to be sent with
// a report ("the celebration is blank in my terminal").
//
// The file is opened without following a link at its name, created for the user alone
// (mode 0600) and only appended to; a file of another user or anything but a plain file
// is refused. A log that cannot be opened never stops a program: the caller gets one
// line to show on standard error, and nothing is logged.
#pragma once

#include <string>
#include <string_view>

namespace sys {

inline constexpr const char* kLogVariable = "TORVA_LOG";

// Opens the log at path for the program of that name (its lines begin with the name)
// and writes the first line (the program, its process id and the time in UTC). Empty
// on success, else the line for standard error. A log already open is closed first.
std::string OpenLog(const std::string& path, std::string_view program);
// Opens the log TORVA_LOG names, if it names one; as OpenLog.
std::string OpenLogFromEnvironment(std::string_view program);
void CloseLog();
bool LogOpen();

// One line, "program: topic: text", written whole with one write; nothing when the log
// is closed. Safe from any thread. Control characters in text are written as \xNN, so
// a line stays a line whatever a terminal or an environment variable said.
void Log(std::string_view topic, std::string_view text);

// "yes" / "no", for the lines' facts.
inline const char* YesNo(bool b) { return b ? "yes" : "no"; }

}  // namespace sys
