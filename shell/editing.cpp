#include "shell/editing.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/text_lines.h"
#include "files/topic_file.h"
#include "memo/memo_file.h"
#include "memo/memo_status.h"
#include "shell/edit_help.h"
#include "shell/screen_frame.h"
#include "shell/startup.h"
#include "text/messages.h"
#include "text/program_text.h"
#include "ui/colors.h"
#include "ui/commands.h"
#include "ui/framed_window.h"
#include "ui/key_map.h"

namespace shell {

namespace {

constexpr ui::WindowOptions kQuestionOptions = 0x0033;
constexpr int kQuestionExplodeDelay = 20;
constexpr std::size_t kQuestionRoom = 60;
// An Esc this soon after the one that asked was pressed before the question could be
// seen: GNU screen passes on the second of two quick Escs a third of a second after the
// first.
constexpr std::int64_t kEscGraceMicros = 500'000;

// The small framed window with the save question; Y or y saves while it is shown.
// True when editing is over: any answer but a save that failed. After a failed save
// the user stays in the editor with the text and the message, to free some room and
// save again, or to leave with N and drop the text on purpose.
//
// The window is 22 columns by 3 rows inside its frame, from column 30 and row 5: the
// question's lines and the row the cursor wraps to after its last blank. A longer
// translation widens it about the same middle, a longer one still is broken into more
// lines and makes it taller.
// Whether a typed glyph past code page 437 is the language's letter for yes or no (Д, Н).
bool AnswersInLanguage(text::Glyph g) {
  const std::string typed = text::ProgramText::TextOf(g);
  return text::IsYesAnswer(typed) || text::IsNoAnswer(typed);
}

bool AskToSave(memo::MemoFile& editor) {
  // TRANSLATORS: The question in a small framed window over the editor when Esc leaves
  // it; the answer is one key, the letter for yes (any other key is no). [room 60]
  const std::string question = _("Did you want to save\nany new changes? [Y/N] ");
  const std::vector<std::string> lines = console::LinesWithin(question, kQuestionRoom);
  int width = 0;
  for (const std::string& line : lines) {
    const std::string_view shown = std::string_view(line).substr(0, line.find_last_not_of(' ') + 1);
    width = std::max(width, static_cast<int>(text::ProgramText::Columns(shown)));
  }
  width = std::max(width, 22);
  const int left = std::clamp(30 - (width - 22 + 1) / 2, 2, console::kColumns - width);
  const int bottom = std::min(5 + std::max(3, static_cast<int>(lines.size()) + 1) - 1, console::kRows - 1);
  ui::FramedWindow window;
  if (!window.Init(left, 5, left + width - 1, bottom, ui::SharedColors, kQuestionOptions)) return true;
  window.SetExplodeDelay(kQuestionExplodeDelay);
  window.SetAltFrameChars(ui::SingleLineFrameChars);
  window.Draw();
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) console::WriteLine(lines[i]);
  console::Write(lines.back());
  // Keys that came in the same read as the Esc that asked, and an Esc right after it,
  // were typed before the question was on the screen (a multiplexer may hold an Esc back
  // and send it with the next key, or a while later): they do not answer it, so none of
  // them can drop the text unseen. Nor does a letter outside the program's texts that is
  // not the language's own yes or no: on a Cyrillic layout the Y key types "Н", which an
  // English question must not take for No (a Russian one shows it as its no).
  const std::uint32_t asked = console::LastKeyRead();
  const std::int64_t askedAt = console::MonotonicMicros();
  console::KeyWord key;
  bool unseen;
  do {
    key = console::ReadKey();
    unseen = (asked != 0 && console::LastKeyRead() == asked) ||
             (key == console::key::kEsc && console::MonotonicMicros() - askedAt < kEscGraceMicros) ||
             (console::KeyGlyph(key) >= 0x100 && !AnswersInLanguage(console::KeyGlyph(key)));
  } while (unseen);
  bool saved = true;
  if (text::IsYesAnswer(text::ProgramText::TextOf(console::KeyGlyph(key)))) {
    saved = editor.Save();
  } else {
    window.Erase();
  }
  window.Done();  // erases it first when it is still shown
  return saved;
}

}  // namespace

void EditTopicFile() {
  memo::MemoFile editor;
  if (!editor.Init(2, 4, 79, 9, ui::SharedColors, ui::DefaultWindowOptions | ui::woFramed,
                   files::kTopicEditorBuffer)) {
    console::HaltWithMessage(0, text::Fill(_("Failed to init MemoFile. Status = {1}"), {std::to_string(ui::InitStatus)}) +
                                    "\n");
  }
  editor.SetStatusHook(memo::DrawMemoStatusLine);
  editor.SetErrorHook(memo::ShowMemoError);
  for (std::size_t slot = 0; slot < topicFlags.size(); ++slot) {
    if (!topicFlags[slot]) continue;
    std::int32_t fileSize = 0;
    editor.Load(studySettings.topicNames[slot] + ".DAT", fileSize);
    topicFlags[slot] = false;
    break;
  }
  ui::MemoKeyMap.AddBindings(ui::kQuestionEditingKeys);

  bool done = false;
  do {
    editor.Process();
    const ui::Command command = editor.LastCommand();
    if (command == ui::cmdSaveFile) {
      editor.Save();
    } else if (command == ui::cmdQuit) {
      done = AskToSave(editor);
    } else if (command == ui::cmdError) {
      done = true;
    }
  } while (!done);

  // An editor that never ran (a load error was pending) is not on the screen; erasing
  // it would only report that.
  if (editor.OnScreen()) editor.Erase();
  editor.Done();
  DrawScreenFrame();
}

void RunEditing() {
  ShowEditHelp();
  EditTopicFile();
}

}  // namespace shell
