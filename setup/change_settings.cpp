#include "setup/change_settings.h"

#include <array>
#include <string>
#include <string_view>

#include "app/run_error_sites.h"
#include "console/console.h"
#include "files/settings.h"
#include "files/topic_file.h"
#include "setup/topic_names.h"
#include "setup/topic_rename.h"

namespace setup {
namespace {

void ChangeTopic(KeyboardStream& in, files::StudySettings& s, files::TopicSlot slot, FileLog& log) {
  static constexpr std::array<std::string_view, 6> kOrdinal = {"First", "Second", "Third",
                                                               "Fourth", "Fifth", "Sixth"};
  std::string& name = s.topicNames[static_cast<std::size_t>(slot)];
  Bell();
  if (!IsYes(AskYesNo(in, name + "  Change this Subject? [Y/N] "))) return;
  // Nothing is given up unless the new names can be stored at the end.
  CheckSettingsCanBeWritten(app::site::kSetupSettingsCheck);
  const std::string oldName = name;
  console::ClearScreen();
  console::WriteLine("Current Study area is: " + name);
  console::WriteLine("Please enter the name of the " + std::string(kOrdinal[static_cast<std::size_t>(slot)]) +
                     " Topic of Study.");
  console::WriteLine("Maximum of 6 letters..");
  name = ReadTopicName(in);
  UpperCaseAscii(name);
  RenameTopicFile(oldName, s, slot, log);
}

struct ValueOffer {
  int line;
  std::string_view label;
  std::string_view entry1, entry2;  // entry2 may be empty: no second line
  bool upperCased;
};

constexpr std::string_view kWordLabel = "Default word is: ";
constexpr std::string_view kCommandLabel = "Default command string is: ";
constexpr std::string_view kNewWord = "Please enter your new word and press <ENTER> when finished:";
constexpr std::string_view kNewString = "Please enter your new string and press <ENTER> when finished:";

constexpr std::array<ValueOffer, 10> kValueOffers = {{
    {7, kWordLabel, "Enter your new word and press <ENTER> when finished:", "Maximum of 6 letters..", true},
    {8, kWordLabel, "Enter your new word and press <ENTER> when finished:", "Maximum of 6 letters.", true},
    {9, kWordLabel, kNewWord, {}, true},
    {10, kWordLabel, kNewWord, {}, true},
    {11, kCommandLabel, kNewString, {}, false},
    {12, kWordLabel, kNewWord, {}, true},
    {13, "Default string is: ", kNewString, {}, false},
    {14, kCommandLabel, kNewString, {}, false},
    {15, kWordLabel, kNewWord, {}, true},
    {16, kCommandLabel, kNewString, {}, false},
}};

// Returns true when the value was changed.
bool ChangeValue(KeyboardStream& in, files::StudySettings& s, const ValueOffer& offer, bool clearFirst) {
  std::string& value = s.Line(offer.line);
  const std::string offerLine = std::string(offer.label) + value;
  if (clearFirst) console::ClearScreen();
  Bell();
  console::WriteLine(offerLine);
  if (!IsYes(AskYesNo(in, "Do you want to change this? [Y/N]  "))) return false;
  console::ClearScreen();
  console::WriteLine(offerLine);
  console::WriteLine(offer.entry1);
  if (!offer.entry2.empty()) console::WriteLine(offer.entry2);
  value = ReadTextLine(in, files::SettingsLineMax(offer.line));
  if (offer.upperCased) UpperCaseAscii(value);
  return true;
}

}  // namespace

void ChangeSettings(KeyboardStream& in, FileLog& log) {
  files::StudySettings s;
  console::ClearScreen();
  files::ReadSettings(s);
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

  files::WriteSettings(s);
}

}  // namespace setup
