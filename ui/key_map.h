// The engine that turns keys into commands through a byte table, and the two
// program-wide maps: MenuKeyMap for menus and MemoKeyMap for memo editors.
//
// Table format (capacity + 1 bytes, the last one always 0): entries one after the
// other, each L, then L - 1 key bytes, then the command byte; L = 0 ends the table.
// An ordinary key contributes its character, an extended key 0 and its scan code, so
// a binding of one or two keys takes 1 to 4 key bytes. An entry whose key bytes are
// all 255 and whose command is 0 is a removed binding; a new binding of exactly the
// same length may take its place.
//
// The two tables of the program are written as bindings by name (a key, or two, and
// the command they give) and turned into those bytes as the program is compiled; the
// bytes, their order included, are what the maps behave by.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "ui/commands.h"

namespace ui {

// A key as the tables hold it: a DOS key word, the character in the low byte, or 0 and
// the scan code in the high byte for an extended key (mouse buttons are the extended
// codes 233 to 239). The tables keep this form whatever width the keys read from the
// console take.
using DosKey = std::uint16_t;

// One binding of a key table: one or two keys and the command they give.
struct KeyBinding {
  constexpr KeyBinding(DosKey key, Command gives) : keys{key, 0}, keyCount(1), command(gives) {}
  constexpr KeyBinding(DosKey first, DosKey second, Command gives)
      : keys{first, second}, keyCount(2), command(gives) {}

  std::array<DosKey, 2> keys;
  std::uint8_t keyCount;
  Command command;
};

class CommandWindow;

using KeyReader = KeyWord (*)();
using KeyPressedTest = bool (*)();
using HelpRoutine = void (*)(std::uint8_t unitCode, CommandWindow& window, std::uint16_t helpIndex);

// Errors of KeyCommandMap::AddCommand (kept in errorCode; the first one blocks
// every later addition to that map).
inline constexpr std::uint16_t kmErrorKeyConflict = 12050;  // shares its beginning with a binding
inline constexpr std::uint16_t kmErrorTableFull = 12051;
inline constexpr std::uint16_t kmErrorKeyCount = 18501;     // key count other than 1 or 2
inline constexpr std::uint16_t kmErrorNoDosKey = 12052;     // a key of a character code page 437 lacks

class KeyCommandMap {
 public:
  // The table is referenced, not copied: bindings added later change it in place.
  void Init(std::uint8_t* table, std::uint16_t capacity);
  void Done();

  void EnableOptions(std::uint16_t bits);
  bool MouseEnabled() const { return (options & kmMouse) != 0; }
  // Replaces the key reader; the key-pressed test stays. The reader must wait for a
  // key and, when the map reads the mouse, deliver the buttons itself.
  void SetKeyReader(KeyReader reader) { keyReader = reader; }
  void SetHelpRoutine(HelpRoutine routine) { helpRoutine = routine; }

  KeyWord ReadKey();
  bool KeyPressed();
  // Reads keys until the sequence is decided; key gets the last key word read.
  Command GetCommand(KeyWord& key);
  // Binds one or two keys to command (0 removes the binding). Failures go to errorCode.
  void AddCommand(Command command, std::uint8_t keyCount, KeyWord key1, KeyWord key2);
  // AddCommand for each binding, in order.
  void AddBindings(std::span<const KeyBinding> bindings);

  // Matches a key sequence against the table: 0 no entry begins with it, 1 it is
  // the beginning of a longer entry, 2 complete match (command set).
  int Match(const std::uint8_t* sequence, int length, Command& command) const;

  std::uint8_t* table = nullptr;
  std::uint16_t capacity = 0;
  std::uint16_t options = 0;
  KeyReader keyReader = nullptr;
  KeyPressedTest keyPressed = nullptr;
  HelpRoutine helpRoutine = nullptr;
  std::uint16_t errorCode = 0;

 private:
  void ChooseReaders();
};

// The two maps of the program, with the tables they own. Built by InitKeyMaps
// (or the two calls it makes) at start-up; building again restores the tables.
inline constexpr std::uint16_t kMenuKeyMapCapacity = 110;
inline constexpr std::uint16_t kMemoKeyMapCapacity = 250;
extern KeyCommandMap MenuKeyMap;
extern KeyCommandMap MemoKeyMap;
extern std::array<std::uint8_t, kMenuKeyMapCapacity + 1> MenuKeyTable;
extern std::array<std::uint8_t, kMemoKeyMapCapacity + 1> MemoKeyTable;

void InitMemoKeyMap();
void InitMenuKeyMap();
void InitKeyMaps();

// What the question editing adds to MemoKeyMap as it starts, behind the editor's own
// table: F2 saves.
inline constexpr KeyBinding kQuestionEditingKeys[] = {{console::key::kF2, cmdSaveFile}};

}  // namespace ui
