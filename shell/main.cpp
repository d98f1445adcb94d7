#include "console/program.h"
#include "shell/startup.h"

int main() { return console::RunProgram(console::ProgramKind::FullScreen, shell::RunTorva); }
