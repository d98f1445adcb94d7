// What the keys of a terminal send, as constant tables, and the PC key words they become.
#pragma once

#include <array>
#include <cstdint>

#include "console/types.h"

namespace console::terminal {

// The keys that terminals send as escape sequences.
enum class NamedKey : std::uint8_t {
  Up, Down, Right, Left, Home, End, PgUp, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  BackTab,
};

// The PC key words of a named key, plain and with a modifier. Shift on the grey keys
// gives the plain key, as on the PC keyboard.
struct KeyVariants {
  KeyWord plain, shift, ctrl, alt;
};

inline constexpr KeyVariants kKeyWords[] = {
    /* Up      */ {0x4800, 0x4800, 0x8D00, 0x9800},
    /* Down    */ {0x5000, 0x5000, 0x9100, 0xA000},
    /* Right   */ {0x4D00, 0x4D00, 0x7400, 0x9D00},
    /* Left    */ {0x4B00, 0x4B00, 0x7300, 0x9B00},
    /* Home    */ {0x4700, 0x4700, 0x7700, 0x9700},
    /* End     */ {0x4F00, 0x4F00, 0x7500, 0x9F00},
    /* PgUp    */ {0x4900, 0x4900, 0x8400, 0x9900},
    /* PgDn    */ {0x5100, 0x5100, 0x7600, 0xA100},
    /* Ins     */ {0x5200, 0x5200, 0x9200, 0xA200},
    /* Del     */ {0x5300, 0x5300, 0x9300, 0xA300},
    /* F1      */ {0x3B00, 0x5400, 0x5E00, 0x6800},
    /* F2      */ {0x3C00, 0x5500, 0x5F00, 0x6900},
    /* F3      */ {0x3D00, 0x5600, 0x6000, 0x6A00},
    /* F4      */ {0x3E00, 0x5700, 0x6100, 0x6B00},
    /* F5      */ {0x3F00, 0x5800, 0x6200, 0x6C00},
    /* F6      */ {0x4000, 0x5900, 0x6300, 0x6D00},
    /* F7      */ {0x4100, 0x5A00, 0x6400, 0x6E00},
    /* F8      */ {0x4200, 0x5B00, 0x6500, 0x6F00},
    /* F9      */ {0x4300, 0x5C00, 0x6600, 0x7000},
    /* F10     */ {0x4400, 0x5D00, 0x6700, 0x7100},
    /* F11     */ {0x8500, 0x8700, 0x8900, 0x8B00},
    /* F12     */ {0x8600, 0x8800, 0x8A00, 0x8C00},
    /* BackTab */ {0x0F00, 0x0F00, 0x0F00, 0x0F00},
};

// A final byte and the key it names.
struct FinalKey {
  char final;
  NamedKey key;
};

// CSI [1 ; modifier] final (xterm and most others).
inline constexpr FinalKey kCsiFinalKeys[] = {
    {'A', NamedKey::Up},   {'B', NamedKey::Down}, {'C', NamedKey::Right}, {'D', NamedKey::Left},
    {'H', NamedKey::Home}, {'F', NamedKey::End},  {'P', NamedKey::F1},    {'Q', NamedKey::F2},
    {'R', NamedKey::F3},   {'S', NamedKey::F4},   {'Z', NamedKey::BackTab},
};

// SS3 [modifier] final (application cursor keys, xterm F1-F4).
inline constexpr FinalKey kSs3FinalKeys[] = {
    {'A', NamedKey::Up},   {'B', NamedKey::Down}, {'C', NamedKey::Right}, {'D', NamedKey::Left},
    {'H', NamedKey::Home}, {'F', NamedKey::End},  {'P', NamedKey::F1},    {'Q', NamedKey::F2},
    {'R', NamedKey::F3},   {'S', NamedKey::F4},
};

// rxvt: SS3 a..d are the Ctrl-arrows, CSI a..d the Shift-arrows.
inline constexpr FinalKey kRxvtArrowKeys[] = {
    {'a', NamedKey::Up}, {'b', NamedKey::Down}, {'c', NamedKey::Right}, {'d', NamedKey::Left},
};

// The Linux console: CSI [ A..E are F1..F5.
inline constexpr FinalKey kLinuxFunctionKeys[] = {
    {'A', NamedKey::F1}, {'B', NamedKey::F2}, {'C', NamedKey::F3}, {'D', NamedKey::F4}, {'E', NamedKey::F5},
};

// CSI number [; modifier] ~ (vt220 style; rxvt ends with ^ for Ctrl, @ for Ctrl-Shift, $ for Shift).
struct CodedKey {
  int code;
  NamedKey key;
};
inline constexpr CodedKey kTildeKeys[] = {
    {1, NamedKey::Home},  {2, NamedKey::Ins},   {3, NamedKey::Del},   {4, NamedKey::End},
    {5, NamedKey::PgUp},  {6, NamedKey::PgDn},  {7, NamedKey::Home},  {8, NamedKey::End},
    {11, NamedKey::F1},   {12, NamedKey::F2},   {13, NamedKey::F3},   {14, NamedKey::F4},
    {15, NamedKey::F5},   {17, NamedKey::F6},   {18, NamedKey::F7},   {19, NamedKey::F8},
    {20, NamedKey::F9},   {21, NamedKey::F10},  {23, NamedKey::F11},  {24, NamedKey::F12},
};

// The keypad in application mode: SS3 final gives a character.
struct FinalChar {
  char final;
  char ch;
};
inline constexpr FinalChar kSs3KeypadChars[] = {
    {'M', '\r'}, {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'},
    {'p', '0'},  {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'}, {'w', '7'},
    {'x', '8'},  {'y', '9'},
};

// Alt + a key, sent by the terminal as ESC and the key: the PC's Alt key words (0 and the
// scan code). The table is indexed by the ASCII byte; 0 means the combination has no key word.
constexpr std::array<KeyWord, 128> MakeAltKeys() {
  std::array<KeyWord, 128> t{};
  struct Row {
    const char* plain;
    const char* shifted;
    int firstScan;
  };
  // The keyboard rows with the scan code of their first key.
  const Row rows[] = {
      {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
      {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
      {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
      // Alt with the digit row has its own codes, 0x78 on.
      {"1234567890-=", "!@#$%^&*()_+", 0x78},
  };
  for (const Row& r : rows) {
    for (int i = 0; r.plain[i] != 0; ++i) {
      const auto word = static_cast<KeyWord>((r.firstScan + i) << 8);
      t[static_cast<unsigned char>(r.plain[i])] = word;
      t[static_cast<unsigned char>(r.shifted[i])] = word;
    }
  }
  t[0x7F] = 0x0E00;  // Alt-Backspace
  t[0x08] = 0x0E00;
  t['\r'] = 0x1C00;  // Alt-Enter
  t['\t'] = 0xA500;  // Alt-Tab
  return t;
}
inline constexpr std::array<KeyWord, 128> kAltKeys = MakeAltKeys();

}  // namespace console::terminal
