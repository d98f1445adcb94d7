// The key tables of torva's manual page against the key maps the programs run on:
// every key the menu or the editor binds is in the manual, and every key the manual
// names is bound. A binding changed in one place and not the other fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ui/key_map.h"

namespace {

using Sequence = std::vector<std::uint8_t>;  // the table bytes of one binding

std::string ReadManPage() {
  std::ifstream f(std::string(TORVA_SOURCE_DIR) + "/man/torva.1");
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The text of the manual from the line `from` up to the next line starting with `to`.
std::string Section(const std::string& page, const std::string& from, const std::string& to) {
  const std::size_t a = page.find("\n" + from + "\n");
  const std::size_t b = page.find("\n" + to, a + 1);
  EXPECT_NE(a, std::string::npos) << from;
  return page.substr(a, b - a);
}

// The names in the first column of every table in a section: "Home, Ctrl\-Q R" gives
// "Home" and "Ctrl-Q R".
std::set<std::string> KeysInManual(const std::string& section) {
  std::set<std::string> keys;
  std::istringstream in(section);
  std::string line;
  enum { kText, kFormat, kRows } state = kText;
  while (std::getline(in, line)) {
    if (line == ".TS") {
      state = kFormat;
    } else if (line == ".TE") {
      state = kText;
    } else if (state == kFormat) {
      if (!line.empty() && line.back() == '.') state = kRows;
    } else if (state == kRows && line.find('@') != std::string::npos) {
      std::string first = line.substr(0, line.find('@'));
      if (first == "Key") continue;  // the heading row
      for (std::size_t p; (p = first.find("\\-")) != std::string::npos;) first.replace(p, 2, "-");
      std::istringstream names(first);
      for (std::string name; std::getline(names, name, ',');) {
        if (name.front() == ' ') name.erase(0, 1);
        keys.insert(name);
      }
    }
  }
  return keys;
}

// How the manual names one key of a binding; the second key of a sequence is always
// kept in its Ctrl form (Ctrl-O Ctrl-I, not Ctrl-O Tab).
std::string KeyName(std::uint8_t byte, std::uint8_t scan, bool second) {
  if (second && byte > 0 && byte < 32) return std::string("Ctrl-") + static_cast<char>('@' + byte);
  if (byte == 0) {
    static const std::map<int, std::string> kExtended = {
        {59, "F1"},         {60, "F2"},          {71, "Home"},      {72, "Up"},         {73, "PgUp"},
        {75, "Left"},       {77, "Right"},       {79, "End"},       {80, "Down"},       {81, "PgDn"},
        {82, "Ins"},        {83, "Del"},         {115, "Ctrl-Left"}, {116, "Ctrl-Right"}, {117, "Ctrl-End"},
        {118, "Ctrl-PgDn"}, {119, "Ctrl-Home"}, {132, "Ctrl-PgUp"}, {237, "both buttons"}, {238, "right click"},
        {239, "left click"}, {0, "Ctrl-Break"}};
    const auto it = kExtended.find(scan);
    return it == kExtended.end() ? "scan " + std::to_string(scan) : it->second;
  }
  switch (byte) {
    case 8: return "Backspace";
    case 9: return "Tab";
    case 13: return "Enter";
    case 27: return "Esc";
    case 127: return "Ctrl-Backspace";
    default: break;
  }
  if (byte < 32) return std::string("Ctrl-") + static_cast<char>('@' + byte);
  return std::string(1, static_cast<char>(byte));
}

// Every binding of a table, under its manual name ("Ctrl-Q Ctrl-R").
std::set<std::string> BoundKeys(const std::uint8_t* table) {
  std::set<std::string> keys;
  for (int p = 0; table[p] != 0; p += 1 + table[p]) {
    const int keyBytes = table[p] - 1;
    std::string name;
    for (int i = 1; i <= keyBytes; ++i) {
      if (!name.empty()) name += ' ';
      if (table[p + i] == 0) {
        name += KeyName(0, table[p + i + 1], false);
        ++i;
      } else {
        name += KeyName(table[p + i], 0, i > 1);
      }
    }
    keys.insert(name);
  }
  return keys;
}

// The manual's other names for the same key codes: Ctrl-H is Backspace, Ctrl-I Tab,
// Ctrl-M Enter; the second key of a two-key sequence may be typed without Ctrl.
std::string Canonical(std::string name) {
  static const std::map<std::string, std::string> kSame = {
      {"Ctrl-H", "Backspace"}, {"Ctrl-I", "Tab"}, {"Ctrl-M", "Enter"}, {"Ctrl-[", "Esc"}};
  const auto it = kSame.find(name);
  if (it != kSame.end()) return it->second;
  const std::size_t space = name.find(' ');
  if (name.rfind("Ctrl-", 0) == 0 && space != std::string::npos && name.size() == space + 2)
    name.insert(space + 1, "Ctrl-");
  return name;
}

struct KeySection {
  const char* name;
  const char* from;
  const char* to;
  const std::uint8_t* (*table)();  // after the maps are built, as the program has it where the keys apply
  std::set<std::string> notDocumented;  // with the reason in the table below
  std::set<std::string> notKeys;        // rows of the manual that are no key
  std::set<std::string> beforeTheMap;   // keys the program acts on before any key map
};

const KeySection kSections[] = {
    {"MainMenu", ".SS Main menu", ".SS ", []() -> const std::uint8_t* { return ui::MenuKeyTable.data(); },
     // F1 and both buttons ask for help, and torva has none to show.
     {"F1", "both buttons"},
     {"first letter"},
     // Ctrl-C ends torva as soon as it is read, outside the editor.
     {"Ctrl-C"}},
    // With what the question editing adds as it starts (F2).
    {"Editor", ".SS Editor", ".SH ",
     []() -> const std::uint8_t* {
       ui::MemoKeyMap.AddBindings(ui::kQuestionEditingKeys);
       return ui::MemoKeyTable.data();
     },
     // Terminals cannot send Ctrl-Break, and send Ctrl-Backspace as Backspace; the
     // editor reads no mouse; F1 asks for help, and torva has none to show.
     {"Ctrl-Break", "Ctrl-Backspace", "left click", "right click", "both buttons", "F1"},
     {},
     {}},
};

void PrintTo(const KeySection& s, std::ostream* os) { *os << s.name; }

class DocumentedKeys : public ::testing::TestWithParam<KeySection> {};

TEST_P(DocumentedKeys, ManualAndKeyMapNameTheSameKeys) {
  const KeySection& s = GetParam();
  ui::InitKeyMaps();
  std::set<std::string> bound = BoundKeys(s.table());
  bound.insert(s.beforeTheMap.begin(), s.beforeTheMap.end());

  std::set<std::string> documented;
  for (const std::string& name : KeysInManual(Section(ReadManPage(), s.from, s.to)))
    if (!s.notKeys.count(name)) documented.insert(Canonical(name));
  ASSERT_FALSE(documented.empty());

  for (const std::string& key : bound) {
    if (s.notDocumented.count(key)) continue;
    EXPECT_TRUE(documented.count(key)) << key << " is bound but not in the manual";
  }
  for (const std::string& key : documented) EXPECT_TRUE(bound.count(key)) << key << " is in the manual but not bound";
}

INSTANTIATE_TEST_SUITE_P(TorvaManual, DocumentedKeys, ::testing::ValuesIn(kSections),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
