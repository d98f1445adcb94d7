// Topic names are also file names: the name followed by ".DAT" in the current
// directory. A name holding "/" would reach another directory, so the dialogues
// never take one.
#pragma once

#include <string>
#include <string_view>

#include "setup/file_log.h"
#include "setup/input.h"

namespace setup {

// True when the topic's file name stays inside the current directory.
bool IsUsableTopicName(std::string_view name);

// Reads a topic name with ReadTextLine (at most 6 characters). A name holding "/"
// is refused with a bell and a one-line note, and the name is read again on the
// next row, as often as needed.
std::string ReadTopicName(KeyboardStream& in);

// Creates the topic's file empty and notes it in the log.
void CreateTopicFile(std::string_view name, FileLog& log);

}  // namespace setup
