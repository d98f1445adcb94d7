#include "setup/defaults.h"

#include "text/messages.h"

namespace setup {

std::string DefaultTopicName(int k) {
  // TRANSLATORS: The name of a topic left without one in tvset, followed by its number
  // ("BLANK2"): a topic name and the name of its question file, so in capitals, letters
  // only. [room 5]
  return _("BLANK") + std::to_string(k);
}

std::string SampleTopicName(int k) {
  // TRANSLATORS: Stands for a topic not named yet in tvset's pictures of the menu bar,
  // followed by its number ("TOPIC1"). [room 5]
  return _("TOPIC") + std::to_string(k);
}

std::string DefaultSettingsText(int line) {
  switch (line) {
    // TRANSLATORS: The default of the menu's word for editing the questions, in
    // capitals. [room 6]
    case 7: return _("EDIT");
    // TRANSLATORS: The default of the menu's word for leaving torva, in capitals.
    // [room 6]
    case 8: return _("QUIT");
    // TRANSLATORS: The default heading above the question on the quiz screen, in
    // capitals. [room 71]
    case 9: return _("QUESTION");
    // TRANSLATORS: The default heading above the four answers on the quiz screen, in
    // capitals. [room 71]
    case 10: return _("ANSWERS");
    // TRANSLATORS: The default prompt of the quiz, on the row above the line the answer
    // is typed on; keep the blank at its end. [room 71]
    case 11: return _("Please Enter the Correct Answer: ");
    // TRANSLATORS: The default word of the wrong-answer screen, in big letters' place
    // in the sad face's mouth, in capitals. [room 26]
    case 12: return _("WRONG");
    // TRANSLATORS: The default label before the answer typed, on the wrong-answer
    // screen; keep the blank at its end. [room 71]
    case 13: return _("You Typed: ");
    // TRANSLATORS: The default prompt at the foot of the wrong-answer screen. [room 73]
    case 14: return _("Press <ENTER> to try again");
    // TRANSLATORS: The default word of the celebration of a right answer, drawn in big
    // stroked letters across the screen, in capitals: keep it short. [room 12]
    case 15: return _("CORRECT");
    // TRANSLATORS: The default prompt under the celebration. [room 78]
    case 16: return _("Press <ESC> to exit or <ENTER> to continue");
    default: return {};
  }
}

}  // namespace setup
