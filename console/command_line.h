// The command line both programs take. Without arguments each runs as it always has;
// --help and --version answer on standard output and end with status 0; a program
// that works on a folder (torva) also takes --check [FOLDER] and --fix [FOLDER].
// Anything else gets the one-line usage on standard error and status 2.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace console {

// What a program says about itself on its command line.
struct ProgramDescription {
  std::string_view name;     // "torva"
  std::string_view usage;    // the one-line usage, without its line end
  std::string_view help;     // the whole --help text, ending in a line end
  bool folderModes = false;  // takes --check [FOLDER] and --fix [FOLDER]
};

struct CommandLine {
  enum class Mode { Run, Check, Fix, Exit };
  Mode mode = Mode::Run;
  std::string folder = ".";  // Check and Fix
  // Exit: write these and end with status, running nothing.
  int status = 0;
  std::string out, err;
};

// The version of both programs, as the build gives it.
std::string_view ProgramVersion();

// args: the arguments after the program's name.
CommandLine ParseCommandLine(std::span<const std::string_view> args, const ProgramDescription& program);
// The same over main's arguments.
CommandLine ParseCommandLine(int argc, const char* const* argv, const ProgramDescription& program);

// Writes what an Exit answer says and returns its status.
int FinishCommandLine(const CommandLine& line);

}  // namespace console
