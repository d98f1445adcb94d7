// Plain standard input and output: for a teletype program whose input is piped in.
// Input comes a line at a time; teletype output is written as UTF-8 text.
#pragma once

#include <memory>

#include "console/backend.h"

namespace console {

std::unique_ptr<Backend> MakeStreamBackend();

}  // namespace console
