// The key-to-command engine: table lookups, two-key sequences, mouse buttons as
// keys, and adding, replacing and removing bindings.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/headless_fixture.h"
#include "text/glyph.h"
#include "ui/key_map.h"

namespace {

using console::CtrlKey;
using console::KeyWord;
namespace key = console::key;
using namespace ui;

class KeyMapTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    InitKeyMaps();
  }
  // Number of entries and bytes used before the terminator.
  static std::pair<int, int> Walk(const std::uint8_t* table) {
    int entries = 0, p = 0;
    while (table[p] != 0) {
      ++entries;
      p += 1 + table[p];
    }
    return {entries, p};
  }
};

struct CommandCase {
  const char* name;
  std::vector<KeyWord> keys;
  Command command;
  KeyWord lastKey;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class MenuCommandTest : public KeyMapTest, public testing::WithParamInterface<CommandCase> {};

TEST_P(MenuCommandTest, ReadsTheCommandAndTheLastKey) {
  const CommandCase& c = GetParam();
  for (KeyWord k : c.keys) hb->AddKey(k);
  KeyWord last = 0xFFFF;
  EXPECT_EQ(MenuKeyMap.GetCommand(last), c.command);
  EXPECT_EQ(last, c.lastKey);
  EXPECT_EQ(hb->PendingEvents(), 0u) << "every key of the sequence is taken, no more";
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuCommandTest,
    testing::Values(CommandCase{"CtrlQ_then_plain_R_is_home", {CtrlKey('Q'), 'R'}, cmdHome, 'R'},
                    CommandCase{"CtrlQ_then_lower_r_is_home", {CtrlKey('Q'), 'r'}, cmdHome, 'r'},
                    CommandCase{"CtrlQ_CtrlR_is_home", {CtrlKey('Q'), CtrlKey('R')}, cmdHome, CtrlKey('R')},
                    CommandCase{"CtrlQ_then_c_is_end", {CtrlKey('Q'), 'c'}, cmdEnd, 'c'},
                    CommandCase{"CtrlQ_then_Up_goes_astray", {CtrlKey('Q'), key::kUp}, cmdNone, key::kUp},
                    CommandCase{"CtrlQ_then_unbound_letter", {CtrlKey('Q'), 'x'}, cmdNone, 'x'},
                    CommandCase{"letter_a_is_a_character", {'a'}, cmdChar, 'a'},
                    CommandCase{"Del_127_is_nothing", {127}, cmdNone, 127},
                    CommandCase{"Tab_is_nothing", {key::kTab}, cmdNone, key::kTab},
                    CommandCase{"Backspace_is_nothing", {key::kBackspace}, cmdNone, key::kBackspace},
                    CommandCase{"char_200_is_a_character", {200}, cmdChar, 200},
                    CommandCase{"char_255_is_a_character", {255}, cmdChar, 255},
                    CommandCase{"Up", {key::kUp}, cmdUp, key::kUp},
                    CommandCase{"Down", {key::kDown}, cmdDown, key::kDown},
                    CommandCase{"Left", {key::kLeft}, cmdLeft, key::kLeft},
                    CommandCase{"Right", {key::kRight}, cmdRight, key::kRight},
                    CommandCase{"Home", {key::kHome}, cmdHome, key::kHome},
                    CommandCase{"End", {key::kEnd}, cmdEnd, key::kEnd},
                    CommandCase{"F1_is_help", {key::kF1}, cmdHelp, key::kF1},
                    CommandCase{"F3_is_unbound", {key::kF3}, cmdNone, key::kF3},
                    CommandCase{"CtrlE_is_up", {CtrlKey('E')}, cmdUp, CtrlKey('E')},
                    CommandCase{"CtrlZ_is_down", {CtrlKey('Z')}, cmdDown, CtrlKey('Z')},
                    CommandCase{"CtrlD_is_right", {CtrlKey('D')}, cmdRight, CtrlKey('D')},
                    CommandCase{"Esc_is_quit", {key::kEsc}, cmdQuit, key::kEsc},
                    CommandCase{"Enter_is_select", {key::kEnter}, cmdSelect, key::kEnter},
                    // Scan code in the high byte of an ordinary key is ignored.
                    CommandCase{"Enter_with_scan_code", {0x1C0D}, cmdSelect, 0x1C0D}),
    [](const testing::TestParamInfo<CommandCase>& i) { return std::string(i.param.name); });

TEST_F(KeyMapTest, MemoMapSequencesAndExtendedKeys) {
  struct Case {
    std::vector<KeyWord> keys;
    Command command;
  } cases[] = {
      {{CtrlKey('Q'), 'r'}, 22},          {{CtrlKey('Q'), CtrlKey('Y')}, 26}, {{CtrlKey('K'), 'g'}, 37},
      {{CtrlKey('O'), 'W'}, 35},          {{CtrlKey('O'), key::kTab}, 34},    {{0x0000}, 4},
      {{key::kCtrlPgUp}, 22},             {{key::kDel}, 25},                  {{127}, 24},
      {{CtrlKey('P')}, 2},                {{CtrlKey('N')}, 101},              {{'x'}, cmdChar},
      {{key::kF2}, cmdNone},              {{CtrlKey('K'), 'x'}, cmdNone},
  };
  for (const Case& c : cases) {
    for (KeyWord k : c.keys) hb->AddKey(k);
    KeyWord last = 0;
    EXPECT_EQ(MemoKeyMap.GetCommand(last), c.command) << "first key " << c.keys.front();
    EXPECT_EQ(last, c.keys.back());
  }
}

// The tables the maps are built with, byte for byte as the programs have always had
// them: the bindings by name must give exactly these, in this order, with the free room
// zero up to the always-zero last byte.
const std::vector<std::uint8_t> kMenuBytes = {
    3, 0, 72, 12, 3, 0, 80, 13, 3, 0, 75, 10, 3, 0, 77, 11, 3, 0, 59, 31, 3, 0, 71, 8,  //
    3, 0, 79, 9, 2, 5, 12, 2, 23, 12, 2, 24, 13, 2, 26, 13, 2, 19, 10, 2, 4, 11,        //
    2, 27, 4, 2, 13, 3, 3, 17, 18, 8, 3, 17, 3, 9,                                     //
    3, 0, 239, 6, 3, 0, 238, 4, 3, 0, 237, 31};
const std::vector<std::uint8_t> kMemoBytes = {
    3, 0, 0, 4, 3, 0, 59, 31, 3, 0, 71, 8, 3, 0, 72, 12, 3, 0, 73, 18, 3, 0, 75, 10,          //
    3, 0, 77, 11, 3, 0, 79, 9, 3, 0, 80, 13, 3, 0, 81, 19, 3, 0, 82, 30, 3, 0, 83, 25,        //
    3, 0, 115, 16, 3, 0, 116, 17, 3, 0, 117, 21, 3, 0, 118, 23, 3, 0, 119, 20, 3, 0, 132, 22,  //
    2, 1, 16, 2, 2, 36, 2, 3, 19, 2, 4, 11, 2, 5, 12, 2, 6, 17, 2, 7, 25, 2, 8, 24,           //
    2, 9, 32, 2, 13, 3, 2, 14, 101, 2, 16, 2, 2, 18, 18, 2, 19, 10, 2, 20, 29, 2, 22, 30,      //
    2, 23, 14, 2, 24, 13, 2, 25, 28, 2, 26, 15, 2, 27, 4, 2, 127, 24,                          //
    3, 11, 7, 37, 3, 15, 9, 34, 3, 15, 23, 35, 3, 17, 3, 23, 3, 17, 4, 9, 3, 17, 5, 20,        //
    3, 17, 12, 7, 3, 17, 18, 22, 3, 17, 19, 8, 3, 17, 24, 21, 3, 17, 25, 26,                   //
    3, 0, 239, 6, 3, 0, 238, 4, 3, 0, 237, 31};

struct TableCase {
  const char* name;
  void (*build)();
  KeyCommandMap* map;
  std::vector<std::uint8_t> bytes;  // the entries; zeros follow
  int entries;
};

std::vector<std::uint8_t> Plus(std::vector<std::uint8_t> bytes, std::initializer_list<std::uint8_t> more) {
  bytes.insert(bytes.end(), more);
  return bytes;
}

const TableCase kTables[] = {
    {"Menu", InitMenuKeyMap, &MenuKeyMap, kMenuBytes, 20},
    {"Memo", InitMemoKeyMap, &MemoKeyMap, kMemoBytes, 54},
    // The question editing's F2 goes behind the editor's last entry.
    {"MemoInTheQuestionEditing", [] {
       InitMemoKeyMap();
       MemoKeyMap.AddBindings(kQuestionEditingKeys);
     }, &MemoKeyMap, Plus(kMemoBytes, {3, 0, 60, 113}), 55},
};

class KeyTableBytes : public KeyMapTest, public testing::WithParamInterface<TableCase> {};

TEST_P(KeyTableBytes, AreTheTablesTheProgramsHaveAlwaysHad) {
  const TableCase& c = GetParam();
  c.build();
  const KeyCommandMap& map = *c.map;
  ASSERT_NE(map.table, nullptr);
  std::vector<std::uint8_t> want = c.bytes;
  want.resize(map.capacity + 1u, 0);
  EXPECT_EQ(std::vector<std::uint8_t>(map.table, map.table + map.capacity + 1), want);
  EXPECT_EQ(Walk(map.table), std::make_pair(c.entries, static_cast<int>(c.bytes.size())));
  EXPECT_EQ(map.options, kmCtrlSecondKey);
  EXPECT_EQ(map.errorCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyTableBytes, testing::ValuesIn(kTables),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(KeyMapTest, CapacitiesAreTheProgramsOwn) {
  EXPECT_EQ(MenuKeyMap.capacity, 110);
  EXPECT_EQ(MemoKeyMap.capacity, 250);
  EXPECT_EQ(MenuKeyMap.table, MenuKeyTable.data());
  EXPECT_EQ(MemoKeyMap.table, MemoKeyTable.data());
}

// The key of a character code page 437 lacks is its glyph, above 0xFFFF, whatever its low
// bytes: Cyrillic "Й" (U+0419) ends in Ctrl-Y's byte (the editor's delete line), "Б"
// (U+0411) in Ctrl-Q's (a prefix), U+4800 in the Up arrow's word. It never matches a
// binding: a character typed when it comes first, nothing after a prefix; nor can it be
// bound.
struct GlyphKeyCase {
  const char* name;
  char32_t c;
};

class GlyphKeys : public KeyMapTest, public testing::WithParamInterface<GlyphKeyCase> {};

TEST_P(GlyphKeys, AreCharactersNeverBindings) {
  const KeyWord g = console::GlyphKey(text::GlyphOf(GetParam().c));
  ASSERT_GT(g, 0xFFFFu);
  for (KeyCommandMap* map : {&MenuKeyMap, &MemoKeyMap}) {
    hb->AddKey(g);
    KeyWord last = 0;
    EXPECT_EQ(map->GetCommand(last), cmdChar);
    EXPECT_EQ(last, g);
    hb->AddKeys({CtrlKey('Q'), g});
    EXPECT_EQ(map->GetCommand(last), cmdNone);
    EXPECT_EQ(last, g);
    EXPECT_EQ(hb->PendingEvents(), 0u);
  }
  const auto before = MemoKeyTable;
  MemoKeyMap.AddCommand(120, 1, g, 0);
  EXPECT_EQ(MemoKeyMap.errorCode, kmErrorNoDosKey);
  EXPECT_EQ(MemoKeyTable, before);
}

INSTANTIATE_TEST_SUITE_P(Table, GlyphKeys,
                         testing::Values(GlyphKeyCase{"LowByteCtrlY", U'Й'}, GlyphKeyCase{"LowByteCtrlQ", U'Б'},
                                         GlyphKeyCase{"LowByteCtrlC", U'Ѓ'}, GlyphKeyCase{"LowByteEsc", U'Л'},
                                         GlyphKeyCase{"LowBytesUpArrow", U'\u4800'},
                                         GlyphKeyCase{"LowBytesF1", U'\u3B00'}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(KeyMapTest, CommandReadingFlagIsSetAroundTheReaderOnly) {
  static bool seen = false;
  MenuKeyMap.SetKeyReader([]() -> KeyWord {
    seen = console::SetCommandReading(true);
    return 'a';
  });
  KeyWord k = 0;
  EXPECT_EQ(MenuKeyMap.GetCommand(k), cmdChar);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(console::SetCommandReading(false)) << "restored after the call";
}

TEST_F(KeyMapTest, SecondKeyIsLiteralWithoutCtrlOption) {
  MenuKeyMap.options = 0;
  hb->AddKeys({CtrlKey('Q'), 'R'});
  KeyWord k = 0;
  EXPECT_EQ(MenuKeyMap.GetCommand(k), cmdNone);
}

TEST_F(KeyMapTest, WithoutAMouseDriverTheKeyboardIsRead) {
  MenuKeyMap.EnableOptions(kmMouse);
  EXPECT_TRUE(MenuKeyMap.MouseEnabled());
  EXPECT_EQ(MenuKeyMap.keyReader, &console::ReadKey);
  EXPECT_EQ(MenuKeyMap.keyPressed, &console::KeyPressed);
  EXPECT_FALSE(MenuKeyMap.KeyPressed());
  hb->AddKey('k');
  EXPECT_TRUE(MenuKeyMap.KeyPressed());
  EXPECT_EQ(MenuKeyMap.ReadKey(), 'k');
}

TEST_F(KeyMapTest, EnableOptionsKeepsReservedBitsOut) {
  MenuKeyMap.EnableOptions(0xFFFF);
  EXPECT_EQ(MenuKeyMap.options, 0x1FFF);
  EXPECT_TRUE(MenuKeyMap.MouseEnabled());
}

// ---- mouse buttons ----------------------------------------------------------------

class MouseKeyTest : public KeyMapTest {
 protected:
  void SetUp() override {
    console::HeadlessBackend::Options o;
    o.mouse = true;
    Install(o);
    InitKeyMaps();
    MenuKeyMap.EnableOptions(kmMouse);
    MenuKeyMap.SetKeyReader(console::ReadKeyOrButton);  // as the menu's clock reader does
  }
};

TEST_F(MouseKeyTest, LeftThenRightHeldGivesBothButtonsAndHelp) {
  hb->AddMouse(1, 10, 5, 0);
  hb->AddMouse(3, 10, 5, 1000);
  hb->AddMouse(2, 10, 5, 2000);
  hb->AddMouse(0, 12, 6, 3000);
  KeyWord k = 0;
  EXPECT_EQ(MenuKeyMap.GetCommand(k), cmdHelp);
  EXPECT_EQ(k, 0xED00);
  EXPECT_GE(console::MonotonicMicros(), 3000);
}

TEST_F(MouseKeyTest, ClicksAreDeliveredOnRelease) {
  struct Case {
    std::uint8_t buttons;
    KeyWord key;
    Command command;
  } cases[] = {{1, 0xEF00, cmdMouseSelect}, {2, 0xEE00, cmdQuit}, {4, 0xEC00, cmdNone}};
  for (const Case& c : cases) {
    const std::int64_t t = console::MonotonicMicros() + 5000;
    hb->AddMouse(c.buttons, 30, 7, t);
    hb->AddMouse(0, 30, 7, t + 40000);
    KeyWord k = 0;
    EXPECT_EQ(MenuKeyMap.GetCommand(k), c.command);
    EXPECT_EQ(k, c.key);
    EXPECT_GE(console::MonotonicMicros(), t + 40000) << "not before the release";
    EXPECT_EQ(console::LastMouseEvent().col, 30);
    EXPECT_EQ(console::LastMouseEvent().row, 7);
  }
}

TEST_F(MouseKeyTest, MapWithoutMouseOptionReadsOnlyKeys) {
  hb->AddMouse(1, 10, 5, 0);
  hb->AddMouse(0, 10, 5, 1000);
  hb->AddKey('q', 2000);
  KeyWord k = 0;
  EXPECT_EQ(MemoKeyMap.GetCommand(k), cmdChar);
  EXPECT_EQ(k, 'q');
}

// ---- adding bindings ------------------------------------------------------------------

TEST_F(KeyMapTest, F2IsAppendedReplacedRemovedAndReused) {
  const std::uint8_t f2[] = {3, 0, 60, 113};
  MemoKeyMap.AddCommand(113, 1, key::kF2, 0);
  EXPECT_TRUE(std::equal(std::begin(f2), std::end(f2), MemoKeyTable.begin() + 194));
  EXPECT_EQ(Walk(MemoKeyTable.data()), std::make_pair(55, 198));

  MemoKeyMap.AddCommand(113, 1, key::kF2, 0);  // again: the same entry, no second one
  MemoKeyMap.AddCommand(114, 1, key::kF2, 0);  // replaced
  EXPECT_EQ(Walk(MemoKeyTable.data()), std::make_pair(55, 198));
  hb->AddKey(key::kF2);
  KeyWord k = 0;
  EXPECT_EQ(MemoKeyMap.GetCommand(k), 114);

  MemoKeyMap.AddCommand(0, 1, key::kF2, 0);  // removed
  const std::uint8_t removed[] = {3, 255, 255, 0};
  EXPECT_TRUE(std::equal(std::begin(removed), std::end(removed), MemoKeyTable.begin() + 194));
  hb->AddKey(key::kF2);
  EXPECT_EQ(MemoKeyMap.GetCommand(k), cmdNone);
  hb->AddKey(255);  // a typed 255 is a character, not the removed entry
  EXPECT_EQ(MemoKeyMap.GetCommand(k), cmdChar);

  MemoKeyMap.AddCommand(113, 1, key::kF2, 0);  // reuses the freed entry
  EXPECT_TRUE(std::equal(std::begin(f2), std::end(f2), MemoKeyTable.begin() + 194));
  EXPECT_EQ(Walk(MemoKeyTable.data()), std::make_pair(55, 198));
  EXPECT_EQ(MemoKeyMap.errorCode, 0);

  // A removed entry is only taken by a binding of the same length.
  MemoKeyMap.AddCommand(0, 1, key::kF2, 0);
  MemoKeyMap.AddCommand(120, 1, '`', 0);
  EXPECT_EQ(Walk(MemoKeyTable.data()), std::make_pair(56, 201));
  MemoKeyMap.AddCommand(121, 1, key::kF4, 0);
  const std::uint8_t f4[] = {3, 0, 62, 121};
  EXPECT_TRUE(std::equal(std::begin(f4), std::end(f4), MemoKeyTable.begin() + 194));
}

TEST_F(KeyMapTest, ErrorsBlockEveryLaterAddition) {
  struct Case {
    Command command;
    std::uint8_t count;
    KeyWord k1, k2;
    std::uint16_t error;
  } cases[] = {
      {5, 1, CtrlKey('Q'), 0, kmErrorKeyConflict},           // Ctrl-Q Ctrl-R exists
      {5, 2, key::kEsc, 'x', kmErrorKeyConflict},            // Esc alone exists
      {5, 2, CtrlKey('Q'), 'R', 0},                          // stored as given: no conflict
      {5, 3, key::kF2, 0, kmErrorKeyCount},
      {5, 0, key::kF2, 0, kmErrorKeyCount},
  };
  for (const Case& c : cases) {
    InitKeyMaps();
    const auto before = MenuKeyTable;
    MenuKeyMap.AddCommand(c.command, c.count, c.k1, c.k2);
    EXPECT_EQ(MenuKeyMap.errorCode, c.error);
    if (c.error == 0) continue;
    EXPECT_EQ(MenuKeyTable, before) << "nothing added";
    MenuKeyMap.AddCommand(113, 1, key::kF2, 0);
    EXPECT_EQ(MenuKeyTable, before) << "later additions are ignored";
    EXPECT_EQ(MenuKeyMap.errorCode, c.error) << "the first error stays";
  }
}

TEST_F(KeyMapTest, TableFilledExactlyToCapacityStaysTerminated) {
  // Capacity 12: three extended-key entries of 4 bytes fill it; the 13th byte
  // is the table's own end. The free room is deliberately not zero.
  std::array<std::uint8_t, 13> table;
  table.fill(0xAA);
  table[0] = 0;
  table[12] = 0;
  KeyCommandMap map;
  map.Init(table.data(), 12);
  map.AddCommand(201, 1, key::kF5, 0);
  map.AddCommand(202, 1, key::kF6, 0);
  map.AddCommand(203, 1, key::kF7, 0);
  EXPECT_EQ(map.errorCode, 0);
  const std::array<std::uint8_t, 13> full{3, 0, 63, 201, 3, 0, 64, 202, 3, 0, 65, 203, 0};
  EXPECT_EQ(table, full);

  hb->AddKeys({key::kF7, 'z', key::kF8});
  KeyWord k = 0;
  EXPECT_EQ(map.GetCommand(k), 203);
  EXPECT_EQ(map.GetCommand(k), cmdChar);
  EXPECT_EQ(map.GetCommand(k), cmdNone);

  map.AddCommand(204, 1, 'q', 0);  // even a 3-byte entry no longer fits
  EXPECT_EQ(map.errorCode, kmErrorTableFull);
  EXPECT_EQ(table, full);
}

TEST_F(KeyMapTest, MenuMapTakesBindingsUpToItsCapacity) {
  // 72 bytes used of 110: nine more 4-byte entries fit (108), a tenth does not.
  for (int i = 0; i < 9; ++i) MenuKeyMap.AddCommand(static_cast<Command>(200 + i), 1, static_cast<KeyWord>((0x54 + i) << 8), 0);
  EXPECT_EQ(MenuKeyMap.errorCode, 0);
  EXPECT_EQ(Walk(MenuKeyTable.data()), std::make_pair(29, 108));
  MenuKeyMap.AddCommand(220, 1, 0x6000, 0);
  EXPECT_EQ(MenuKeyMap.errorCode, kmErrorTableFull);
  EXPECT_EQ(MenuKeyTable[110], 0);
}

}  // namespace
