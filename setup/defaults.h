// What the first-time setup offers for the settings file, in the learner's language: a
// French teacher who presses Enter gets French menu words, headings and prompts. The
// sample pictures show the same texts where the study program will show them. Once
// written, the settings file is read as it is, whatever the language of a later run.
#pragma once

#include <string>

namespace setup {

// The name given to topic k (2..6) when its question is answered with Enter alone.
std::string DefaultTopicName(int k);
// The name standing for topic k (1..6) in the menu-bar samples until it is given.
std::string SampleTopicName(int k);
// The text offered for line 7 to 16 of the settings file.
std::string DefaultSettingsText(int line);

}  // namespace setup
