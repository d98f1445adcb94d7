#include "setup/change_settings.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_error_sites.h"
#include "console/console.h"
#include "files/settings.h"
#include "files/topic_file.h"
#include "setup/topic_names.h"
#include "setup/topic_rename.h"
#include "text/messages.h"

namespace setup {
namespace {

// The request for the name of topic slot (0..5): a sentence each, for languages whose
// ordinals agree with the words around them.
std::string TopicRequest(files::TopicSlot slot) {
  switch (slot) {
    // TRANSLATORS: tvset's change dialogue, after the topic's present name. [room 79]
    case 0: return _("Please enter the name of the First Topic of Study.");
    // TRANSLATORS: [room 79]
    case 1: return _("Please enter the name of the Second Topic of Study.");
    // TRANSLATORS: [room 79]
    case 2: return _("Please enter the name of the Third Topic of Study.");
    // TRANSLATORS: [room 79]
    case 3: return _("Please enter the name of the Fourth Topic of Study.");
    // TRANSLATORS: [room 79]
    case 4: return _("Please enter the name of the Fifth Topic of Study.");
    // TRANSLATORS: [room 79]
    default: return _("Please enter the name of the Sixth Topic of Study.");
  }
}

void ChangeTopic(KeyboardStream& in, files::StudySettings& s, files::TopicSlot slot, FileLog& log) {
  std::string& name = s.topicNames[static_cast<std::size_t>(slot)];
  Bell();
  // TRANSLATORS: tvset's change dialogue asks about each topic; {1} is its name (up to 6
  // columns), the letters are those of yes and no (a blank follows it). [room 79; {1} 6]
  if (!IsYes(AskYesNo(in, text::Fill(_("{1}  Change this Subject? [Y/N]"), {name}) + " "))) return;
  // Nothing is given up unless the new names can be stored at the end.
  CheckSettingsCanBeWritten(app::site::kSetupSettingsCheck);
  const std::string oldName = name;
  console::ClearScreen();
  // TRANSLATORS: [room 79; {1} 6]
  console::WriteLine(text::Fill(_("Current Study area is: {1}"), {name}));
  console::WriteLine(TopicRequest(slot));
  // TRANSLATORS: The same as "Maximum of 6 letters." (written with two full stops here).
  // [room 79]
  console::WriteLine(_("Maximum of 6 letters.."));
  name = ReadTopicName(in);
  UpperCase(name);
  RenameTopicFile(oldName, s, slot, log);
}

// How a value is offered, and what is asked for when it is to change.
enum class Label { Word, String, Command };
enum class Request { WordOf6, WordOf6TwoStops, NewWord, NewString };

struct ValueOffer {
  int line;
  Label label;
  Request request;
  bool upperCased;
};

constexpr std::array<ValueOffer, 10> kValueOffers = {{
    {7, Label::Word, Request::WordOf6TwoStops, true},
    {8, Label::Word, Request::WordOf6, true},
    {9, Label::Word, Request::NewWord, true},
    {10, Label::Word, Request::NewWord, true},
    {11, Label::Command, Request::NewString, false},
    {12, Label::Word, Request::NewWord, true},
    {13, Label::String, Request::NewString, false},
    {14, Label::Command, Request::NewString, false},
    {15, Label::Word, Request::NewWord, true},
    {16, Label::Command, Request::NewString, false},
}};

std::string OfferLine(Label label, const std::string& value) {
  switch (label) {
    // TRANSLATORS: tvset's change dialogue shows a stored text; {1} is the text.
    // [room 79; {1} 20]
    case Label::Word: return text::Fill(_("Default word is: {1}"), {value});
    // TRANSLATORS: [room 79; {1} 20]
    case Label::String: return text::Fill(_("Default string is: {1}"), {value});
    // TRANSLATORS: [room 79; {1} 42]
    case Label::Command: return text::Fill(_("Default command string is: {1}"), {value});
  }
  return {};
}

std::vector<std::string> RequestLines(Request request) {
  switch (request) {
    case Request::WordOf6TwoStops:
      return {_("Enter your new word and press <ENTER> when finished:"), _("Maximum of 6 letters..")};
    case Request::WordOf6:
      return {_("Enter your new word and press <ENTER> when finished:"), _("Maximum of 6 letters.")};
    case Request::NewWord: return {_("Please enter your new word and press <ENTER> when finished:")};
    case Request::NewString: break;
  }
  return {_("Please enter your new string and press <ENTER> when finished:")};
}

// Returns true when the value was changed.
bool ChangeValue(KeyboardStream& in, files::StudySettings& s, const ValueOffer& offer, bool clearFirst) {
  std::string& value = s.Line(offer.line);
  const std::string offerLine = OfferLine(offer.label, value);
  if (clearFirst) console::ClearScreen();
  Bell();
  console::WriteLine(offerLine);
  // TRANSLATORS: The same question as in the first run (two blanks follow it here).
  if (!IsYes(AskYesNo(in, _("Do you want to change this? [Y/N]") + "  "))) return false;
  console::ClearScreen();
  console::WriteLine(offerLine);
  for (const std::string& line : RequestLines(offer.request)) console::WriteLine(line);
  value = ReadTextLine(in, files::SettingsLineMax(offer.line));
  if (offer.upperCased) UpperCase(value);
  return true;
}

}  // namespace

void ChangeSettings(KeyboardStream& in, FileLog& log) {
  files::StudySettings s;
  console::ClearScreen();
  text::Encoding found = text::Encoding::Cp437;
  files::ReadSettings(s, &found);
  log.SettingsKept();
  // No question is asked in vain: the answers could not be stored.
  CheckSettingsCanBeWritten(app::site::kSetupChangeSettingsCheck);
  console::ClearScreen();

  for (files::TopicSlot slot = 0; slot < files::kTopicCount; ++slot) ChangeTopic(in, s, slot, log);

  bool wrongWordChanged = false;
  for (const auto& offer : kValueOffers) {
    // A new word for the wrong-answer picture is followed on the same screen by the
    // label shown beside it.
    const bool clearFirst = !(offer.line == 13 && wrongWordChanged);
    const bool changed = ChangeValue(in, s, offer, clearFirst);
    if (offer.line == 12) wrongWordChanged = changed;
  }

  // Written back as it was found (a code page 437 file that now holds a character code
  // page 437 lacks becomes UTF-8).
  files::WriteSettings(s, found);
}

}  // namespace setup
