// What torva's folder commands (--check, --fix, --import, --export) share: working
// inside the folder, naming its files as seen from where torva was started, and
// telling the user when standard output cannot take what is written.
#pragma once

#include <cstdio>
#include <string>

namespace check {

// The exit status of --fix and --import when files were changed but standard output
// could not take the report of it: neither "nothing changed" (2) nor a success, so
// that a script does not simply run it again (and import the same questions twice).
inline constexpr int kStatusChangedButNotReported = 3;

// One line of a message and its line end. Control characters in it (from a file, a
// name, an argument) are shown, never sent (console/visible_text.h).
void Say(std::FILE* to, const std::string& line);

// The programs open every file by its bare name in the current folder, and so do the
// commands: they work inside the folder for as long as they run.
class InFolder {
 public:
  InFolder(const std::string& folder, std::FILE* err);
  ~InFolder();
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  bool Entered() const { return entered_; }

 private:
  int previous_ = -1;
  bool entered_ = false;
};

// How file names are shown: as seen from where torva was started.
std::string Prefix(const std::string& folder);

// Standard output that could not take everything (a full disk, a reader that went
// away): said on err, once, and true.
bool OutputFailed(std::FILE* out, std::FILE* err);

}  // namespace check
