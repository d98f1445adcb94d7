#include <gtest/gtest.h>

#include "console/console.h"
#include "shell/startup.h"
#include "tests/support/headless_fixture.h"
#include "text/glyph.h"

namespace {

using testing_support::HeadlessTest;
using testing_support::ScratchDir;
using namespace console;

const char* kDefaults[] = {"EDIT",
                           "QUIT",
                           "QUESTION",
                           "ANSWERS",
                           "Please Enter the Correct Answer: ",
                           "WRONG",
                           "You Typed: ",
                           "Press <ENTER> to try again",
                           "CORRECT",
                           "Press <ESC> to exit or <ENTER> to continue"};

std::string Settings(std::vector<std::string> topics, bool withWords = true) {
  std::string s;
  for (const auto& t : topics) s += t + "\r\n";
  if (withWords)
    for (const char* w : kDefaults) s += std::string(w) + "\r\n";
  return s;
}

class StartUp : public HeadlessTest {
 protected:
  ScratchDir dir;
};

TEST_F(StartUp, WithoutSettingsTheMessageAndExitCodeZero) {
  try {
    shell::RunTorva();
    FAIL() << "should have ended";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
    EXPECT_TRUE(e.keepScreen);
  }
  EXPECT_EQ(RowBytes(12).substr(18, 45), "  Program Can't Locate the TORVA.CFG File.   ");
  EXPECT_EQ(RowBytes(13).substr(18, 45), "You MUST run the configuration program before");
  EXPECT_EQ(RowBytes(14).substr(18, 45), "  starting this program. Please run tvset.   ");
  EXPECT_EQ(AttrAt(19, 12), 0x4F);
  EXPECT_EQ(AttrAt(63, 14), 0x4F);
  EXPECT_EQ(AttrAt(18, 12), 0x07);
  EXPECT_FALSE(dir.Exists("TORVA.CFG"));  // not created
}

TEST_F(StartUp, MonochromeMessage) {
  HeadlessBackend::Options o;
  o.color = false;
  Install(o);
  EXPECT_THROW(shell::RunTorva(), ProgramExit);
  EXPECT_EQ(AttrAt(19, 13), 0x70);
}

TEST_F(StartUp, MenuOverTheTitleBoxAndQuitEndsWithZero) {
  dir.Put("TORVA.CFG", Settings({"MATH", "HIST", "BLANK3", "BLANK4", "BLANK5", "BLANK6"}));
  EXPECT_FALSE(RunUntilStarved([] { shell::RunTorva(); }));
  EXPECT_EQ(ShownRowBytes(2).substr(34, 11), " TORVA 2.2 ");
  const int columns[] = {5, 15, 25, 35, 45, 55};
  const char* names[] = {"MATH", "HIST", "BLANK3", "BLANK4", "BLANK5", "BLANK6"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(ShownRowBytes(3).substr(static_cast<std::size_t>(columns[i] - 1), std::string(names[i]).size()), names[i]);
    // The first item is highlighted; the others show their hot letter.
    EXPECT_EQ(ShownAttrAt(columns[i], 3), i == 0 ? 0x2F : 0x4E) << i;
    if (i > 0) {
      EXPECT_EQ(ShownAttrAt(columns[i] + 1, 3), 0x4F) << i;
    }
  }
  EXPECT_EQ(ShownRowBytes(3).substr(62, 4), "EDIT");
  EXPECT_EQ(ShownRowBytes(3).substr(70, 4), "QUIT");
  EXPECT_EQ(ShownRowBytes(11).substr(36, 5), "TORVA");  // the title box behind the menu
  EXPECT_EQ(ShownRowBytes(1).substr(65, 13), " 12:00:00 am ");  // the clock with seconds
  EXPECT_EQ(GetCursorShape(), CursorShape::Hidden);

  // Quit: End, Enter, then Enter on the exit screen.
  Install({});
  hb->AddKeys({key::kEnd, key::kEnter, key::kEnter});
  EXPECT_EQ(shell::RunTorva(), 0);
  EXPECT_EQ(RowBytes(12), std::string(80, ' '));
  EXPECT_EQ(GetCursorShape(), CursorShape::Normal);
  EXPECT_EQ(hb->Tones().back().hz, 0);
  EXPECT_FALSE(hb->Ticking());
}

TEST_F(StartUp, SixLinesOnlyGiveEmptyMenuWords) {
  dir.Put("TORVA.CFG", Settings({"A", "B", "C", "D", "E", "F"}, false));
  EXPECT_FALSE(RunUntilStarved([] { shell::RunTorva(); }));
  EXPECT_EQ(ShownRowBytes(3).substr(61, 14), std::string(14, ' '));
}

TEST_F(StartUp, LongTopicNamesAreCutToSixAndNameTheirFile) {
  dir.Put("TORVA.CFG", Settings({"PHYSICS1", "B", "C", "D", "E", "F"}));
  dir.Put("PHYSIC.DAT", "How fast is light?\r\nslow\r\nfast\r\nmedium\r\nstill\r\nB");
  hb->AddKey(key::kEnter);
  EXPECT_FALSE(RunUntilStarved([] { shell::RunTorva(); }));
  EXPECT_EQ(ShownRowBytes(5).substr(31, 18), "How fast is light?");
}

TEST_F(StartUp, EmptyTopicShowsItsMessageWithTheMenuOverIt) {
  dir.Put("TORVA.CFG", Settings({"MATH", "HIST", "BLANK3", "BLANK4", "BLANK5", "BLANK6"}));
  dir.Put("MATH.DAT", "");
  hb->AddKey(key::kEnter);
  EXPECT_FALSE(RunUntilStarved([] { shell::RunTorva(); }));
  EXPECT_EQ(ShownRowBytes(12).substr(24, 30), "THIS FILE MUST BE EDITED FIRST");
  EXPECT_EQ(ShownRowBytes(3).substr(4, 4), "MATH");  // the menu is back on top
}

}  // namespace

namespace {

// A settings file in UTF-8 with Cyrillic and national topic names: the menu shows them in
// their own letters, and a topic is chosen by the hot key of its first letter typed in
// either case; its question file is found by its name in any case.
struct HotKeyCase {
  const char* name;
  const char* typed;  // the key
  const char* question;
};

class StartUpInAnyScript : public StartUp, public ::testing::WithParamInterface<HotKeyCase> {};

TEST_P(StartUpInAnyScript, MenuNamesAndHotKeys) {
  dir.Put("TORVA.CFG", Settings({"МАТЕМ", "ИСТОР", "ÉTUDE", "ГЕО", "", ""}));
  dir.Put("истор.dat", "Когда?\r\n1\r\n2\r\n3\r\n4\r\nA\r\n");
  dir.Put("ÉTUDE.DAT", "Où?\r\nici\r\nlà\r\n-\r\n-\r\nA\r\n");
  hb->AddText(GetParam().typed);
  EXPECT_FALSE(RunUntilStarved([] { shell::RunTorva(); }));
  EXPECT_NE(hb->Shown().RowText(5).find(GetParam().question), std::string::npos) << hb->Shown().RowText(5);
}

INSTANTIATE_TEST_SUITE_P(Table, StartUpInAnyScript,
                         ::testing::Values(HotKeyCase{"CyrillicLowerCase", "и", "Когда?"},
                                           HotKeyCase{"CyrillicUpperCase", "И", "Когда?"},
                                           HotKeyCase{"NationalLetterLowerCase", "é", "Où?"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(StartUp, CyrillicSettingsShowInTheMenu) {
  dir.Put("TORVA.CFG", Settings({"МАТЕМ", "ИСТОР", "ÉTUDE", "ГЕО", "", ""}));
  EXPECT_FALSE(RunUntilStarved([] { shell::RunTorva(); }));
  const std::string bar = hb->Shown().RowText(3);
  for (const char* name : {"МАТЕМ", "ИСТОР", "ÉTUDE", "ГЕО"}) EXPECT_NE(bar.find(name), std::string::npos) << name;
  EXPECT_EQ(hb->Shown().At(15, 3).ch, text::GlyphOf(U'И'));  // the second name from column 15
  EXPECT_EQ(hb->Shown().At(25, 3).ch, 0x90u);                 // É is code page 437's
}

}  // namespace
