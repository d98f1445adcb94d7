// The pictures the first-time setup shows so that the user sees where each text will
// stand in the study program: the main menu bar with carets under the entry being
// asked for, the wrong-answer screen and the question screen. Drawn with teletype
// output, one row per line, in code page 437; the date and time in their frames are
// fixed sample texts.
#pragma once

#include <string>
#include <vector>

#include "files/settings.h"

namespace setup {

enum class MenuBarVariant { Topic1, Topic2, Topic3, Topic4, Topic5, Topic6, EditWord, QuitWord };

// The five rows of a variant. The names already settled come from settled: the topic
// names before the one being asked for, and for the quit word all six and the edit word.
std::vector<std::string> MenuBarSampleRows(MenuBarVariant variant, const files::StudySettings& settled);
// Writes those rows at the cursor, each with a line end.
void MenuBarSample(MenuBarVariant variant, const files::StudySettings& settled);

// Clear the screen, sound the bell and write the picture; the cursor is left at the
// start of the row below it.
void ShowErrorScreenExample();
void ShowQuestionScreenExample();

std::vector<std::string> ErrorScreenExampleRows();
std::vector<std::string> QuestionScreenExampleRows();

}  // namespace setup
