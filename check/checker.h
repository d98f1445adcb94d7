// Checks hand-written files before the programs meet them: TORVA.CFG and every topic
// file it names, read exactly as torva reads them, with one finding for each thing
// torva would take differently from what the writer most likely meant.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace check {

struct Finding {
  std::string file;     // the name on the disk, UTF-8
  int line = 1;         // as a text editor counts lines
  std::string message;  // UTF-8: what is found, then what the programs will do with it

  friend bool operator==(const Finding&, const Finding&) = default;
};

struct Report {
  std::vector<Finding> findings;
  int filesRead = 0;  // TORVA.CFG and the topic files that could be read
  int filesWithFindings = 0;
};

// Checks the current folder. Nothing, with the reason in problem, when TORVA.CFG
// cannot be read there (the checker then has nothing to go by).
std::optional<Report> CheckCurrentFolder(std::string& problem);

// "FILE:LINE: message" (FILE after prefix, a folder with its "/").
std::string FormatFinding(const std::string& prefix, const Finding& finding);
// The closing line: how many findings in how many files.
std::string Summary(const Report& report);

}  // namespace check
