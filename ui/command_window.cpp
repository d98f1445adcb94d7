#include "ui/command_window.h"

#include "console/console.h"
#include "text/messages.h"

namespace ui {

void DefaultErrorHook(std::uint8_t /*unitCode*/, std::uint16_t& errorCode, std::string_view /*message*/) {
  if (errorCode == 0) return;
  console::BellTone(700, 100);
}

bool CommandWindow::Init(int x1, int y1, int x2, int y2, const ColorSet& colors, WindowOptions options,
                         KeyCommandMap* map, std::uint8_t unitCode) {
  helpIndex_ = 0;
  lastCommand_ = cmdNone;
  lastKey_ = 0;
  map_ = map;
  errorHook_ = DefaultErrorHook;
  errorCode_ = 0;
  unitCode_ = unitCode;
  return FramedWindow::Init(x1, y1, x2, y2, colors, options);
}

void CommandWindow::Process() {
  lastCommand_ = cmdError;
  if (errorCode_ != 0) return;
  ClearErrors();
  // The pointer is hidden for the loop and shown again if the map reads the mouse; at
  // the end exactly this hide is undone. (Restoring "was it shown" instead would leave
  // the count one lower after an editor run that began hidden, and the menu's next run
  // would come up without its pointer.)
  console::HideMouse();
  const bool reshown = map_ && map_->MouseEnabled();
  if (reshown) console::ShowMouse();
  RunCommandLoop();
  if (!reshown) console::ShowMouse();
}

void CommandWindow::RunCommandLoop() { GetNextCommand(); }

void CommandWindow::GetNextCommand() {
  if (!map_) {
    ReportError(kErrNoKeyMap, {});
    return;
  }
  lastCommand_ = map_->GetCommand(lastKey_);
}

void CommandWindow::RequestHelp(std::uint16_t index) {
  if (!map_) {
    ReportError(kErrNoKeyMap, {});
    return;
  }
  // Without a help routine a help request shows nothing.
  if (map_->helpRoutine) map_->helpRoutine(unitCode_, *this, index);
}

void CommandWindow::ReportError(std::uint16_t code, std::string_view message) {
  SetStatus(code);
  // No error: nothing is shown and nothing stays pending.
  if (IsNoError(code)) {
    errorCode_ = 0;
    return;
  }
  errorCode_ = code;
  if (errorHook_) errorHook_(unitCode_, errorCode_, message);
  // Advisory codes (and "no error", which the hook may have made of it) are done with
  // once shown; the rest stay pending.
  if (IsNoError(errorCode_) || IsAdvisory(errorCode_)) errorCode_ = 0;
}

std::uint16_t CommandWindow::TakeError() {
  const std::uint16_t code = errorCode_;
  errorCode_ = 0;
  return code;
}

void CommandWindow::ReportErrorCode(std::uint16_t code) {
  ReportError(code, code % 10000 == kErrNoMemory ? _("Insufficient memory") : std::string());
}

}  // namespace ui
