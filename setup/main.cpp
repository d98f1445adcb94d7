#include "console/program.h"
#include "setup/configuration.h"

int main() {
  return console::RunProgram(console::ProgramKind::Teletype, [] {
    setup::RunConfiguration();
    return 0;
  });
}
