// A framed window that reads commands through a key map and runs a processing
// loop: the bar menu and the memo editor are command windows.
//
// Errors of a command window pass through its error hook. Codes that are
// multiples of 10000 mean no error; codes from 10000 to 40000 are advisory and
// cleared once shown; any other code stays pending, and while one is pending
// Process returns at once with cmdError.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/framed_window.h"
#include "ui/key_map.h"

namespace ui {

// unitCode names the kind of window; the hook may change errorCode.
using ErrorHook = void (*)(std::uint8_t unitCode, std::uint16_t& errorCode, std::string_view message);

// Sounds 700 Hz for 100 ms when errorCode is nonzero.
void DefaultErrorHook(std::uint8_t unitCode, std::uint16_t& errorCode, std::string_view message);

inline constexpr std::uint16_t kErrNoKeyMap = 8108;
inline constexpr std::uint8_t kUnitMenu = 4;

// The class of an error code is its value: a multiple of 10000 is no error, a code from
// 10000 to 40000 is advisory (shown, then cleared), any other stays pending.
constexpr bool IsNoError(std::uint16_t code) { return code % 10000 == 0; }
constexpr bool IsAdvisory(std::uint16_t code) { return code >= 10000 && code <= 40000 && !IsNoError(code); }
// The advisory form of an error number (a DOS error of a save, say): the window shows it
// and goes on.
constexpr std::uint16_t AdvisoryCode(int error) { return static_cast<std::uint16_t>(10000 + error); }

class CommandWindow : public FramedWindow {
 public:
  bool Init(int x1, int y1, int x2, int y2, const ColorSet& colors, WindowOptions options,
            KeyCommandMap* map, std::uint8_t unitCode);

  // Runs the window's command loop; lastCommand tells how it ended.
  void Process();

  Command LastCommand() const { return lastCommand_; }
  void SetLastCommand(Command c) { lastCommand_ = c; }
  KeyWord LastKey() const { return lastKey_; }
  void SetLastKey(KeyWord k) { lastKey_ = k; }

  // lastCommand and lastKey from the map.
  virtual void GetNextCommand();
  virtual void RequestHelp(std::uint16_t index);

  void ReportError(std::uint16_t code, std::string_view message);
  std::uint16_t ErrorCode() const { return errorCode_; }
  std::uint16_t TakeError();
  void SetErrorHook(ErrorHook hook) { errorHook_ = hook; }
  ErrorHook GetErrorHook() const { return errorHook_; }

  std::uint16_t HelpIndex() const { return helpIndex_; }
  void SetHelpIndex(std::uint16_t index) { helpIndex_ = index; }
  KeyCommandMap* Map() const { return map_; }
  void SetMap(KeyCommandMap* map) { map_ = map; }
  std::uint8_t UnitCode() const { return unitCode_; }

  void ReportErrorCode(std::uint16_t code) override;
  bool IsCommandWindow() const override { return true; }

 protected:
  // The loop Process runs after its checks; it leaves the final command in
  // lastCommand. The base loop reads one command.
  virtual void RunCommandLoop();

 private:
  std::uint16_t helpIndex_ = 0;
  Command lastCommand_ = 0;
  KeyWord lastKey_ = 0;
  KeyCommandMap* map_ = nullptr;
  ErrorHook errorHook_ = DefaultErrorHook;
  std::uint16_t errorCode_ = 0;
  std::uint8_t unitCode_ = 0;
};

}  // namespace ui
