// How a program holds the terminal: the terminal backend and its renderer set it up
// accordingly.
#pragma once

namespace console {

enum class ProgramKind {
  FullScreen,  // alternate screen, keys raw, mouse (torva)
  Teletype,    // the primary screen, left readable at the end (tvset)
};

}  // namespace console
