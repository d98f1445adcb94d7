// The command line both programs take. Without arguments each runs as it always has;
// --help and --version answer on standard output and end with status 0; a program
// that works on a folder (torva) also takes --check [FOLDER], --fix [FOLDER],
// --fix [--encoding NAME] [--to-cp437] FILE (at least one of the two: one file, the
// folder being the one it is in), --import FILE TOPIC [FOLDER] [--format F]
// [--encoding NAME] [--dry-run] and --export TOPIC [FOLDER] [--format F] (the options
// after the command's name, in any order among its words; --format F and --encoding
// NAME also with "=").
// Anything else gets the one-line usage on standard error and status 2.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace app {

// What a program says about itself on its command line.
struct ProgramDescription {
  std::string_view name;     // "torva"
  // In English, marked for the catalogues (N_): shown in the learner's language.
  const char* usage;         // the one-line usage, without its line end
  const char* help;          // the whole --help text, ending in a line end
  bool folderModes = false;  // takes --check, --fix, --import and --export
  // With folderModes: the names --format takes, as the usage error lists them
  // ("aiken, gift or csv"), and whether a name typed is one of them.
  std::string_view formats;
  bool (*knowsFormat)(std::string_view name) = nullptr;
  // With folderModes: whether a name typed for --encoding (--import, --fix) can be read.
  bool (*knowsEncoding)(std::string_view name) = nullptr;
};

struct CommandLine {
  enum class Mode { Run, Check, Fix, Import, Export, Exit };
  Mode mode = Mode::Run;
  std::string folder = ".";  // Check, Fix, Import and Export
  std::string file;          // Import: the file to read, "-" for standard input; Fix: the one file's name in folder (or empty)
  std::string topic;         // Import and Export: the topic's name as typed (Import: empty when not given)
  std::string format;        // Import and Export: a name the program knows, as typed; empty when not given
  std::string encoding;      // Import, Fix: FILE's encoding as typed (a name knowsEncoding takes); empty when not given
  bool dryRun = false;       // Import
  bool toCp437 = false;      // Fix: write FILE in code page 437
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

}  // namespace app
