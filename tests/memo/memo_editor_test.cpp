// The editor window on the headless console: its loop with the real key map, the
// drawing of the text area, the cursor, the status line and the error line.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "memo/memo_file.h"
#include "memo/memo_status.h"
#include "tests/memo/memo_test_util.h"
#include "tests/support/headless_fixture.h"
#include "ui/colors.h"
#include "ui/framed_window.h"
#include "ui/key_map.h"

namespace {

using namespace memo;
using console::key::kF2;

std::string StatusLine(int line, int col, int pct, bool insert, bool indent, bool wrap, bool save) {
  char buf[128];
  std::snprintf(buf, sizeof buf, " Line: %-5d  Column: %-3d  %3d%%  Insert: %s  Indent: %s  Word wrap: %s  %s ", line,
                col, pct, insert ? "On " : "Off", indent ? "On " : "Off", wrap ? "On " : "Off", save ? "SAVE" : "    ");
  return buf;
}

class EditorTest : public testing_support::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ui::InitMemoKeyMap();
    ui::MemoKeyMap.AddCommand(cmdSaveFile, 1, kF2, 0);
    ASSERT_TRUE(ed.Init(2, 4, 79, 9, ui::SharedColors, ui::DefaultWindowOptions | ui::woFramed, 15000));
    ed.SetStatusHook(DrawMemoStatusLine);
    ed.SetErrorHook(ShowMemoError);
  }
  void TearDown() override {
    ed.Done();
    HeadlessTest::TearDown();
  }
  // Puts a text into the buffer as a load would.
  void SetText(const std::string& text) { SetRaw(memo_test::Crlf(text)); }
  void SetRaw(const std::string& bytes) {
    ASSERT_LE(bytes.size(), 14997u);
    ed.Text().SetText(memo_test::Units(bytes));
  }
  // Runs the editor until its loop ends or the script runs dry; true when it ended.
  bool Edit() {
    return RunUntilStarved([&] { ed.Process(); });
  }
  std::string Text() { return memo_test::Bytes(ed.Text().StoredText()); }

  MemoFile ed;
};

TEST_F(EditorTest, StatusLineOfEmptyText) {
  EXPECT_FALSE(Edit());
  EXPECT_EQ(RowBytes(2), StatusLine(1, 1, 0, true, true, true, false));
  EXPECT_EQ(RowBytes(2).substr(27, 4), "  0%");
  EXPECT_EQ(AttrAt(1, 2), 0x0F);
  EXPECT_EQ(AttrAt(80, 2), 0x0F);
}

TEST_F(EditorTest, SaveShownBeforeTheLineIsStored) {
  hb->AddText("a");
  EXPECT_FALSE(Edit());
  EXPECT_EQ(RowBytes(2), StatusLine(1, 2, 0, true, true, true, true));
  EXPECT_EQ(Text(), "");  // still only in the line being edited
  EXPECT_EQ(RowBytes(4).substr(1, 3), "a  ");
}

// A key of a character code page 437 lacks types that character and does nothing else,
// whatever its low byte says (Й ends in Ctrl-Y's, Б in Ctrl-Q's); after Ctrl-P too.
TEST_F(EditorTest, KeysOfAnyScriptTypeTheirCharacters) {
  SetText("line one\nline two");
  hb->AddText("a\u0419\u0411b\u4E2D");
  hb->AddKey(console::CtrlKey('P'));
  hb->AddText("\u0419c");
  hb->AddKey(console::key::kDown);  // stores the line
  EXPECT_FALSE(Edit());
  EXPECT_EQ(memo_test::Utf8(ed.Text().StoredText()), memo_test::Crlf("a\u0419\u0411b\u4E2D\u0419cline one\nline two"));
}

// A wide character shows in its two cells; half of one at either edge of the text area
// (the rest scrolled off, or past the area's last column) is a blank; the status line
// counts the cursor's column in cells.
TEST_F(EditorTest, WideCharactersAtTheAreaEdges) {
  std::string kana;
  for (int i = 0; i < 60; ++i) kana += "\u3042";  // 120 cells
  ed.Text().SetText(memo_test::Glyphs(memo_test::Crlf(std::string(77, 'x') + "\u65E5\n" + kana)));
  EXPECT_FALSE(Edit());
  EXPECT_EQ(RowBytes(4).substr(76, 3), "xx ") << "the area's last cell would hold only the first half";
  hb->AddKeys({console::key::kDown, console::key::kEnd});
  EXPECT_FALSE(Edit());
  EXPECT_EQ(ed.Text().HScroll(), 43);
  EXPECT_EQ(console::CellAt(2, 5).ch, U' ');  // the right half of the 22nd kana
  EXPECT_EQ(console::CellAt(3, 5).ch, text::GlyphOf(U'\u3042'));
  EXPECT_EQ(console::CellAt(4, 5).ch, text::RightHalf(text::GlyphOf(U'\u3042')));
  EXPECT_EQ(RowBytes(2).substr(0, 26), " Line: 2      Column: 121 ");
  hb->AddKey(console::key::kLeft);
  EXPECT_FALSE(Edit());
  EXPECT_EQ(ed.Text().CursorColumn(), 119);
  EXPECT_EQ(console::CursorCol(), 2 + 119 - 1 - 43);
}

TEST_F(EditorTest, StatusFieldsFollowModesAndPercentage) {
  std::string text;
  while (text.size() < 7499) text += text.size() % 72 == 70 ? "\r\n" : "x";
  text.resize(7499);  // textLength 7500: 7500 * 100 / 14998 = 50.006
  SetRaw(text);
  hb->AddKey(console::key::kEnd);
  hb->AddKey(console::key::kIns);
  hb->AddKey(console::CtrlKey('O'));
  hb->AddKey(console::CtrlKey('I'));
  hb->AddKey(console::CtrlKey('O'));
  hb->AddKey('w');  // the second key may be typed without Ctrl
  EXPECT_FALSE(Edit());
  EXPECT_EQ(RowBytes(2), StatusLine(1, 71, 50, false, false, false, false));
}

TEST_F(EditorTest, ControlCharactersShownAsLettersInControlColour) {
  SetText("a\rb\x01");
  EXPECT_FALSE(Edit());
  EXPECT_EQ(RowBytes(4).substr(1, 5), "aMbA ");
  EXPECT_EQ(AttrAt(2, 4), 0x4F);
  EXPECT_EQ(AttrAt(3, 4), 0x1C);
  EXPECT_EQ(AttrAt(4, 4), 0x4F);
  EXPECT_EQ(AttrAt(5, 4), 0x1C);
}

TEST_F(EditorTest, RightAtColumn78ScrollsOneColumnAndHomeComesBack) {
  std::string line;
  for (int i = 0; i < 90; ++i) line += static_cast<char>('A' + i % 26);
  SetText("");
  for (int i = 0; i < 77; ++i) hb->AddKey(console::key::kRight);
  EXPECT_FALSE(Edit());
  EXPECT_EQ(ed.Text().CursorColumn(), 78);
  EXPECT_EQ(ed.Text().HScroll(), 0);
  EXPECT_EQ(console::CursorCol(), 79);

  ed.Erase();
  ed.TakeError();
  SetText(line.substr(0, 76));
  for (int i = 0; i < 78; ++i) hb->AddKey(console::key::kRight);
  EXPECT_FALSE(Edit());
  EXPECT_EQ(ed.Text().HScroll(), 1);
  EXPECT_EQ(RowBytes(4).substr(1, 3), "BCD");  // the whole area drawn one column further
  EXPECT_EQ(console::CursorCol(), 79);
  hb->AddKey(console::key::kHome);
  EXPECT_FALSE(Edit());
  EXPECT_EQ(ed.Text().HScroll(), 0);
  EXPECT_EQ(RowBytes(4).substr(1, 3), "ABC");
  EXPECT_EQ(console::CursorCol(), 2);
}

TEST_F(EditorTest, CursorShapeAndInsertFlagFollowTheMode) {
  EXPECT_FALSE(Edit());
  EXPECT_EQ(console::GetCursorShape(), console::CursorShape::Large);
  EXPECT_TRUE(console::InsertFlag());
  hb->AddKey(console::key::kIns);
  EXPECT_FALSE(Edit());
  EXPECT_EQ(console::GetCursorShape(), console::CursorShape::Normal);
  EXPECT_FALSE(console::InsertFlag());
}

TEST_F(EditorTest, CtrlPTypesTheNextKeyLiterally) {
  hb->AddKey(console::CtrlKey('P'));
  hb->AddKey(console::CtrlKey('Y'));  // would delete the line
  hb->AddKey(console::CtrlKey('P'));
  hb->AddKey(console::key::kEnter);        // a new line, as Enter
  hb->AddKey(console::CtrlKey('P'));
  hb->AddKey(console::CtrlKey('Z'));  // nothing
  hb->AddKey(console::CtrlKey('P'));
  hb->AddKey(console::key::kF3);      // byte 0
  hb->AddKey(console::key::kEsc);
  EXPECT_TRUE(Edit());
  EXPECT_EQ(ed.LastCommand(), cmdQuit);
  EXPECT_EQ(Text(), std::string("\x19\r\n", 3) + std::string(1, '\0'));
}

TEST_F(EditorTest, CtrlPShowsTheBlockCursorWhileWaiting) {
  hb->AddKey(console::CtrlKey('P'));
  EXPECT_FALSE(Edit());
  EXPECT_EQ(console::GetCursorShape(), console::CursorShape::Block);
}

TEST_F(EditorTest, CtrlQThenPlainLetterR) {
  SetText("one\ntwo\nthree");
  hb->AddKeys({console::key::kDown, console::key::kDown, console::key::kEnd});
  hb->AddKey(console::CtrlKey('Q'));
  hb->AddKey('r');
  EXPECT_FALSE(Edit());
  EXPECT_EQ(ed.Text().CursorLine(), 1);
  EXPECT_EQ(ed.Text().CursorColumn(), 1);
}

TEST_F(EditorTest, EscStoresTheLineAndEnds) {
  hb->AddText("hello");
  hb->AddKey(console::key::kEsc);
  EXPECT_TRUE(Edit());
  EXPECT_EQ(ed.LastCommand(), cmdQuit);
  EXPECT_EQ(Text(), "hello");
  EXPECT_TRUE(ed.IsModified());
}

TEST_F(EditorTest, F2EndsTheLoopWithItsCommandAndEditingGoesOn) {
  hb->AddText("ab");
  hb->AddKey(kF2);
  EXPECT_TRUE(Edit());
  EXPECT_EQ(ed.LastCommand(), cmdSaveFile);
  hb->AddText("c");
  hb->AddKey(console::key::kEsc);
  EXPECT_TRUE(Edit());
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(ed.Text().CursorColumn(), 4);
}

TEST_F(EditorTest, UnboundKeysAndHelpDoNothingVisible) {
  SetText("abc");
  EXPECT_FALSE(Edit());
  const std::string before = RowBytes(4) + RowBytes(2) + RowBytes(1);
  hb->AddKeys({console::key::kF1, console::key::kF3, console::key::kF10, console::CtrlKey('J')});
  EXPECT_FALSE(Edit());
  EXPECT_EQ(RowBytes(4) + RowBytes(2) + RowBytes(1), before);
  EXPECT_TRUE(hb->Tones().empty());
}

TEST_F(EditorTest, FullBufferRefusesACharacterUntilOneIsDeleted) {
  std::string text;
  while (text.size() < 14997) text += text.size() % 72 == 70 ? "\r\n" : "x";
  text.resize(14997);
  SetRaw(text);
  EXPECT_EQ(ed.Text().StoredText().size(), 14997u);
  hb->AddKey('y');
  std::string shown;
  hb->onStarved = [&](console::HeadlessBackend& b) {
    if (!shown.empty()) return;
    shown = RowBytes(1);
    b.AddKey(console::key::kF3);  // any key, an extended one too, takes the message away
    b.AddKeys({console::key::kDel, 'y', console::key::kEsc});
  };
  EXPECT_TRUE(Edit());
  EXPECT_EQ(shown, std::string("Edit buffer is full. Press any key...") + std::string(43, ' '));
  EXPECT_EQ(RowBytes(1), std::string(80, ' '));
  EXPECT_EQ(AttrAt(1, 1), 0x0F);
  EXPECT_EQ(ed.Text().StoredText().size(), 14997u);
  EXPECT_EQ(Text().substr(0, 3), "yxx");
}

TEST_F(EditorTest, LongLineBrokenSilentlyOnLoadAndWithMessageWhenReached) {
  std::string longLine;
  while (longLine.size() < 300) longLine += "word ";
  longLine.resize(300);
  SetText(longLine + "\n" + longLine);
  EXPECT_EQ(ed.Text().LineCount(), 3);  // line 1 broken on loading, without a message
  hb->AddKey(console::key::kDown);
  hb->AddKey(console::key::kDown);
  std::string shown;
  hb->onStarved = [&](console::HeadlessBackend& b) {
    if (!shown.empty()) return;
    shown = RowBytes(1);
    b.AddKeys({'k', console::key::kEsc});
  };
  EXPECT_TRUE(Edit());
  EXPECT_EQ(shown.substr(0, 57), "Line too long, carriage return inserted. Press any key...");
  EXPECT_EQ(ed.Text().LineCount(), 4);
  EXPECT_EQ(memo_test::CountPairs(Text()), 3);
  EXPECT_EQ(ed.Text().LineLength(3), 249);  // broken at the blank before column 254
}

TEST_F(EditorTest, ScrollingMovesTheAreaAndDrawsTheNewRows) {
  std::string text;
  for (int i = 1; i <= 12; ++i) text += (i > 1 ? "\n" : "") + std::string("line ") + std::to_string(i);
  SetText(text);
  for (int i = 0; i < 6; ++i) hb->AddKey(console::key::kDown);
  EXPECT_FALSE(Edit());
  EXPECT_EQ(ed.Text().TopLine(), 2);
  EXPECT_EQ(RowBytes(4).substr(1, 7), "line 2 ");
  EXPECT_EQ(RowBytes(9).substr(1, 7), "line 7 ");
  EXPECT_EQ(console::CursorRow(), 9);
  hb->AddKey(console::key::kPgDn);
  EXPECT_FALSE(Edit());
  EXPECT_EQ(ed.Text().TopLine(), 7);
  EXPECT_EQ(RowBytes(4).substr(1, 7), "line 7 ");
  EXPECT_EQ(RowBytes(9).substr(1, 8), "line 12 ");
}

// A pasted record keeps its lines as they were: a pasted line end gives no auto-indent
// (typed, the same keys pile the indentation up, as they always have).
TEST_F(EditorTest, PastedLinesTakeNoAutoIndent) {
  const std::string record = "  Which planet is red?\r  A Venus\r  B Mars\r  C Earth\r  D Jupiter\r  B";
  hb->AddPaste(record);
  hb->AddKey(console::key::kUp);  // leaving the line stores it
  EXPECT_FALSE(Edit());
  EXPECT_EQ(Text(), memo_test::Crlf("  Which planet is red?\n  A Venus\n  B Mars\n  C Earth\n  D Jupiter\n  B"));
  EXPECT_TRUE(ed.Text().AutoIndentMode()) << "the setting itself is untouched";

  SetText("");
  hb->AddText("  one\r  two");
  hb->AddKey(console::key::kUp);
  EXPECT_FALSE(Edit());
  EXPECT_EQ(Text(), memo_test::Crlf("  one\n    two"));
}

// A paste that begins with a Tab just after a typed Ctrl-O completes Ctrl-O Ctrl-I: the
// auto-indent setting changes as the keys say, pasted or not.
TEST_F(EditorTest, PastedTabAfterCtrlOTogglesAutoIndent) {
  hb->AddKey(console::CtrlKey('O'));
  hb->AddPaste("\t");
  EXPECT_FALSE(Edit());
  EXPECT_FALSE(ed.Text().AutoIndentMode());
  EXPECT_EQ(RowBytes(2).substr(46, 12), "Indent: Off ");
}

// Inside the editor Ctrl-C is its page down, even where it otherwise ends the program.
TEST_F(EditorTest, CtrlCIsTheEditorsKey) {
  std::string text;
  for (int i = 1; i <= 12; ++i) text += (i > 1 ? "\n" : "") + std::string("line ") + std::to_string(i);
  SetText(text);
  console::SetCtrlCEndsProgram(true);
  hb->AddKey(3);
  EXPECT_FALSE(Edit());
  EXPECT_EQ(ed.Text().TopLine(), 6);
  EXPECT_TRUE(console::CtrlCEndsProgram());
}

}  // namespace
