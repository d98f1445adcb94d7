// The fixed help text shown under the memo editor while a topic's questions are
// edited: what each of the six lines of a question holds, and the keys that work.
#pragma once

namespace shell {

// Clears the screen and writes the help text on rows 12 to 23; rows 1 to 10
// belong to the editor (error line, status line, framed window).
void ShowEditHelp();

}  // namespace shell
