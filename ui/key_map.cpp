#include "ui/key_map.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/cp437.h"

namespace ui {
namespace {

// A sequence typed so far; two keys take at most four bytes.
constexpr int kSequenceBytes = 6;

// Appends the bytes of one key; returns the new length.
int AppendKey(std::uint8_t* seq, int length, KeyWord key) {
  const auto low = static_cast<std::uint8_t>(key & 0xFF);
  if (low == 0) {
    seq[length++] = 0;
    seq[length++] = static_cast<std::uint8_t>(key >> 8);
  } else {
    seq[length++] = low;
  }
  return length;
}

bool IsRemoved(const std::uint8_t* entry) {
  const int keyBytes = entry[0] - 1;
  if (entry[1 + keyBytes] != 0) return false;
  for (int i = 1; i <= keyBytes; ++i)
    if (entry[i] != 255) return false;
  return true;
}

// Restores the command-reading flag however the reader returns.
class CommandReadingScope {
 public:
  CommandReadingScope() : previous_(console::SetCommandReading(true)) {}
  ~CommandReadingScope() { console::SetCommandReading(previous_); }
  CommandReadingScope(const CommandReadingScope&) = delete;
  CommandReadingScope& operator=(const CommandReadingScope&) = delete;

 private:
  bool previous_;
};

}  // namespace

void KeyCommandMap::Init(std::uint8_t* t, std::uint16_t cap) {
  table = t;
  capacity = cap;
  options = kmCtrlSecondKey;
  errorCode = 0;
  helpRoutine = nullptr;
  ChooseReaders();
}

void KeyCommandMap::Done() {
  table = nullptr;
  capacity = 0;
  keyReader = nullptr;
  keyPressed = nullptr;
  helpRoutine = nullptr;
}

void KeyCommandMap::ChooseReaders() {
  // The console records mouse events for the whole program; the map only decides
  // whether its reader delivers the buttons.
  if (MouseEnabled() && console::MousePresent()) {
    keyReader = console::ReadKeyOrButton;
    keyPressed = console::KeyOrButtonPressed;
  } else {
    keyReader = console::ReadKey;
    keyPressed = console::KeyPressed;
  }
}

void KeyCommandMap::EnableOptions(std::uint16_t bits) {
  options = static_cast<std::uint16_t>(options | (bits & ~kmReserved));
  if (bits & kmMouse) ChooseReaders();
}

KeyWord KeyCommandMap::ReadKey() { return keyReader ? keyReader() : console::ReadKey(); }

bool KeyCommandMap::KeyPressed() { return keyPressed ? keyPressed() : console::KeyPressed(); }

int KeyCommandMap::Match(const std::uint8_t* seq, int length, Command& command) const {
  if (!table) return 0;
  int p = 0;
  while (p < capacity) {
    const int l = table[p];
    if (l == 0 || p + 1 + l > capacity) break;  // end, or an entry that would run past the table
    const int keyBytes = l - 1;
    // A removed binding stands for no keys at all: a typed 255 must not match it.
    if (keyBytes > 0 && !IsRemoved(table + p)) {
      const int n = std::min(keyBytes, length);
      if (std::memcmp(table + p + 1, seq, static_cast<std::size_t>(n)) == 0) {
        if (keyBytes == length) {
          command = table[p + 1 + keyBytes];
          return 2;
        }
        return 1;
      }
    }
    p += 1 + l;
  }
  return 0;
}

Command KeyCommandMap::GetCommand(KeyWord& key) {
  std::uint8_t seq[kSequenceBytes] = {};
  int length = 0;
  for (;;) {
    {
      CommandReadingScope reading;
      key = ReadKey();
    }
    const auto low = static_cast<std::uint8_t>(key & 0xFF);
    if (low != 0 && length > 0 && (options & kmCtrlSecondKey)) {
      std::uint8_t c = console::UpCase(low);
      if (c >= 65 && c <= 95) c = static_cast<std::uint8_t>(c - 64);
      seq[length++] = c;
    } else {
      length = AppendKey(seq, length, key);
    }
    Command command = cmdNone;
    const int result = Match(seq, length, command);
    if (result == 2) return command;
    if (result == 1 && length + 2 <= kSequenceBytes) continue;
    if (length == 1 && ((seq[0] >= 32 && seq[0] <= 126) || seq[0] >= 128)) return cmdChar;
    return cmdNone;
  }
}

void KeyCommandMap::AddCommand(Command command, std::uint8_t keyCount, KeyWord key1, KeyWord key2) {
  if (errorCode != 0 || !table) return;
  if (keyCount != 1 && keyCount != 2) {
    errorCode = kmErrorKeyCount;
    return;
  }
  std::uint8_t seq[kSequenceBytes] = {};
  int length = AppendKey(seq, 0, key1);
  if (keyCount == 2) length = AppendKey(seq, length, key2);

  Command bound = 0;
  switch (Match(seq, length, bound)) {
    case 2: {
      // Find the entry again and replace its command, or remove it.
      int p = 0;
      while (table[p] != 0) {
        const int keyBytes = table[p] - 1;
        if (keyBytes == length && !IsRemoved(table + p) &&
            std::memcmp(table + p + 1, seq, static_cast<std::size_t>(length)) == 0)
          break;
        p += 1 + table[p];
      }
      if (command == 0) std::memset(table + p + 1, 255, static_cast<std::size_t>(length));
      table[p + 1 + length] = static_cast<std::uint8_t>(command);
      return;
    }
    case 1:
      errorCode = kmErrorKeyConflict;
      return;
    default:
      break;
  }

  // The first removed binding of exactly this length, or the terminator.
  const int l = length + 1;
  int p = 0;
  while (p < capacity && table[p] != 0 && p + 1 + table[p] <= capacity) {
    if (table[p] == l && IsRemoved(table + p)) break;
    p += 1 + table[p];
  }
  const bool reuse = p < capacity && table[p] != 0;
  if (!reuse && p + l + 1 > capacity) {
    errorCode = kmErrorTableFull;
    return;
  }
  table[p] = static_cast<std::uint8_t>(l);
  std::memcpy(table + p + 1, seq, static_cast<std::size_t>(length));
  table[p + l] = static_cast<std::uint8_t>(command);
  // Keep the table terminated even if the free room was not zero; the byte at
  // the capacity is the table's own always-zero end.
  if (!reuse && p + l + 1 < capacity) table[p + l + 1] = 0;
}

// ---- the two maps of the program -------------------------------------------------

namespace {

// Up, Down, Left, Right, F1, Home, End; Ctrl-E, -W, -X, -Z, -S, -D; Esc, Enter;
// Ctrl-Q Ctrl-R, Ctrl-Q Ctrl-C; the mouse buttons left, right, left + right.
constexpr std::uint8_t kMenuKeys[] = {
    3, 0, 72, cmdUp,   3, 0, 80, cmdDown, 3, 0, 75, cmdLeft, 3, 0, 77, cmdRight,
    3, 0, 59, cmdHelp, 3, 0, 71, cmdHome, 3, 0, 79, cmdEnd,
    2, 5, cmdUp,       2, 23, cmdUp,      2, 24, cmdDown,    2, 26, cmdDown,
    2, 19, cmdLeft,    2, 4, cmdRight,
    2, 27, cmdQuit,    2, 13, cmdSelect,
    3, 17, 18, cmdHome, 3, 17, 3, cmdEnd,
    3, 0, 239, cmdMouseSelect, 3, 0, 238, cmdQuit, 3, 0, 237, cmdHelp,
};
static_assert(sizeof(kMenuKeys) == 72);

constexpr std::uint8_t kMemoKeys[] = {
    3, 0, 0, 4,      // Ctrl-Break: quit
    3, 0, 59, 31,    // F1: help
    3, 0, 71, 8,     // Home: line start
    3, 0, 72, 12,    // Up
    3, 0, 73, 18,    // PgUp
    3, 0, 75, 10,    // Left
    3, 0, 77, 11,    // Right
    3, 0, 79, 9,     // End: line end
    3, 0, 80, 13,    // Down
    3, 0, 81, 19,    // PgDn
    3, 0, 82, 30,    // Ins: insert / overwrite
    3, 0, 83, 25,    // Del: delete at the cursor
    3, 0, 115, 16,   // Ctrl-Left: word left
    3, 0, 116, 17,   // Ctrl-Right: word right
    3, 0, 117, 21,   // Ctrl-End: last line shown
    3, 0, 118, 23,   // Ctrl-PgDn: end of text
    3, 0, 119, 20,   // Ctrl-Home: first line shown
    3, 0, 132, 22,   // Ctrl-PgUp: start of text
    2, 1, 16,        // Ctrl-A: word left
    2, 2, 36,        // Ctrl-B: reformat paragraph
    2, 3, 19,        // Ctrl-C: page down
    2, 4, 11,        // Ctrl-D: right
    2, 5, 12,        // Ctrl-E: up
    2, 6, 17,        // Ctrl-F: word right
    2, 7, 25,        // Ctrl-G: delete at the cursor
    2, 8, 24,        // Backspace
    2, 9, 32,        // Tab
    2, 13, 3,        // Enter: new line
    2, 14, 101,      // Ctrl-N: insert line
    2, 16, 2,        // Ctrl-P: literal key
    2, 18, 18,       // Ctrl-R: page up
    2, 19, 10,       // Ctrl-S: left
    2, 20, 29,       // Ctrl-T: delete word
    2, 22, 30,       // Ctrl-V: insert / overwrite
    2, 23, 14,       // Ctrl-W: scroll up
    2, 24, 13,       // Ctrl-X: down
    2, 25, 28,       // Ctrl-Y: delete line
    2, 26, 15,       // Ctrl-Z: scroll down
    2, 27, 4,        // Esc: quit
    2, 127, 24,      // Ctrl-Backspace
    3, 11, 7, 37,    // Ctrl-K Ctrl-G: reformat all
    3, 15, 9, 34,    // Ctrl-O Ctrl-I: auto-indent
    3, 15, 23, 35,   // Ctrl-O Ctrl-W: word wrap
    3, 17, 3, 23,    // Ctrl-Q Ctrl-C: end of text
    3, 17, 4, 9,     // Ctrl-Q Ctrl-D: line end
    3, 17, 5, 20,    // Ctrl-Q Ctrl-E: first line shown
    3, 17, 12, 7,    // Ctrl-Q Ctrl-L: restore line
    3, 17, 18, 22,   // Ctrl-Q Ctrl-R: start of text
    3, 17, 19, 8,    // Ctrl-Q Ctrl-S: line start
    3, 17, 24, 21,   // Ctrl-Q Ctrl-X: last line shown
    3, 17, 25, 26,   // Ctrl-Q Ctrl-Y: delete to line end
    3, 0, 239, 6,    // mouse buttons (never read by the editor's map)
    3, 0, 238, 4,
    3, 0, 237, 31,
};
static_assert(sizeof(kMemoKeys) == 194);

template <std::size_t N, std::size_t M>
void Fill(std::array<std::uint8_t, N>& table, const std::uint8_t (&entries)[M]) {
  static_assert(M < N);
  table.fill(0);
  std::memcpy(table.data(), entries, M);
}

}  // namespace

KeyCommandMap MenuKeyMap;
KeyCommandMap MemoKeyMap;
std::array<std::uint8_t, kMenuKeyMapCapacity + 1> MenuKeyTable{};
std::array<std::uint8_t, kMemoKeyMapCapacity + 1> MemoKeyTable{};

void InitMemoKeyMap() {
  Fill(MemoKeyTable, kMemoKeys);
  MemoKeyMap.Init(MemoKeyTable.data(), kMemoKeyMapCapacity);
}

void InitMenuKeyMap() {
  Fill(MenuKeyTable, kMenuKeys);
  MenuKeyMap.Init(MenuKeyTable.data(), kMenuKeyMapCapacity);
}

void InitKeyMaps() {
  InitMemoKeyMap();
  InitMenuKeyMap();
}

}  // namespace ui
