// Topic names are also file names: the name followed by ".DAT" in the current
// directory. A name holding "/" would reach another directory, so the dialogues
// never take one; nor any other character that is no letter, digit or "_" (the
// dialogue asks for names without spaces, commas or periods, and a blank, a period, a
// "*" or a "?" makes a file name that is hard to use in a shell or on another system).
// Letters and digits are those of any script (é, ß, Ж, λ, 数), a letter with its marks
// being one letter. A name is at most six cells: a wide letter (数) takes two.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "setup/file_log.h"
#include "setup/input.h"

namespace setup {

// True when the topic's file name stays inside the current directory (a name from a
// settings file written elsewhere may hold anything else).
bool IsUsableTopicName(std::string_view name);

// The note for a name the dialogue does not take, or nothing when it takes it (an
// empty name included: the dialogues decide what that means).
std::optional<std::string> NameRefusal(std::string_view name);

// Reads a topic name with ReadTextLine (at most 6 cells), composed (NFC). A name the
// dialogue does not take is refused with a bell and its note, and the name is read again
// on the next row, as often as needed.
std::string ReadTopicName(KeyboardStream& in);

// Creates the topic's file empty and notes it in the log; a file of that name that is
// there already keeps its questions, and the screen says so.
void CreateTopicFile(std::string_view name, FileLog& log);

}  // namespace setup
