// Checks hand-written files before the programs meet them: TORVA.CFG and every topic
// file it names, read exactly as torva reads them, with one finding for each thing
// torva would take differently from what the writer most likely meant.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/question_layout.h"

namespace check {

// Text at a place of a screen, code page 437.
using ScreenText = files::PlacedText;

// What the programs will do with what was found, worked out by the rules they run by
// (files/quiz_rules.h, files/question_layout.h, the readers). The message says it in
// words; the checker's own tests play it on the programs.
struct Consequence {
  enum class Kind {
    EmptyTopic,     // choosing the topic shows the empty-topic message
    RunError,       // choosing the topic ends torva with run-time error `code`
    RightAnswer,    // at `question`, typing `text` counts as right
    NoRightAnswer,  // at `question`, no typed answer counts as right: only Esc leaves
    QuestionScreen, // at `question`, the question screen shows `shown`
    WrongScreen,    // after a wrong answer at `question`, the wrong-answer screen shows `shown`
    Questions,      // the quiz asks `count` questions and goes back to the menu
    EditorRefuses,  // the editor does not load the file: its message line says `text`
    EditorLine,     // the editor shows its line `line` as `text`
    Setting,        // torva reads line `line` of TORVA.CFG as `text`
  };
  Kind kind = Kind::Setting;
  int slot = -1;     // the topic, 0 to 5
  int question = 0;  // from 1, in file order
  int line = 0;
  int code = 0;
  int count = 0;
  std::string text;  // code page 437
  std::vector<ScreenText> shown;

  friend bool operator==(const Consequence&, const Consequence&) = default;
};

struct Finding {
  std::string file;     // the name on the disk, UTF-8
  int line = 1;         // as a text editor counts lines
  std::string message;  // UTF-8: what is found, then what the programs will do with it
  Consequence consequence;

  friend bool operator==(const Finding&, const Finding&) = default;
};

// A file read as UTF-8 on thin evidence (a few characters, no byte-order mark): no
// fault, but the reading is worth a look.
struct Utf8Note {
  std::string file;  // the name on the disk, UTF-8
  int line = 1;      // of the first character past ASCII
  int characters = 0;
  std::string character;  // the first, as read
  std::string cp437;      // its bytes read as code page 437
};

struct Report {
  std::vector<Finding> findings;
  std::vector<Utf8Note> utf8Notes;
  // Question files with no text yet (as tvset creates them): no fault, but worth a
  // note before the folder is handed out. Names on the disk, UTF-8, in topic order.
  std::vector<std::string> emptyTopicFiles;
  int filesRead = 0;  // TORVA.CFG and the topic files that could be read
  int filesWithFindings = 0;
};

// Checks the current folder. Nothing, with the reason in problem, when TORVA.CFG
// cannot be read there (the checker then has nothing to go by).
std::optional<Report> CheckCurrentFolder(std::string& problem);

// "FILE:LINE: message" (FILE after prefix, a folder with its "/").
std::string FormatFinding(const std::string& prefix, const Finding& finding);
// The note on topics without questions, or empty when there is none.
std::string EmptyTopicsNote(const std::string& prefix, const Report& report);
// The notes on files read as UTF-8 on thin evidence, one line each.
std::vector<std::string> Utf8Notes(const std::string& prefix, const Report& report);
// The closing line: how many findings in how many files.
std::string Summary(const Report& report);

}  // namespace check
