#include "app/command_line.h"

#include <cstdio>
#include <vector>

#include "console/visible_text.h"
#include "text/messages.h"

#ifndef TORVA_VERSION
#error "TORVA_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace app {

using console::VisibleText;

std::string_view ProgramVersion() { return TORVA_VERSION; }

CommandLine ParseCommandLine(std::span<const std::string_view> args, const ProgramDescription& program) {
  CommandLine line;
  const auto exitWith = [&](int status, std::string out, std::string err) {
    line.mode = CommandLine::Mode::Exit;
    line.status = status;
    line.out = std::move(out);
    line.err = std::move(err);
    return line;
  };
  const auto usage = [&] { return U_(program.usage); };
  const auto usageError = [&] { return exitWith(2, {}, usage() + "\n"); };

  // The value of an option written "--name VALUE" or "--name=VALUE"; false when none follows.
  const auto valueOf = [&](std::string_view name, std::size_t& i, std::string& value) {
    const std::string_view a = args[i];
    if (a == name) {
      if (++i == args.size()) return false;
      value = std::string(args[i]);
    } else {
      value = std::string(a.substr(name.size() + 1));
    }
    return true;
  };
  const auto given = [](std::string_view a, std::string_view name) {
    return a.starts_with(name) && (a.size() == name.size() || a[name.size()] == '=');
  };
  const auto unknownEncoding = [&] {
    return exitWith(2, {},
                    text::Fill(U_("{1}: --encoding takes the name of an encoding, such as windows-1252, "
                                  "iso-8859-2, utf-16 or cp437 (iconv --list names them all), not \"{2}\""),
                               {program.name, line.encoding}) +
                        "\n" + usage() + "\n");
  };

  if (args.empty()) return line;
  const std::string_view first = args[0];
  if (args.size() == 1 && first == "--help") return exitWith(0, U_(program.help), {});
  if (args.size() == 1 && first == "--version") {
    return exitWith(0, std::string(program.name) + " " + std::string(ProgramVersion()) + "\n", {});
  }
  if (program.folderModes && (first == "--import" || first == "--export")) {
    const bool import = first == "--import";
    line.mode = import ? CommandLine::Mode::Import : CommandLine::Mode::Export;
    std::vector<std::string_view> words;
    bool formatGiven = false, encodingGiven = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
      const std::string_view a = args[i];
      if (given(a, "--format")) {
        if (formatGiven || !valueOf("--format", i, line.format)) return usageError();
        formatGiven = true;
        if (!program.knowsFormat || !program.knowsFormat(line.format)) {
          return exitWith(2, {},
                          text::Fill(U_("{1}: --format takes {2}, not \"{3}\""),
                                     {program.name, U_(std::string(program.formats).c_str()), line.format}) +
                              "\n" + usage() + "\n");
        }
      } else if (import && given(a, "--encoding")) {
        if (encodingGiven || !valueOf("--encoding", i, line.encoding)) return usageError();
        encodingGiven = true;
        if (!program.knowsEncoding || !program.knowsEncoding(line.encoding)) return unknownEncoding();
      } else if (import && a == "--dry-run" && !line.dryRun) {
        line.dryRun = true;
      } else if (a.empty() || (a.front() == '-' && !(import && words.empty() && a == "-"))) {
        // A name that starts with "-" is written "./-name": a mistyped option is never
        // taken for a file, a topic or a folder. FILE may be "-", standard input.
        return usageError();
      } else {
        words.push_back(a);
      }
    }
    const std::size_t least = import ? 2 : 1;
    // --import FILE alone is taken, so that the import can say which topics there are.
    if (words.size() < (import ? 1 : least) || words.size() > least + 1) return usageError();
    if (import) line.file = std::string(words[0]);
    if (words.size() >= least) line.topic = std::string(words[least - 1]);
    if (words.size() > least) line.folder = std::string(words[least]);
    return line;
  }
  if (program.folderModes && first == "--fix") {
    // --fix [FOLDER], or --fix [--encoding NAME] [--to-cp437] FILE: one file, its
    // folder the one it is in.
    line.mode = CommandLine::Mode::Fix;
    std::vector<std::string_view> words;
    bool encodingGiven = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
      const std::string_view a = args[i];
      if (given(a, "--encoding")) {
        if (encodingGiven || !valueOf("--encoding", i, line.encoding)) return usageError();
        encodingGiven = true;
        if (!program.knowsEncoding || !program.knowsEncoding(line.encoding)) return unknownEncoding();
      } else if (a == "--to-cp437" && !line.toCp437) {
        line.toCp437 = true;
      } else if (a.empty() || a.front() == '-') {
        // A name that starts with "-" is written "./-name", as with other tools, so
        // that a mistyped option is never taken for a folder or a file.
        return usageError();
      } else {
        words.push_back(a);
      }
    }
    if (words.size() > 1) return usageError();
    if (!encodingGiven && !line.toCp437) {
      if (!words.empty()) line.folder = std::string(words[0]);
      return line;
    }
    if (words.empty()) return usageError();
    const std::string_view path = words[0];
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
      line.file = std::string(path);
    } else {
      line.folder = slash == 0 ? "/" : std::string(path.substr(0, slash));
      line.file = std::string(path.substr(slash + 1));
    }
    if (line.file.empty()) return usageError();
    return line;
  }
  if (program.folderModes && first == "--check" && args.size() <= 2) {
    line.mode = CommandLine::Mode::Check;
    if (args.size() == 2) {
      // A folder whose name starts with "-" is written "./-name", as with other tools,
      // so that a mistyped option is never taken for a folder.
      if (args[1].empty() || args[1].front() == '-') return usageError();
      line.folder = std::string(args[1]);
    }
    return line;
  }
  return usageError();
}

CommandLine ParseCommandLine(int argc, const char* const* argv, const ProgramDescription& program) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(std::span<const std::string_view>(args), program);
}

int FinishCommandLine(const CommandLine& line) {
  const std::string out = console::MessageBytes(line.out, true);
  std::fwrite(out.data(), 1, out.size(), stdout);
  // The usage quotes what was typed: its control bytes are shown, never sent.
  const std::string err = console::MessageBytes(line.err, true);
  std::fwrite(err.data(), 1, err.size(), stderr);
  // A --help piped into a closed reader, or a full disk, is a failure to say so.
  if (std::fflush(stdout) != 0 && line.status == 0) return 1;
  return line.status;
}

}  // namespace app
