#include "shell/editing.h"

#include <string>

#include "console/console.h"
#include "files/topic_file.h"
#include "memo/memo_file.h"
#include "memo/memo_status.h"
#include "shell/edit_help.h"
#include "shell/screen_frame.h"
#include "shell/startup.h"
#include "ui/colors.h"
#include "ui/commands.h"
#include "ui/framed_window.h"
#include "ui/key_map.h"

namespace shell {

namespace {

constexpr ui::WindowOptions kQuestionOptions = 0x0033;
constexpr int kQuestionExplodeDelay = 20;
// An Esc this soon after the one that asked was pressed before the question could be
// seen: GNU screen passes on the second of two quick Escs a third of a second after the
// first.
constexpr std::int64_t kEscGraceMicros = 500'000;

// The small framed window with the save question; Y or y saves while it is shown.
// True when editing is over: any answer but a save that failed. After a failed save
// the user stays in the editor with the text and the message, to free some room and
// save again, or to leave with N and drop the text on purpose.
bool AskToSave(memo::MemoFile& editor) {
  ui::FramedWindow question;
  if (!question.Init(30, 5, 51, 7, ui::SharedColors, kQuestionOptions)) return true;
  question.SetExplodeDelay(kQuestionExplodeDelay);
  question.SetAltFrameChars(ui::SingleLineFrameChars);
  question.Draw();
  console::WriteLine("Did you want to save");
  console::Write("any new changes? [Y/N] ");
  // Keys that came in the same read as the Esc that asked, and an Esc right after it,
  // were typed before the question was on the screen (a multiplexer may hold an Esc back
  // and send it with the next key, or a while later): they do not answer it, so none of
  // them can drop the text unseen. Nor does a letter code page 437 lacks: on a Cyrillic
  // layout the Y key types "Н", which must not be taken for No.
  const std::uint32_t asked = console::LastKeyRead();
  const std::int64_t askedAt = console::MonotonicMicros();
  console::KeyWord key;
  bool unseen;
  do {
    key = console::ReadKey();
    unseen = (asked != 0 && console::LastKeyRead() == asked) ||
             (key == console::key::kEsc && console::MonotonicMicros() - askedAt < kEscGraceMicros) ||
             console::KeyGlyph(key) >= 0x100;
  } while (unseen);
  const std::uint8_t c = console::KeyCp437(key);
  bool saved = true;
  if (c == 'Y' || c == 'y') {
    saved = editor.Save();
  } else {
    question.Erase();
  }
  question.Done();  // erases it first when it is still shown
  return saved;
}

}  // namespace

void EditTopicFile() {
  memo::MemoFile editor;
  if (!editor.Init(2, 4, 79, 9, ui::SharedColors, ui::DefaultWindowOptions | ui::woFramed,
                   files::kTopicEditorBuffer)) {
    console::HaltWithMessage(0, "Failed to init MemoFile. Status = " + std::to_string(ui::InitStatus) + "\n");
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
