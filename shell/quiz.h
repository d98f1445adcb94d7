// The quiz: one topic's questions, one screen each, until the end of the file or Esc.
#pragma once

#include <string>

namespace shell {

// The answer line last typed on the question screen, upper-cased.
extern std::string typedAnswer;

// Runs the quiz on the topic whose flag is set (and clears the flag).
void RunQuiz();
// The message for a topic without questions; returns at once.
void ShowEmptyTopicScreen();
// The frowning face, the typed answer and the siren until a key; returns after Enter
// with the screen cleared.
void ShowWrongAnswerScreen(const std::string& typed);

}  // namespace shell
