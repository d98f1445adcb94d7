#include "setup/first_time_setup.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_error_sites.h"
#include "console/console.h"
#include "files/settings.h"
#include "files/topic_file.h"
#include "setup/examples.h"
#include "setup/topic_names.h"
#include "setup/topic_rename.h"
#include "text/program_text.h"

namespace setup {
namespace {

constexpr std::string_view kChangeQuestion = "Do you want to change this? [Y/N] ";

// The settings file as settled so far: its first `lines` lines, saved whole.
void SaveLines(const files::StudySettings& settled, int lines, FileLog& log) {
  files::SaveSettingsLines(settled, lines);
  log.SettingsLines(lines);
}

void WritePadded(std::string_view shown, std::size_t width) {
  std::string line(shown);
  const std::size_t columns = text::ProgramText::Columns(line);
  if (columns < width) line.append(width - columns, ' ');
  console::WriteLine(line);
}

// Step 1. Returns false when the user chose not to go on.
bool ShowIntro(KeyboardStream& in) {
  console::ClearScreen();
  static constexpr std::array<std::string_view, 7> kWarning = {
      "This is the configuration program for TORVA2.1 and",
      "any newer versions of TORVA.",
      "It keeps any existing .DAT files from any previous",
      "versions of TORVA: a topic whose question file is",
      "there already keeps its questions.",
      "If you have any problems with this configuration",
      "just delete the \"TORVA.CFG\" file and start over.",
  };
  static constexpr std::array<std::string_view, 3> kLanguage = {
      "To make this program as Multi-Lingual as possible",
      "please change the words to the word that means the",
      "same in YOUR language.",
  };
  for (auto line : kWarning) WritePadded(line, 51);
  console::WriteLine();
  for (auto line : kLanguage) WritePadded(line, 50);
  console::WriteLine();
  const char answer = AskYesNo(in, "Do you want to continue? [Y/N]");
  return answer != 'N' && answer != 'n';
}

// Step 2. Returns false when the name was left empty (the dialogue starts over).
bool AskFirstTopic(KeyboardStream& in, files::StudySettings& settled, FileLog& log) {
  console::ClearScreen();
  MenuBarSample(MenuBarVariant::Topic1, settled);
  console::WriteLine();
  console::WriteLine("Please enter the name of the FIRST Topic of Study.");
  console::WriteLine("Maximum of 6 letters. DO NOT use any Spaces, Commas, Periods etc.");
  console::WriteLine("This Topic will be placed as indicated above on the MAIN MENU.");
  std::string name = ReadTopicName(in);
  if (name.empty()) {
    console::ClearScreen();
    console::WriteLine("You MUST enter a Subject here");
    console::Write("Press <ENTER> to try again");
    in.DiscardLine();
    return false;
  }
  UpperCaseAscii(name);
  CreateTopicFile(name, log);
  settled.topicNames[0] = name;
  SaveLines(settled, 1, log);
  return true;
}

// Steps 3 to 7: topic k (2..6).
void AskOtherTopic(KeyboardStream& in, files::StudySettings& settled, int k, FileLog& log) {
  static constexpr std::array<std::string_view, 5> kOrdinal = {"SECOND", "THIRD", "FOURTH", "FIFTH", "SIXTH"};
  console::ClearScreen();
  Bell();
  MenuBarSample(static_cast<MenuBarVariant>(k - 1), settled);
  console::WriteLine();
  console::WriteLine("Please enter the name of the " + std::string(kOrdinal[static_cast<std::size_t>(k - 2)]) +
                     " Topic of Study,");
  console::WriteLine("or Press <ENTER> to continue.");
  console::WriteLine("Maximum of 6 letters.");
  console::WriteLine("This Topic will be placed as indicated above on the MAIN MENU.");
  std::string name = ReadTopicName(in);
  if (name.empty()) name = "BLANK" + std::to_string(k);
  UpperCaseAscii(name);
  CreateTopicFile(name, log);
  settled.topicNames[static_cast<std::size_t>(k - 1)] = name;
  SaveLines(settled, k, log);
}

// Steps 8 and 9: the edit and quit words of the menu bar (lines 7 and 8).
void AskMenuWord(KeyboardStream& in, files::StudySettings& settled, MenuBarVariant variant,
                 const std::string& defaultWord, FileLog& log) {
  const std::string offer = "Default word is: \"" + defaultWord + "\"";
  console::ClearScreen();
  Bell();
  MenuBarSample(variant, settled);
  console::WriteLine();
  console::WriteLine(offer);
  console::WriteLine("This will be placed as indicated above on the MAIN MENU.");
  std::string word = defaultWord;
  if (IsYes(AskYesNo(in, kChangeQuestion))) {
    console::ClearScreen();
    console::WriteLine(offer);
    console::WriteLine("Enter your new word and press <ENTER> when finished:");
    console::WriteLine("Maximum of 6 letters.");
    word = ReadTextLine(in, files::kShortTextMax);
    UpperCaseAscii(word);
  }
  const int line = variant == MenuBarVariant::EditWord ? 7 : 8;
  settled.Line(line) = word;
  SaveLines(settled, line, log);
}

enum class Picture { QuestionScreen, ErrorScreen, MorePrompts, None };

struct TextOffer {
  int line;  // of the settings file
  Picture picture;
  std::vector<std::string_view> offerLines;
  std::string_view yesLine1, yesLine2;
  bool upperCased;
  std::string_view defaultText;
};

constexpr std::string_view kNewWord = "Please enter your new word and press <ENTER> when finished:";
constexpr std::string_view kNewString = "Please enter your new string and press <ENTER> when finished:";

// Steps 10 to 17: settings lines 9 to 16.
const std::array<TextOffer, 8>& TextOffers() {
  static const std::array<TextOffer, 8> offers = {{
      {9, Picture::QuestionScreen, {"Default word is: \"QUESTION\""}, "Default word is: \"QUESTION\"",
       "Please enter your new word and presss <ENTER> when finished:", true, "QUESTION"},
      {10, Picture::QuestionScreen, {"Default word is: \"ANSWERS\""}, "Default word is: \"ANSWERS\"", kNewWord, true,
       "ANSWERS"},
      {11, Picture::QuestionScreen,
       {"Default command string is:", "\"Please Enter the Correct Answer: \""},
       "Default command string is: \"Please Enter the Correct Answer: \"", kNewString, false,
       "Please Enter the Correct Answer: "},
      {12, Picture::ErrorScreen, {"Default word is: \"WRONG\""}, "Default word is: \"WRONG\"", kNewWord, true, "WRONG"},
      {13, Picture::ErrorScreen, {"Default string is: \"You Typed: \""}, "Default string is: \"You Typed: \"", kNewString,
       false, "You Typed: "},
      {14, Picture::ErrorScreen,
       {"Default command string is: \"Press <ENTER> to try again\""},
       "Default command string is: \"Press <ENTER> to try again\"", kNewString, false, "Press <ENTER> to try again"},
      {15, Picture::MorePrompts, {"Default word is: \"CORRECT\""}, "Default word is: \"CORRECT\"", kNewWord, true,
       "CORRECT"},
      {16, Picture::None,
       {"Default command string is: ", "\"Press <ESC> to exit or <ENTER> to continue\""},
       "Default command string is: \"Press <ESC> to exit or <ENTER> to continue\"", kNewString, false,
       "Press <ESC> to exit or <ENTER> to continue"},
  }};
  return offers;
}

void AskText(KeyboardStream& in, const TextOffer& offer, files::StudySettings& settled, FileLog& log) {
  switch (offer.picture) {
    case Picture::QuestionScreen: ShowQuestionScreenExample(); break;
    case Picture::ErrorScreen: ShowErrorScreenExample(); break;
    case Picture::MorePrompts:
      console::ClearScreen();
      Bell();
      console::WriteLine("Following are some more prompts that appear in various parts");
      console::WriteLine("of the program.");
      console::WriteLine();
      break;
    case Picture::None:
      console::ClearScreen();
      Bell();
      break;
  }
  for (auto line : offer.offerLines) console::WriteLine(line);
  std::string text(offer.defaultText);
  if (IsYes(AskYesNo(in, kChangeQuestion))) {
    console::ClearScreen();
    console::WriteLine(offer.yesLine1);
    console::WriteLine(offer.yesLine2);
    text = ReadTextLine(in, files::kLongTextMax);
    if (offer.upperCased) UpperCaseAscii(text);
  }
  settled.Line(offer.line) = text;
  SaveLines(settled, offer.line, log);
}

void ShowClosingScreen(KeyboardStream& in, const FileLog& log) {
  console::ClearScreen();
  console::WriteLine();
  console::WriteLine();
  Bell();
  console::WriteLine("Once you start TORVA, go to the EDITOR Section and");
  console::WriteLine("ADD IN YOUR QUESTIONS AND ANSWERS for each section");
  console::WriteLine();
  // Said again where it stays on the screen: the question files that were there.
  if (!log.KeptFiles().empty()) {
    std::string kept;
    for (const std::string& name : log.KeptFiles()) kept += (kept.empty() ? "" : ", ") + name;
    console::WriteLine("These question files were there already and keep their questions: " + kept);
    console::WriteLine();
  }
  console::Write("Press <ENTER> to return to DOS");
  in.DiscardLastLine();
}

}  // namespace

void FirstTimeSetup(KeyboardStream& in, FileLog& log) {
  files::StudySettings settled;
  for (bool checked = false;; checked = true) {
    if (!ShowIntro(in)) return;
    // Nothing is created unless the settings file can be written (a read-only folder,
    // another user's link under its name).
    if (!checked) CheckSettingsCanBeWritten(app::site::kSetupFirstSettingsCheck);
    if (AskFirstTopic(in, settled, log)) break;
  }
  for (int k = 2; k <= files::kTopicCount; ++k) AskOtherTopic(in, settled, k, log);
  AskMenuWord(in, settled, MenuBarVariant::EditWord, "EDIT", log);
  AskMenuWord(in, settled, MenuBarVariant::QuitWord, "QUIT", log);
  for (const auto& offer : TextOffers()) AskText(in, offer, settled, log);
  ShowClosingScreen(in, log);
}

}  // namespace setup
