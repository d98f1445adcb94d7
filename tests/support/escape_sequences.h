// Reading back the control sequences a program sent, for tests that check how it said
// something (which colours, which scrolls) rather than only what the screen shows.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Does bytes hold a control sequence (CSI, digits and semicolons, final) with that final byte?
bool HasCsiSequence(const std::string& bytes, char final);

// The parameters of every SGR sequence (CSI ... m) in bytes, one by one ("" for an empty one).
std::vector<std::string> SgrParameters(const std::string& bytes);

}  // namespace testing_support
