// Question editing: a topic's question file in the memo editor, under a help text.
// F2 saves and editing goes on; Esc asks whether to save and leaves the editor.
#pragma once

namespace shell {

// The help text, then the editor on the topic whose flag the menu has set.
// Returns with the screen frame drawn.
void RunEditing();
// Creates the editor, loads the chosen topic's file (the topic name and ".DAT"),
// runs the editing loop, destroys the editor and draws the screen frame. When the
// editor cannot be created the program ends with its message and exit code 0.
void EditTopicFile();

}  // namespace shell
