// Runs a program to its end without a terminal: its standard input from a file (or
// given bytes), its standard output and error collected, its exit status and peak
// memory. No shell is involved: the arguments reach the program as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct ProgramRun {
  int status = -1;  // the exit status, or -1 when a signal ended it
  std::string out, err;
  long peakKb = 0;  // the largest resident size it reached
};

// In the current folder; an empty inputFile gives an empty input (/dev/null).
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& inputFile = {});
ProgramRun RunProgramWithInput(const std::string& program, const std::vector<std::string>& args,
                               std::string_view input);

}  // namespace testing_support
