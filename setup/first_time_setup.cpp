#include "setup/first_time_setup.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_error_sites.h"
#include "console/console.h"
#include "console/text_lines.h"
#include "files/settings.h"
#include "files/topic_file.h"
#include "setup/defaults.h"
#include "setup/examples.h"
#include "setup/topic_names.h"
#include "setup/topic_rename.h"
#include "text/messages.h"

namespace setup {
namespace {

// TRANSLATORS: tvset's question whether to change the text it has just shown; the
// letters are those of yes and no (a blank follows it).
std::string ChangeQuestion() { return _("Do you want to change this? [Y/N]") + " "; }

// The settings file as settled so far: its first `lines` lines, saved whole.
void SaveLines(const files::StudySettings& settled, int lines, FileLog& log) {
  files::SaveSettingsLines(settled, lines);
  log.SettingsLines(lines);
}

// The lines of a text, each filled out with blanks to width columns.
void WritePadded(const std::string& lines, std::size_t width) {
  for (const std::string& line : console::LinesWithin(lines, 79)) console::WriteLine(console::PlacedIn(line, 0, width));
}

void WriteLines(const std::string& lines) { WritePadded(lines, 0); }

// Step 1. Returns false when the user chose not to go on.
bool ShowIntro(KeyboardStream& in) {
  console::ClearScreen();
  // TRANSLATORS: The first screen of tvset's first run, as written; tvset writes lines
  // of up to 79 columns. [room 79]
  WritePadded(_("This is the configuration program for TORVA2.1 and\n"
                "any newer versions of TORVA.\n"
                "It keeps any existing .DAT files from any previous\n"
                "versions of TORVA: a topic whose question file is\n"
                "there already keeps its questions.\n"
                "If you have any problems with this configuration\n"
                "just delete the \"TORVA.CFG\" file and start over."),
              51);
  console::WriteLine();
  // TRANSLATORS: Under it: tvset's own texts are in the language of the system; what it
  // asks for is what torva will show. [room 79]
  WritePadded(_("To make this program as Multi-Lingual as possible\n"
                "please change the words to the word that means the\n"
                "same in YOUR language."),
              50);
  console::WriteLine();
  // TRANSLATORS: [room 79]
  return !text::IsNoAnswer(AskYesNo(in, _("Do you want to continue? [Y/N]")));
}

// Step 2. Returns false when the name was left empty (the dialogue starts over).
bool AskFirstTopic(KeyboardStream& in, files::StudySettings& settled, FileLog& log) {
  console::ClearScreen();
  MenuBarSample(MenuBarVariant::Topic1, settled);
  console::WriteLine();
  // TRANSLATORS: Under a picture of the menu bar, with carets under the first topic's
  // place. [room 79]
  console::WriteLine(_("Please enter the name of the FIRST Topic of Study."));
  // TRANSLATORS: [room 79]
  console::WriteLine(_("Maximum of 6 letters. DO NOT use any Spaces, Commas, Periods etc."));
  // TRANSLATORS: [room 79]
  console::WriteLine(_("This Topic will be placed as indicated above on the MAIN MENU."));
  std::string name = ReadTopicName(in);
  if (name.empty()) {
    console::ClearScreen();
    // TRANSLATORS: When the first topic's name was left empty. [room 79]
    console::WriteLine(_("You MUST enter a Subject here"));
    // TRANSLATORS: [room 79]
    console::Write(_("Press <ENTER> to try again"));
    in.DiscardLine();
    return false;
  }
  UpperCase(name);
  CreateTopicFile(name, log);
  settled.topicNames[0] = name;
  SaveLines(settled, 1, log);
  return true;
}

// The question for topic k (2..6): a sentence each, for languages whose ordinals agree
// with the words around them.
std::string OtherTopicQuestion(int k) {
  switch (k) {
    // TRANSLATORS: [room 79]
    case 2: return _("Please enter the name of the SECOND Topic of Study,");
    // TRANSLATORS: [room 79]
    case 3: return _("Please enter the name of the THIRD Topic of Study,");
    // TRANSLATORS: [room 79]
    case 4: return _("Please enter the name of the FOURTH Topic of Study,");
    // TRANSLATORS: [room 79]
    case 5: return _("Please enter the name of the FIFTH Topic of Study,");
    // TRANSLATORS: [room 79]
    default: return _("Please enter the name of the SIXTH Topic of Study,");
  }
}

// Steps 3 to 7: topic k (2..6).
void AskOtherTopic(KeyboardStream& in, files::StudySettings& settled, int k, FileLog& log) {
  console::ClearScreen();
  Bell();
  MenuBarSample(static_cast<MenuBarVariant>(k - 1), settled);
  console::WriteLine();
  console::WriteLine(OtherTopicQuestion(k));
  // TRANSLATORS: Enter alone gives the topic a name of its own ("BLANK2"). [room 79]
  console::WriteLine(_("or Press <ENTER> to continue."));
  // TRANSLATORS: [room 79]
  console::WriteLine(_("Maximum of 6 letters."));
  console::WriteLine(_("This Topic will be placed as indicated above on the MAIN MENU."));
  std::string name = ReadTopicName(in);
  if (name.empty()) name = DefaultTopicName(k);
  UpperCase(name);
  CreateTopicFile(name, log);
  settled.topicNames[static_cast<std::size_t>(k - 1)] = name;
  SaveLines(settled, k, log);
}

// The offer of a default: "Default word is: "QUESTION"" and its kin.
enum class Label { Word, String, Command };

std::string Offer(Label label, const std::string& value) {
  switch (label) {
    // TRANSLATORS: tvset offers a default; {1} is the text offered. [room 79; {1} 20]
    case Label::Word: return text::Fill(_("Default word is: \"{1}\""), {value});
    // TRANSLATORS: [room 79; {1} 20]
    case Label::String: return text::Fill(_("Default string is: \"{1}\""), {value});
    // TRANSLATORS: [room 79; {1} 42]
    case Label::Command: return text::Fill(_("Default command string is: \"{1}\""), {value});
  }
  return {};
}

// Steps 8 and 9: the edit and quit words of the menu bar (lines 7 and 8).
void AskMenuWord(KeyboardStream& in, files::StudySettings& settled, MenuBarVariant variant, FileLog& log) {
  const int line = variant == MenuBarVariant::EditWord ? 7 : 8;
  const std::string defaultWord = DefaultSettingsText(line);
  const std::string offer = Offer(Label::Word, defaultWord);
  console::ClearScreen();
  Bell();
  MenuBarSample(variant, settled);
  console::WriteLine();
  console::WriteLine(offer);
  // TRANSLATORS: [room 79]
  console::WriteLine(_("This will be placed as indicated above on the MAIN MENU."));
  std::string word = defaultWord;
  if (IsYes(AskYesNo(in, ChangeQuestion()))) {
    console::ClearScreen();
    console::WriteLine(offer);
    // TRANSLATORS: [room 79]
    console::WriteLine(_("Enter your new word and press <ENTER> when finished:"));
    console::WriteLine(_("Maximum of 6 letters."));
    word = ReadTextLine(in, files::kShortTextMax);
    UpperCase(word);
  }
  settled.Line(line) = word;
  SaveLines(settled, line, log);
}

enum class Picture { QuestionScreen, ErrorScreen, MorePrompts, None };

struct TextOffer {
  int line;  // of the settings file
  Picture picture;
  Label label;
  // The label on a line of its own, the value quoted below it (with a blank after the
  // label where the English has one).
  bool labelAlone, blankAfterLabel;
  bool newWord;  // asked for a new word (else a new string)
  bool upperCased;
};

// Steps 10 to 17: settings lines 9 to 16.
constexpr std::array<TextOffer, 8> kTextOffers = {{
    {9, Picture::QuestionScreen, Label::Word, false, false, true, true},
    {10, Picture::QuestionScreen, Label::Word, false, false, true, true},
    {11, Picture::QuestionScreen, Label::Command, true, false, false, false},
    {12, Picture::ErrorScreen, Label::Word, false, false, true, true},
    {13, Picture::ErrorScreen, Label::String, false, false, false, false},
    {14, Picture::ErrorScreen, Label::Command, false, false, false, false},
    {15, Picture::MorePrompts, Label::Word, false, false, true, true},
    {16, Picture::None, Label::Command, true, true, false, false},
}};

std::string NewTextRequest(const TextOffer& offer) {
  // The question heading's request as it always read.
  // TRANSLATORS: [room 79]
  if (offer.line == 9) return _("Please enter your new word and presss <ENTER> when finished:");
  // TRANSLATORS: [room 79]
  if (offer.newWord) return _("Please enter your new word and press <ENTER> when finished:");
  // TRANSLATORS: [room 79]
  return _("Please enter your new string and press <ENTER> when finished:");
}

void AskText(KeyboardStream& in, const TextOffer& offer, files::StudySettings& settled, FileLog& log) {
  switch (offer.picture) {
    case Picture::QuestionScreen: ShowQuestionScreenExample(); break;
    case Picture::ErrorScreen: ShowErrorScreenExample(); break;
    case Picture::MorePrompts:
      console::ClearScreen();
      Bell();
      // TRANSLATORS: Before tvset offers the word of the celebration. [room 79]
      WriteLines(_("Following are some more prompts that appear in various parts\nof the program."));
      console::WriteLine();
      break;
    case Picture::None:
      console::ClearScreen();
      Bell();
      break;
  }
  const std::string defaultText = DefaultSettingsText(offer.line);
  const std::string offerLine = Offer(offer.label, defaultText);
  if (offer.labelAlone) {
    // TRANSLATORS: The same label when the text offered follows on a line of its own.
    // [room 79]
    console::WriteLine(_("Default command string is:") + (offer.blankAfterLabel ? " " : ""));
    // TRANSLATORS: The text offered, on a line of its own under that label. [room 79; {1} 60]
    console::WriteLine(text::Fill(C_("a text offered", "\"{1}\""), {defaultText}));
  } else {
    console::WriteLine(offerLine);
  }
  std::string value = defaultText;
  if (IsYes(AskYesNo(in, ChangeQuestion()))) {
    console::ClearScreen();
    console::WriteLine(offerLine);
    console::WriteLine(NewTextRequest(offer));
    value = ReadTextLine(in, files::kLongTextMax);
    if (offer.upperCased) UpperCase(value);
  }
  settled.Line(offer.line) = value;
  SaveLines(settled, offer.line, log);
}

void ShowClosingScreen(KeyboardStream& in, const FileLog& log) {
  console::ClearScreen();
  console::WriteLine();
  console::WriteLine();
  Bell();
  // TRANSLATORS: tvset's last screen; EDITOR stands for the menu's edit entry. [room 79]
  WriteLines(_("Once you start TORVA, go to the EDITOR Section and\nADD IN YOUR QUESTIONS AND ANSWERS for each section"));
  console::WriteLine();
  // Said again where it stays on the screen: the question files that were there.
  if (!log.KeptFiles().empty()) {
    std::string kept;
    for (const std::string& name : log.KeptFiles()) kept += (kept.empty() ? "" : ", ") + name;
    // TRANSLATORS: {1} lists the files by name ("MATH.DAT, HIST.DAT").
    console::WriteLine(text::Fill(_("These question files were there already and keep their questions: {1}"), {kept}));
    console::WriteLine();
  }
  // TRANSLATORS: The last line of tvset's first run; Enter ends tvset. [room 79]
  console::Write(_("Press <ENTER> to leave tvset"));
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
  AskMenuWord(in, settled, MenuBarVariant::EditWord, log);
  AskMenuWord(in, settled, MenuBarVariant::QuitWord, log);
  for (const auto& offer : kTextOffers) AskText(in, offer, settled, log);
  ShowClosingScreen(in, log);
}

}  // namespace setup
