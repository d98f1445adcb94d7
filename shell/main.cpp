#include <signal.h>

#include <cstdio>
#include <string_view>

#include "app/command_line.h"
#include "app/program.h"
#include "check/command.h"
#include "check/exchange/exchange_command.h"
#include "check/exchange/format.h"
#include "check/exchange/input_encoding.h"
#include "console/terminal/tty.h"
#include "shell/startup.h"
#include "text/messages.h"

namespace {

constexpr app::ProgramDescription kTorva{
    .name = "torva",
    // TRANSLATORS: The usage line of torva, written when its command line is wrong. The
    // options stay as they are; FOLDER, FILE and TOPIC may be translated as in --help.
    .usage = N_("Usage: torva [--check [FOLDER] | --fix [FOLDER] | --fix [--encoding NAME] [--to-cp437] FILE | "
                "--import FILE TOPIC [FOLDER] | --export TOPIC [FOLDER] | --help | --version]"),
    // TRANSLATORS: torva --help. The options and file names stay as they are; keep the
    // lines within 79 columns (the first, the usage line, may be longer) and the
    // descriptions of the options in their column.
    .help = N_(R"(Usage: torva [--check [FOLDER] | --fix [FOLDER] | --fix [--encoding NAME] [--to-cp437] FILE | --import FILE TOPIC [FOLDER] | --export TOPIC [FOLDER] | --help | --version]

A study aid for the terminal: quizzes over up to six topics of multiple-choice
questions, and a full-screen editor for the question files. Without an option,
torva runs in the current folder, which must hold the settings file that tvset
writes.

  --check [FOLDER]  check TORVA.CFG and the question files it names, in FOLDER
                    (the current folder by default), and list as FILE:LINE:
                    message each thing torva would read differently from what
                    was most likely meant: line ends that are not CR LF,
                    over-long or missing lines, answer letters that
                    are not A to D, empty questions and answers, missing files,
                    texts wider than the screen shows, files in another quiz
                    format (CSV, Aiken, GIFT). Exit status 0 when nothing was
                    found, 1 when something was, 2 when the folder or its
                    TORVA.CFG cannot be read or the output cannot be written
  --fix [FOLDER]    put right what needs no guessing: line ends become CR LF,
                    lower-case answer letters become upper case, a code page
                    437 file holding pasted UTF-8 text becomes UTF-8 with
                    every character kept (a UTF-8 file stays UTF-8). Each
                    changed file keeps its old version as NAME.BAK. Exit status
                    0 when nothing is left for --check to find, else 1 (2 as
                    for --check; 3 when files were changed but the report
                    could not be written)
  --fix [--encoding NAME] [--to-cp437] FILE
                    the same for one file: --encoding reads it as NAME (say
                    cp437, for a DOS file that reads as UTF-8 by mistake) and
                    writes it in UTF-8; --to-cp437 writes it in code page 437,
                    characters it lacks as the C library writes them (each
                    one listed)
  --import FILE TOPIC [FOLDER] [--format aiken|gift|csv] [--encoding NAME]
           [--dry-run]
                    add the multiple-choice questions of FILE to the question
                    file of TOPIC, after its own: FILE in the Aiken or GIFT
                    format of learning platforms, or a spreadsheet saved as
                    CSV ("-" reads standard input; the format is told from the
                    content unless --format names it). FILE is read as UTF-8,
                    as UTF-16 when it starts with its byte-order mark, else as
                    Windows-1252 (said in the report), unless --encoding names
                    its encoding (windows-1252, iso-8859-2, cp437, ...: iconv
                    --list names them all). Every character is kept: a code
                    page 437 question file that needs more becomes UTF-8 (said
                    in the report). A question with two or three answers gets
                    the rest empty; anything else that cannot become a
                    question of torva's is listed as FILE:LINE: message and
                    skipped. The old version stays as NAME.BAK. --dry-run shows
                    what would be imported and changes nothing. Exit status 0
                    when every question was imported, 1 when some were
                    skipped, 2 when none could be, 3 when they were saved but
                    the report could not be written (do not import them again)
  --export TOPIC [FOLDER] [--format aiken|gift|csv]
                    write the questions of TOPIC to standard output in UTF-8,
                    as Aiken (the default), GIFT or CSV, for a learning
                    platform or a spreadsheet; --import reads them back the
                    same. Exit status 0, 1 when a question had to be left out
                    (named on standard error), 2 when nothing could be read
  --help            show this help
  --version         show the version

Files, in the current folder:
  TORVA.CFG  the settings: the topic names, the menu words and the quiz's
             headings and prompts (written by tvset; torva only reads it)
  NAME.DAT   the questions of the topic NAME, six lines each: the question,
             the answers A to D and the letter of the right one; code page 437
             or UTF-8 text with CR LF line ends
  NAME.BAK   the previous version of NAME.DAT, kept by every save

Keys: the menu, the quiz and the editor's keys are described in torva(1).
Ctrl-C leaves torva from every screen but the editor, where Esc leaves.
)"),
    .folderModes = true,
    // TRANSLATORS: The formats --format takes, in "torva: --format takes {2}, not ...";
    // the names stay as they are.
    .formats = N_("aiken, gift or csv"),
    .knowsFormat = [](std::string_view name) { return check::exchange::FormatNamed(name).has_value(); },
    .knowsEncoding = check::exchange::EncodingKnown,
};

}  // namespace

int main(int argc, char** argv) {
  text::OpenCatalogues();
  const app::CommandLine line = app::ParseCommandLine(argc, argv, kTorva);
  switch (line.mode) {
    case app::CommandLine::Mode::Run: break;
    case app::CommandLine::Mode::Exit: return app::FinishCommandLine(line);
    case app::CommandLine::Mode::Import:
    case app::CommandLine::Mode::Export:
      ::signal(SIGPIPE, SIG_IGN);
      if (line.mode == app::CommandLine::Mode::Export) {
        return check::exchange::RunExport(
            {line.topic, line.folder, check::exchange::FormatNamed(line.format).value_or(check::exchange::Format::Aiken)},
            stdout, stderr);
      }
      console::terminal::HandleEndSignals();
      return check::exchange::RunImport(
          {line.file, line.topic, line.folder, check::exchange::FormatNamed(line.format), line.dryRun, line.encoding},
          stdout, stderr);
    case app::CommandLine::Mode::Check:
    case app::CommandLine::Mode::Fix:
      // A reader that goes away makes a write fail, which is reported, instead of
      // ending torva part-way through a save.
      ::signal(SIGPIPE, SIG_IGN);
      if (line.mode == app::CommandLine::Mode::Check) return check::RunCheck(line.folder, stdout, stderr);
      // A signal ends it as it ends the programs: no save's temporary file is left.
      console::terminal::HandleEndSignals();
      return check::RunFix({line.folder, line.file, {line.encoding, line.toCp437}}, stdout, stderr);
  }
  return app::RunProgram(console::ProgramKind::FullScreen, shell::RunTorva);
}
