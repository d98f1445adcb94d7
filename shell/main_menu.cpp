#include "shell/main_menu.h"

#include <string>

#include "console/console.h"
#include "shell/editing.h"
#include "shell/exit_screen.h"
#include "shell/quiz.h"
#include "shell/screen_frame.h"
#include "shell/startup.h"
#include "ui/ui.h"
#include "text/messages.h"

namespace shell {

static_assert(ui::kMenuTopics == files::kTopicCount, "the menu has an item for every topic");

std::uint16_t BuildMainMenu(ui::BarMenu& menu) {
  console::SetCursorShape(console::CursorShape::Hidden);
  DrawScreenFrame();
  DrawTitleBox();
  ui::TopicMenuTexts texts;
  for (std::size_t slot = 0; slot < texts.topics.size(); ++slot) texts.topics[slot] = studySettings.topicNames[slot];
  texts.edit = studySettings.editWord;
  texts.quit = studySettings.quitWord;
  return ui::BuildTopicMenu(menu, texts);
}

void RunMainMenu() {
  console::ClearScreen();
  ui::BarMenu menu;
  const std::uint16_t status = BuildMainMenu(menu);
  if (status != 0) {
    console::HaltWithMessage(1, text::Fill(_("Error initializing menu: {1}"), {std::to_string(status)}) + "\n");
  }
  if (console::MousePresent()) {
    const auto pointer = ui::SharedColors.Pair(ui::kPairMousePointer);
    console::SetMousePointer(4, pointer.Attr());
    console::ShowMouse();
    ui::MenuKeyMap.EnableOptions(ui::kmMouse);
  }
  ui::MenuKeyMap.SetKeyReader(WaitKeyWithClock);
  menu.Draw();
  exitRequested = false;
  do {
    menu.Process();
    menu.Erase();
    if (menu.LastCommand() == ui::cmdSelect) {
      const std::int32_t item = menu.SelectedKey();
      if (const auto slot = ui::QuizTopic(item)) {
        topicFlags[static_cast<std::size_t>(*slot)] = true;
        RunQuiz();
      } else if (item == ui::kQuitItem) {
        ShowExitScreen();
      } else if (const auto edited = ui::EditTopic(item)) {
        topicFlags[static_cast<std::size_t>(*edited)] = true;
        RunEditing();
      }
    }
  } while (!exitRequested);
  // The loop has erased the menu already; erasing a window that is off the
  // screen would only report an error (and beep).
  if (menu.OnScreen()) menu.Erase();
  console::HideMouse();
  menu.Done();
}

}  // namespace shell
