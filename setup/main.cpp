/*
 * Entry point of tvset. It opens the message catalogues, checks the command line against kTvset,
 * and either finishes there or runs the settings dialogue as a teletype-kind program inside
 * RunProgram.
 */
#include "app/command_line.h"
#include "app/program.h"
#include "setup/configuration.h"
#include "text/messages.h"

namespace {

// The usage and help texts are marked with N_ for the translation catalogues; ParseCommandLine
// gets the whole description.
constexpr app::ProgramDescription kTvset{
    .name = "tvset",
    // TRANSLATORS: The usage line of tvset, written when its command line is wrong.
    .usage = N_("Usage: tvset [--help | --version]"),
    // TRANSLATORS: tvset --help. The options and file names stay as they are; keep the
    // lines within 79 columns.
    .help = N_(R"(Usage: tvset [--help | --version]

Writes TORVA.CFG, the settings file of torva, in the current folder: the six
topic names, the menu words and the headings and prompts of torva's quiz. The
first run asks for all of them, showing where each one appears, and creates an
empty question file for each topic; a later run offers every stored value for
change.

With its standard input not a terminal, tvset takes the answers from it, one
per line, and writes its screens as plain text.

  --help     show this help
  --version  show the version

Files, in the current folder:
  TORVA.CFG  written: saved whole as each answer of the first run is given,
             all at once at the end of a change
  NAME.DAT   the question file of the topic NAME: created empty for each new
             topic (one that is there already keeps its questions), kept as
             NAME.BAK when its topic is given a new name

Keys: Enter ends an answer, Backspace and Esc correct it; Ctrl-C, or Ctrl-D on
an empty line, stops tvset and lists the files it has already written or
deleted. See tvset(1).
)"),
};

}  // namespace

int main(int argc, char** argv) {
  // This comes before the command line is parsed, because that step's usage and help texts are
  // catalogue texts.
  text::OpenCatalogues();
  const app::CommandLine line = app::ParseCommandLine(argc, argv, kTvset);
  // Any mode other than Run ends here, with FinishCommandLine's result as the exit code.
  if (line.mode != app::CommandLine::Mode::Run) return app::FinishCommandLine(line);
  // RunConfiguration returns nothing, so the lambda gives 0 for a run that comes back from it.
  return app::RunProgram(console::ProgramKind::Teletype, [] {
    setup::RunConfiguration();
    return 0;
  });
}
