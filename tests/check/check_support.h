// Helpers for the checker's tests: a fixture folder built from a clean one with a few
// files replaced, and --check / --fix run on it with their output as lines.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "check/command.h"

#include "check/exchange/exchange_command.h"
#include "tests/support/headless_fixture.h"

namespace check_testing {

// The sixteen lines of a clean settings file naming MATH, HIST and BLANK3 to BLANK6.
std::vector<std::string> CleanSettingsLines();
using testing_support::CrLf;

// A file's new bytes, or nothing to remove it; a name ending in "/" makes a folder.
using Files = std::map<std::string, std::optional<std::string>>;

// TORVA.CFG as above, MATH.DAT with one question as the editor saves it, the other
// topic files empty; then changes applied.
void MakeFolder(const testing_support::ScratchDir& dir, const Files& changes);

struct Outcome {
  int status = -1;
  std::vector<std::string> out;  // the lines printed
  std::string err;
};
Outcome RunCheckIn(const std::string& folder);
Outcome RunFixIn(const std::string& folder);
// torva --fix for one file (--encoding NAME, --to-cp437).
Outcome RunFixWith(const check::FixRequest& request);
// torva --import and --export with what they print.
Outcome RunImportWith(const check::exchange::ImportRequest& request);
Outcome RunExportWith(const check::exchange::ExportRequest& request);

}  // namespace check_testing
