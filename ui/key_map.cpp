#include "ui/key_map.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/cp437.h"

namespace ui {
namespace {

// A sequence typed so far; two keys take at most four bytes.
constexpr int kSequenceBytes = 6;

// Writes the table bytes of one key to out: its character, or 0 and its scan code.
// Returns how many.
constexpr int EncodeKey(DosKey key, std::uint8_t* out) {
  const auto low = static_cast<std::uint8_t>(key & 0xFF);
  if (low != 0) {
    out[0] = low;
    return 1;
  }
  out[0] = 0;
  out[1] = static_cast<std::uint8_t>(key >> 8);
  return 2;
}

// Appends the bytes of one key; returns the new length. (Only DOS key words have bytes:
// a key of a character code page 437 lacks matches no binding.)
int AppendKey(std::uint8_t* seq, int length, KeyWord key) {
  return length + EncodeKey(static_cast<DosKey>(key), seq + length);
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
    // A character code page 437 lacks is a character typed when it comes first, and ends
    // a sequence begun as no binding.
    if (console::KeyGlyph(key) >= 0x100) return length == 0 ? cmdChar : cmdNone;
    const std::uint8_t low = console::KeyCp437(key);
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

void KeyCommandMap::AddBindings(std::span<const KeyBinding> bindings) {
  for (const KeyBinding& b : bindings) AddCommand(b.command, b.keyCount, b.keys[0], b.keys[1]);
}

void KeyCommandMap::AddCommand(Command command, std::uint8_t keyCount, KeyWord key1, KeyWord key2) {
  if (errorCode != 0 || !table) return;
  if (keyCount != 1 && keyCount != 2) {
    errorCode = kmErrorKeyCount;
    return;
  }
  // Bindings are of DOS key words: a character code page 437 lacks cannot be bound.
  if (key1 > 0xFFFF || (keyCount == 2 && key2 > 0xFFFF)) {
    errorCode = kmErrorNoDosKey;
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

namespace key = console::key;
using console::CtrlKey;

// The bytes of a binding's keys: two keys take at most four.
struct KeyBytes {
  std::uint8_t bytes[4]{};
  int length = 0;
};

constexpr KeyBytes BytesOf(const KeyBinding& binding) {
  KeyBytes k;
  for (std::size_t i = 0; i < binding.keyCount; ++i) k.length += EncodeKey(binding.keys[i], k.bytes + k.length);
  return k;
}

// True when one of the two is the beginning of the other (or both are the same keys).
constexpr bool SharesItsBeginning(const KeyBytes& a, const KeyBytes& b) {
  const int n = std::min(a.length, b.length);
  for (int i = 0; i < n; ++i)
    if (a.bytes[i] != b.bytes[i]) return false;
  return true;
}

// The table of a map with room for Capacity bytes of entries, from its bindings in order,
// in the format of KeyCommandMap. A mistake in the bindings stops the compilation (a
// throw in a constant expression): a command that does not fit the entry's one byte, or
// none at all; keys the map could never reach, because an earlier binding begins the same
// way (the first entry that agrees decides); more than the room.
template <std::size_t Capacity, std::size_t N>
consteval std::array<std::uint8_t, Capacity + 1> BuildKeyTable(const KeyBinding (&bindings)[N]) {
  std::array<std::uint8_t, Capacity + 1> table{};
  std::size_t p = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const KeyBinding& b = bindings[i];
    if (b.command == cmdNone || b.command > 0xFF) throw "a key table holds commands 1 to 255";
    if (b.keyCount != 1 && b.keyCount != 2) throw "a binding has one key or two";
    const KeyBytes k = BytesOf(b);
    for (std::size_t j = 0; j < i; ++j)
      if (SharesItsBeginning(BytesOf(bindings[j]), k)) throw "keys that an earlier binding already takes";
    const auto length = static_cast<std::size_t>(k.length);
    if (p + length + 2 > Capacity) throw "more bindings than the table has room for";
    table[p++] = static_cast<std::uint8_t>(length + 1);
    for (std::size_t j = 0; j < length; ++j) table[p++] = k.bytes[j];
    table[p++] = static_cast<std::uint8_t>(b.command);
  }
  return table;
}

// The menus': the arrows and the Ctrl letters beside them move, Home and End (Ctrl-Q R,
// Ctrl-Q C) go to the first and last item; a right click leaves, both buttons ask for help.
constexpr KeyBinding kMenuBindings[] = {
    {key::kUp, cmdUp},
    {key::kDown, cmdDown},
    {key::kLeft, cmdLeft},
    {key::kRight, cmdRight},
    {key::kF1, cmdHelp},
    {key::kHome, cmdHome},
    {key::kEnd, cmdEnd},
    {CtrlKey('E'), cmdUp},
    {CtrlKey('W'), cmdUp},
    {CtrlKey('X'), cmdDown},
    {CtrlKey('Z'), cmdDown},
    {CtrlKey('S'), cmdLeft},
    {CtrlKey('D'), cmdRight},
    {key::kEsc, cmdQuit},
    {key::kEnter, cmdSelect},
    {CtrlKey('Q'), CtrlKey('R'), cmdHome},
    {CtrlKey('Q'), CtrlKey('C'), cmdEnd},
    {key::kMouseLeft, cmdMouseSelect},
    {key::kMouseRight, cmdQuit},
    {key::kMouseLeftRight, cmdHelp},
};

// The memo editor's: the extended keys first, then the Ctrl letters, then the two-key
// sequences (a second key may be typed with or without Ctrl).
constexpr KeyBinding kMemoBindings[] = {
    {key::kCtrlBreak, cmdQuit},
    {key::kF1, cmdHelp},
    {key::kHome, cmdHome},
    {key::kUp, cmdUp},
    {key::kPgUp, cmdPageUp},
    {key::kLeft, cmdLeft},
    {key::kRight, cmdRight},
    {key::kEnd, cmdEnd},
    {key::kDown, cmdDown},
    {key::kPgDn, cmdPageDown},
    {key::kIns, cmdToggleInsert},
    {key::kDel, cmdDeleteChar},
    {key::kCtrlLeft, cmdWordLeft},
    {key::kCtrlRight, cmdWordRight},
    {key::kCtrlEnd, cmdWindowBottom},
    {key::kCtrlPgDn, cmdTextEnd},
    {key::kCtrlHome, cmdWindowTop},
    {key::kCtrlPgUp, cmdTextStart},
    {CtrlKey('A'), cmdWordLeft},
    {CtrlKey('B'), cmdReformatParagraph},
    {CtrlKey('C'), cmdPageDown},
    {CtrlKey('D'), cmdRight},
    {CtrlKey('E'), cmdUp},
    {CtrlKey('F'), cmdWordRight},
    {CtrlKey('G'), cmdDeleteChar},
    {key::kBackspace, cmdBackspace},
    {key::kTab, cmdTab},
    {key::kEnter, cmdSelect},
    {CtrlKey('N'), cmdInsertLine},
    {CtrlKey('P'), cmdCtrlChar},
    {CtrlKey('R'), cmdPageUp},
    {CtrlKey('S'), cmdLeft},
    {CtrlKey('T'), cmdDeleteWord},
    {CtrlKey('V'), cmdToggleInsert},
    {CtrlKey('W'), cmdScrollUp},
    {CtrlKey('X'), cmdDown},
    {CtrlKey('Y'), cmdDeleteLine},
    {CtrlKey('Z'), cmdScrollDown},
    {key::kEsc, cmdQuit},
    {key::kCtrlBackspace, cmdBackspace},
    {CtrlKey('K'), CtrlKey('G'), cmdReformatAll},
    {CtrlKey('O'), CtrlKey('I'), cmdToggleIndent},
    {CtrlKey('O'), CtrlKey('W'), cmdToggleWrap},
    {CtrlKey('Q'), CtrlKey('C'), cmdTextEnd},
    {CtrlKey('Q'), CtrlKey('D'), cmdEnd},
    {CtrlKey('Q'), CtrlKey('E'), cmdWindowTop},
    {CtrlKey('Q'), CtrlKey('L'), cmdRestoreLine},
    {CtrlKey('Q'), CtrlKey('R'), cmdTextStart},
    {CtrlKey('Q'), CtrlKey('S'), cmdHome},
    {CtrlKey('Q'), CtrlKey('X'), cmdWindowBottom},
    {CtrlKey('Q'), CtrlKey('Y'), cmdDeleteToLineEnd},
    // The mouse buttons, as in the menus; the editor's map reads no mouse, so they never come.
    {key::kMouseLeft, cmdMouseSelect},
    {key::kMouseRight, cmdQuit},
    {key::kMouseLeftRight, cmdHelp},
};

constexpr auto kMenuKeyBytes = BuildKeyTable<kMenuKeyMapCapacity>(kMenuBindings);
constexpr auto kMemoKeyBytes = BuildKeyTable<kMemoKeyMapCapacity>(kMemoBindings);

}  // namespace

KeyCommandMap MenuKeyMap;
KeyCommandMap MemoKeyMap;
std::array<std::uint8_t, kMenuKeyMapCapacity + 1> MenuKeyTable{};
std::array<std::uint8_t, kMemoKeyMapCapacity + 1> MemoKeyTable{};

void InitMemoKeyMap() {
  MemoKeyTable = kMemoKeyBytes;
  MemoKeyMap.Init(MemoKeyTable.data(), kMemoKeyMapCapacity);
}

void InitMenuKeyMap() {
  MenuKeyTable = kMenuKeyBytes;
  MenuKeyMap.Init(MenuKeyTable.data(), kMenuKeyMapCapacity);
}

void InitKeyMaps() {
  InitMemoKeyMap();
  InitMenuKeyMap();
}

}  // namespace ui
