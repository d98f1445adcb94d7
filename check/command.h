// torva --check [FOLDER] and torva --fix [FOLDER], as the command line runs them.
//
// --check prints one line per finding as FILE:LINE: message (FILE as seen from where
// torva was started, so editors can jump to it) and a summary line. Status 0 when
// nothing was found, 1 when something was, 2 when the folder or its TORVA.CFG cannot
// be read (said on err).
//
// --fix puts right what needs no guessing (see fixer.h), saving each changed file the
// way the editor saves, so its old version stays as NAME.BAK; it prints what it
// changed and a summary. Status 0 when nothing is left for --check to find, 1 when
// something is (or a file could not be read or saved), 2 as for --check (also when
// TORVA.CFG cannot be read for the fix itself).
//
// Output that cannot be written (a full disk, a reader gone) is said on err and ends
// the run with status 2; --fix then changes no further file. When it had changed a
// file already, the status is 3 instead (kStatusChangedButNotReported).
#pragma once

#include <cstdio>
#include <string>

#include "check/fixer.h"

namespace check {

int RunCheck(const std::string& folder, std::FILE* out, std::FILE* err);
// Asked for one file by name (--fix --encoding NAME FILE, --fix --to-cp437 FILE): its
// folder, its name there, and how its encoding is fixed. The folder's other files are
// left as they are; the check after it is of the whole folder.
struct FixRequest {
  std::string folder = ".";
  std::string file;  // its name in folder; empty: every file of the folder
  FixEncoding encoding;
};

int RunFix(const std::string& folder, std::FILE* out, std::FILE* err);
int RunFix(const FixRequest& request, std::FILE* out, std::FILE* err);

}  // namespace check
