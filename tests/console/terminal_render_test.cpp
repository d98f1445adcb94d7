// The terminal renderer: frames in, bytes out.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "console/charset.h"
#include "console/terminal/text_encoding.h"
#include "tests/console/render_harness.h"
#include "text/glyph.h"
#include "text/width.h"

namespace {

// Counts non-overlapping matches by resuming each search just past the previous one, so "aaaa"
// holds "aa" twice, not three times.
int Occurrences(const std::string& s, std::string_view what) {
  int n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
  return n;
}

using namespace render_testing;

// A renderer that has already painted a blank screen.
struct Painted : RenderedScreen {
  // Painting the blank screen once, with the cursor hidden, leaves the renderer holding what the
  // terminal shows, so a test's next Render returns only the bytes for what it changed.
  explicit Painted(const TermCaps& caps = Xterm()) : RenderedScreen(caps) {
    frame.cursor = CursorShape::Hidden;
    Render();
  }
};

// The expected bytes below assume the 16-colour bright mode, where attribute 0x07 comes out as
// 37;40 (see AttributesInEachColourMode).
TEST(TerminalRender, FirstFrameRepaintsAllThenNothingWhenUnchanged) {
  RenderedScreen view(Xterm(ColourMode::Ansi16Bright));
  view.frame.cursor = CursorShape::Hidden;
  std::string out = view.Render();
  // rfind from position 0 only matches at the start: the repaint must open by resetting the
  // attributes, the scroll region and the whole display, in that order.
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[r\x1b[2J", 0), 0u);
  EXPECT_NE(out.find("\x1b[37;40m"), std::string::npos);
  // Every row of blanks erased in their colours, none sent as spaces.
  EXPECT_EQ(Occurrences(out, "\x1b[K"), 25);
  // Blank cells are cleared by erase-to-end-of-line in their colours, so not one space byte may
  // appear.
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 0);
  out = view.Render();
  // Nothing changed since the last frame, so comparing against what was last sent yields no bytes
  // at all.
  EXPECT_EQ(out, "");
}

struct Change {
  int col, row;
  std::uint8_t ch, attr;
};
struct DiffCase {
  const char* name;
  std::vector<Change> changes;
  std::string bytes;
};

// Each case starts from a painted blank screen. In ShortGapResent two spaces are cheaper than a
// move; in LongGapSkipped the cursor stands at column 6 after X, so reaching 16 takes a ten-column
// move. In LastCell a 79-column move lands on (80, 25) only because the repaint leaves the cursor
// at column 1 of row 25. BoxCorner and Smiley show code page 437 bytes going out as UTF-8.
// AttributeOnlyChange shows that a space whose attribute changed is still sent.
const DiffCase kDiffCases[] = {
    {"OneCell", {{5, 3, 'X', 0x07}}, "\x1b[3;5HX"},
    {"Adjacent", {{5, 3, 'X', 0x07}, {6, 3, 'Y', 0x07}}, "\x1b[3;5HXY"},
    {"ShortGapResent", {{5, 3, 'X', 0x07}, {8, 3, 'Y', 0x07}}, "\x1b[3;5HX  Y"},
    {"LongGapSkipped", {{5, 3, 'X', 0x07}, {16, 3, 'Y', 0x07}}, "\x1b[3;5HX\x1b[10CY"},
    {"NextRow", {{5, 3, 'X', 0x07}, {1, 4, 'Y', 0x07}}, "\x1b[3;5HX\r\nY"},
    {"AttributeOnce", {{1, 1, 'A', 0x1E}, {2, 1, 'B', 0x1E}}, "\x1b[H\x1b[93;44mAB"},
    {"AttributeBack", {{1, 1, 'A', 0x1E}, {2, 1, 'B', 0x07}}, "\x1b[H\x1b[93;44mA\x1b[37;40mB"},
    {"ClockSecond", {{76, 1, '7', 0x07}}, "\x1b[1;76H7"},
    {"LastCell", {{80, 25, 'Z', 0x07}}, "\x1b[79CZ"},
    {"BoxCorner", {{1, 1, 0xC9, 0x07}}, "\x1b[H\xe2\x95\x94"},
    {"Smiley", {{1, 2, 0x01, 0x07}}, "\x1b[2H\xe2\x98\xba"},
    {"AttributeOnlyChange", {{9, 9, ' ', 0x70}}, "\x1b[9;9H\x1b[30;47m "},
};

class TerminalRenderDiff : public ::testing::TestWithParam<DiffCase> {};

TEST_P(TerminalRenderDiff, OnlyChangedCellsAreSent) {
  Painted p;
  for (const Change& c : GetParam().changes) p.screen.At(c.col, c.row) = Cell{c.ch, c.attr};
  EXPECT_EQ(p.Render(), GetParam().bytes);
  // A second Render sends nothing, so the renderer recorded the cells it had just sent.
  EXPECT_EQ(p.Render(), "");
}

// The last argument names each instance after its case, such as OneCell.
INSTANTIATE_TEST_SUITE_P(Table, TerminalRenderDiff, ::testing::ValuesIn(kDiffCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

struct SgrCase {
  ColourMode mode;
  std::uint8_t attr;
  const char* sgr;
};

TEST(TerminalRender, AttributesInEachColourMode) {
  // Worked example: for 0x1E the high nibble 1 is a blue background (44) and the low nibble E is
  // yellow, a bright brown (93); in Ansi16Bold the same foreground becomes 1;33, and bit 7, as in
  // 0x9E, adds blink (5).
  const SgrCase cases[] = {
      // DOS colour order to ANSI: 1 blue = 34, 4 red = 31, 6 brown = 33, 3 cyan = 36.
      {ColourMode::Ansi16Bright, 0x07, "\x1b[0;37;40m"},
      {ColourMode::Ansi16Bright, 0x01, "\x1b[0;34;40m"},
      {ColourMode::Ansi16Bright, 0x04, "\x1b[0;31;40m"},
      {ColourMode::Ansi16Bright, 0x06, "\x1b[0;33;40m"},
      {ColourMode::Ansi16Bright, 0x31, "\x1b[0;34;46m"},
      {ColourMode::Ansi16Bright, 0x1E, "\x1b[0;93;44m"},
      {ColourMode::Ansi16Bright, 0x4F, "\x1b[0;97;41m"},
      {ColourMode::Ansi16Bright, 0x08, "\x1b[0;90;40m"},
      {ColourMode::Ansi16Bright, 0x9E, "\x1b[0;93;44;5m"},
      {ColourMode::Ansi16Bold, 0x1E, "\x1b[0;1;33;44m"},
      {ColourMode::Ansi16Bold, 0x07, "\x1b[0;37;40m"},
      {ColourMode::TrueColour, 0x1E, "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
      {ColourMode::TrueColour, 0x46, "\x1b[0;38;2;170;85;0;48;2;170;0;0m"},
      {ColourMode::TrueColour, 0xF0, "\x1b[0;38;2;0;0;0;48;2;170;170;170;5m"},
      // Monochrome: normal, bold, reverse, underline, blink.
      {ColourMode::Mono, 0x07, "\x1b[0m"},
      {ColourMode::Mono, 0x0F, "\x1b[0;1m"},
      {ColourMode::Mono, 0x70, "\x1b[0;7m"},
      {ColourMode::Mono, 0x01, "\x1b[0;4m"},
      {ColourMode::Mono, 0x09, "\x1b[0;4;1m"},
      {ColourMode::Mono, 0xF0, "\x1b[0;7;5m"},
      {ColourMode::Mono, 0x87, "\x1b[0;5m"},
      {ColourMode::Mono, 0x00, "\x1b[0m"},
  };
  for (const SgrCase& c : cases) {
    // A new renderer for each case, so no pen from the previous case carries over and every
    // expected string opens with a full reset (0).
    Renderer r(Xterm(c.mode));
    std::string out;
    r.AppendSgr(c.attr, out);
    // The message gives the attribute and mode as integers, since these cases have no names.
    EXPECT_EQ(out, c.sgr) << "attribute " << int(c.attr) << " mode " << int(c.mode);
  }
}

TEST(TerminalRender, MonoHidesBlackOnBlackAndShowsTheMonoHalf) {
  Painted p(Xterm(ColourMode::Mono));
  p.screen.At(1, 1) = Cell{'A', 0x00};  // nothing to see on a monochrome screen
  p.screen.At(2, 1) = Cell{'B', 0x70};
  // The black-on-black A goes out as a plain space, and B then needs only reverse video, with no
  // move.
  EXPECT_EQ(p.Render(), " \x1b[7mB");  // the cursor sits at the top left after the repaint
}

TEST(TerminalRender, CursorShapesAndPosition) {
  Painted p;
  p.frame.cursor = CursorShape::Normal;
  p.frame.cursorCol = 10;
  p.frame.cursorRow = 5;
  // Normal is sent as DECSCUSR 3 here; the shape comes before the move, and showing the cursor
  // comes last.
  EXPECT_EQ(p.Render(), "\x1b[3 q\x1b[5;10H\x1b[?25h");
  p.frame.cursor = CursorShape::Block;
  EXPECT_EQ(p.Render(), "\x1b[1 q");
  p.frame.cursor = CursorShape::Large;
  EXPECT_EQ(p.Render(), "");
  // A change elsewhere: the cursor comes back to its cell.
  p.screen.At(76, 1) = Cell{'8', 0x07};
  // Drawing the '8' carries the cursor away, so it is placed back at 5;10 although the frame's
  // cursor did not change.
  EXPECT_EQ(p.Render(), "\x1b[1;76H8\x1b[5;10H");
  p.frame.cursor = CursorShape::Hidden;
  // Hiding sends only ?25l and leaves the shape as it was.
  EXPECT_EQ(p.Render(), "\x1b[?25l");
}

TEST(TerminalRender, LinuxConsoleCursorShapes) {
  Painted p(DetectTerminal("linux", "", false));
  p.frame.cursor = CursorShape::Normal;
  // The Linux console takes its own shape sequence (CSI ? n c) rather than DECSCUSR; the move is
  // home because the frame still holds row 1, column 1.
  EXPECT_EQ(p.Render(), "\x1b[?2c\x1b[H\x1b[?25h");
  p.frame.cursor = CursorShape::Block;
  EXPECT_EQ(p.Render(), "\x1b[?6c");
}

TEST(TerminalRender, SoftPointerOverlaysItsCell) {
  Painted p;
  p.frame.pointerShown = true;
  p.frame.pointerCol = 2;
  p.frame.pointerRow = 2;
  p.frame.pointer = Cell{0xDB, 0x70};
  // The pointer's byte 0xDB is drawn as U+2588 in black on grey (attribute 0x70).
  EXPECT_EQ(p.Render(), "\x1b[2;2H\x1b[30;47m\xe2\x96\x88");
  p.frame.pointerCol = 3;
  // After drawing at column 2 the cursor stands at 3, so a backspace returns it to 2 to restore
  // the blank in its own colours, and the pointer is then drawn at 3 with no move.
  EXPECT_EQ(p.Render(), "\b\x1b[37;40m \x1b[30;47m\xe2\x96\x88");
  p.frame.pointerShown = false;
  EXPECT_EQ(p.Render(), "\b\x1b[37;40m ");
}

TEST(TerminalRender, SmallTerminalShowsNoticeUntilResized) {
  Painted p;
  p.r.SetSize(60, 20);
  const std::string notice = p.Render();
  EXPECT_NE(notice.find("80 x 25"), std::string::npos);
  EXPECT_NE(notice.find("60 x 20"), std::string::npos);
  // The notice is not sent again while the size stays the same.
  EXPECT_EQ(p.Render(), "");
  p.r.SetSize(100, 40);
  const std::string repaint = p.Render();
  // Once the terminal is large enough, the screen comes back through a full repaint from a reset.
  EXPECT_EQ(repaint.rfind("\x1b[0m\x1b[r\x1b[2J", 0), 0u);
  EXPECT_EQ(Occurrences(repaint, "\x1b[K"), 40);  // every row of the terminal, in its colours
}

// The sizes are never split over two lines, at the sizes just short of 80 x 25 too, and
// every line fits the terminal.
TEST(TerminalRender, TheNoticeKeepsItsSizesWhole) {
  // Sizes one short in either dimension or both, one wider but too short, and smaller ones down to
  // 30 x 10.
  const std::pair<int, int> sizes[] = {{80, 24}, {79, 25}, {79, 24}, {81, 24}, {60, 20}, {40, 12}, {30, 10}};
  for (const auto& [cols, rows] : sizes) {
    Painted p;
    p.r.SetSize(cols, rows);
    const std::string notice = p.Render();
    EXPECT_NE(notice.find("80 x 25"), std::string::npos) << cols << " x " << rows << ": " << notice;
    EXPECT_NE(notice.find(std::to_string(cols) + " x " + std::to_string(rows)), std::string::npos)
        << cols << " x " << rows << ": " << notice;
    // The lines: the text between one cursor placement and the next.
    std::size_t at = notice.find("\x1b[2J");
    // Each line starts after the 'H' that ends a cursor placement and runs to the next ESC; the
    // search begins at the clear, so earlier bytes are not taken for lines. The length is counted
    // in bytes.
    while ((at = notice.find('H', at)) != std::string::npos) {
      const std::size_t end = notice.find('\x1b', at);
      const std::string line = notice.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
      EXPECT_LE(static_cast<int>(line.size()), cols) << line;
      // The last line runs to the end of the output; otherwise the search goes on from that ESC.
      if (end == std::string::npos) break;
      at = end;
    }
  }
}

TEST(TerminalRender, InvalidateRepaintsEverything) {
  Painted p;
  // Nothing in the model changed, yet the next Render must repaint just as the first frame did.
  p.r.Invalidate();
  const std::string repaint = p.Render();
  EXPECT_EQ(repaint.rfind("\x1b[0m\x1b[r\x1b[2J", 0), 0u);
  EXPECT_EQ(Occurrences(repaint, "\x1b[K"), 25);
}

TEST(TerminalRender, FinalLinesKeepColoursDownToTheLastVisibleRow) {
  Renderer r(Xterm(ColourMode::Ansi16Bright));
  Screen s;
  for (int col = 3; col <= 5; ++col) s.At(col, 2) = Cell{'x', 0x4F};
  // Row 2 is the last one that holds anything but blanks, so the output stops there.
  EXPECT_EQ(r.LastVisibleRow(s), 2);
  std::string out;
  r.AppendLines(s, out);
  // The blank row 1 becomes a bare CR LF. On row 2 the two leading blanks go out as spaces in the
  // reset pen, then xxx in 97;41 (0x4F is bright white on red), and the pen is reset before the
  // last CR LF so the colour does not carry over.
  EXPECT_EQ(out, "\x1b[0m\r\n  \x1b[97;41mxxx\x1b[0m\r\n");
}

// ---- the bytes drive a real terminal emulator to the model's picture ------------------

TEST(TerminalRender, RandomFramesReachTheEmulatorExactly) {
  // With a fixed seed every run draws the same frames, so a failing round can be repeated.
  std::mt19937 rng(1234);
  RenderedScreen view(Xterm(ColourMode::Ansi16Bright));
  Emulator term(console::kColumns, console::kRows);
  Screen& s = view.screen;
  Frame& f = view.frame;
  for (int round = 0; round < 40; ++round) {
    // Runs of cells, single cells, now and then a whole repaint.
    const int edits = static_cast<int>(rng() % 60);
    for (int e = 0; e < edits; ++e) {
      const int col = 1 + static_cast<int>(rng() % 80), row = 1 + static_cast<int>(rng() % 25);
      const int run = 1 + static_cast<int>(rng() % 12);
      const auto attr = static_cast<std::uint8_t>(rng() % 256);
      for (int k = 0; k < run && col + k <= 80; ++k)
        s.At(col + k, row) = Cell{static_cast<std::uint8_t>(rng() % 256), attr};
    }
    // Rounds 12, 25 and 38 invalidate the screen, so full repaints are checked among the diffs.
    if (round % 13 == 12) view.r.Invalidate();
    f.cursor = static_cast<CursorShape>(rng() % 4);
    f.cursorCol = 1 + static_cast<int>(rng() % 80);
    f.cursorRow = 1 + static_cast<int>(rng() % 25);
    term.Write(view.Render());
    // Stops at the first round that does not match instead of going on through every later frame.
    if (!Matches(term, view, round)) break;
  }
}

}  // namespace

// ---- any script ---------------------------------------------------------------------------

namespace any_script {

// Writes text as the screen takes it: each character's cells, pairs kept whole.
void PutText(Screen& s, int col, int row, std::string_view utf8, std::uint8_t attr = 0x07) {
  // There is one entry per cell, so i is the column offset. A wide letter fills i and i+1, and its
  // right-half entry is skipped so that the Put of its left half covers it.
  const std::u32string cells = text::CellsOf(utf8);
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (!text::IsRightHalf(cells[i])) s.Put(col + static_cast<int>(i), row, cells[i], attr);
}

// Makes control bytes readable in failure messages: ESC becomes \e and other bytes below 0x20 get
// caret notation, such as ^H for 0x08 and ^M for 0x0D; every other byte passes unchanged.
std::string Escaped(const std::string& bytes) {
  std::string e;
  for (const unsigned char c : bytes) {
    if (c == 0x1B) {
      e += "\\e";
    } else if (c < 0x20) {
      e += "^" + std::string(1, static_cast<char>(c + 64));
    } else {
      e += static_cast<char>(c);
    }
  }
  return e;
}

struct TextCase {
  const char* name;
  int col;
  const char* text;
  const char* latin1;  // the set: nullptr for UTF-8
  const char* bytes;
};

class AnyScriptBytes : public ::testing::TestWithParam<TextCase> {};

TEST_P(AnyScriptBytes, SentAsTheTerminalShowsThem) {
  const TextCase& c = GetParam();
  static const auto latin1 = console::Charset::Named("ISO-8859-1");
  TermCaps caps = Xterm();
  // Only the latin1 cases replace UTF-8 with ISO-8859-1. The text always goes on row 3, so each
  // expected string opens with a move to row 3.
  if (c.latin1) caps.encoding = console::terminal::MakeTextEncoding(*latin1, caps.family, std::nullopt);
  Painted p(caps);
  PutText(p.screen, c.col, 3, c.text);
  EXPECT_EQ(Escaped(p.Render()), Escaped(c.bytes));
  // A second Render checks that the odd cells were recorded as they were sent, so nothing is sent
  // again.
  EXPECT_EQ(p.Render(), "");
}

const TextCase kTextCases[] = {
    {"Cyrillic", 5, "Мир", nullptr, "\x1b[3;5HМир"},
    // A wide letter moves the cursor on by two: the next one follows without a move.
    {"WideLettersOneAfterTheOther", 5, "日本x", nullptr, "\x1b[3;5H日本x"},
    {"LetterWithMarks", 5, "e\u0301\u0323!", nullptr, "\x1b[3;5He\u0301\u0323!"},
    {"MarkOnNothingOnADottedCircle", 5, "\u0301", nullptr, "\x1b[3;5H\u25CC\u0301"},
    // Controls and format characters: a stand-in, never the character.
    {"BidiOverrideNeverSent", 5, "a\u202E" "b", nullptr, "\x1b[3;5Ha\uFFFD" "b"},
    {"ZeroWidthSpaceNeverSent", 5, "a\u200B" "b", nullptr, "\x1b[3;5Ha\uFFFD" "b"},
    {"C1ControlNeverSent", 5, "a\u0085" "b", nullptr, "\x1b[3;5Ha\uFFFD" "b"},
    {"ByteOrderMarkNeverSent", 5, "\uFEFF", nullptr, "\x1b[3;5H\uFFFD"},
    {"SoftHyphenShown", 5, "a\u00AD" "b", nullptr, "\x1b[3;5Ha-b"},
    {"BrokenUtf8AsItsPicture", 5, "a\xFF" "b", nullptr, "\x1b[3;5Ha\u00A0" "b"},
    // Terminals disagree on an emoji's width: its cells blanked first, the cursor lost
    // after it, the rest of the row sent again.
    {"EmojiBlanksItsCellsFirst", 5, "\U0001F600x", nullptr, "\x1b[3;5H  \b\b\U0001F600\r\x1b[6Cx\x1b[K"},
    {"EmojiSequence", 5, "\U0001F469\u200D\U0001F4BBx", nullptr,
     "\x1b[3;5H  \b\b\U0001F469\u200D\U0001F4BB\r\x1b[6Cx\x1b[K"},
    // Drawn without joining, a sequence would run past the terminal's edge: its first
    // picture alone.
    {"EmojiSequenceAtTheEdgeItsFirstPictureAlone", 79, "\U0001F469\u200D\U0001F4BB", nullptr,
     "\x1b[3;79H  \r\x1b[78C\U0001F469"},
    {"FlagAtTheEdgeItsFirstLetterAlone", 78, "\U0001F1EF\U0001F1F5", nullptr,
     "\x1b[3;78H  \b\b\U0001F1EF\r\x1b[79C "},
    {"WideAtColumn80IsABlank", 80, "日", nullptr, ""},
    // Elsewhere one byte of the set a cell: its own letters (a letter with a mark
    // composed), stand-ins, '?' for each half of a wide letter, never a control.
    {"Latin1OwnLetters", 5, "çée\u0301", "latin1", "\x1b[3;5H\x1b(B\xE7\xE9\xE9"},
    {"Latin1StandIns", 5, "Мир€→", "latin1", "\x1b[3;5H\x1b(B\?\?\?\?>"},
    {"Latin1WideAsQuestionMarks", 5, "日本", "latin1", "\x1b[3;5H\x1b(B????"},
    {"Latin1NeverAControl", 5, "\u0085\u202E", "latin1", "\x1b[3;5H\x1b(B??"},
};

INSTANTIATE_TEST_SUITE_P(Table, AnyScriptBytes, ::testing::ValuesIn(kTextCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Wide text changed in the ways the screen changes it, each frame through the emulator.
struct PairCase {
  const char* name;
  // The change runs once per step, three times in all, so the cases that toggle are seen in both
  // states.
  std::function<void(RenderedScreen&)> change;
};

class WideTextThroughAnEmulator : public ::testing::TestWithParam<PairCase> {};

TEST_P(WideTextThroughAnEmulator, ShowsTheModel) {
  RenderedScreen view(Xterm());
  Emulator term(80, 25);
  view.frame.cursor = CursorShape::Normal;
  view.frame.cursorCol = 1;
  view.frame.cursorRow = 1;
  for (int row = 2; row <= 4; ++row) {
    PutText(view.screen, 1, row, "abcdefghijklmnopqrstuvwxyz0123456789", 0x1E);
    // Each row holds ASCII in columns 1 to 36, then eight wide letters from column 10 fill 10 to
    // 25: 日 10-11, 本 12-13, 語 14-15, の 16-17, テ 18-19, キ 20-21. So 中 written at 11 cuts both 日 and
    // 本.
    PutText(view.screen, 10, row, "日本語のテキスト", 0x1E);
  }
  term.Write(view.Render());
  // The first frame is checked too, so any later mismatch comes from the change.
  ASSERT_TRUE(Matches(term, view, 0));
  for (int step = 1; step <= 3; ++step) {
    GetParam().change(view);
    term.Write(view.Render());
    ASSERT_TRUE(Matches(term, view, step));
  }
}

// Against the layout above, column 13 is the right half of 本. The window 11-16 starts on the right
// half of 日 and ends on the left half of の, and the scrolled window 11-20 ends on the left half of
// キ.
const PairCase kPairCases[] = {
    {"OverwrittenOnItsLeftHalf", [](RenderedScreen& v) { v.screen.Put(10, 3, 'x', 0x4F); }},
    {"OverwrittenOnItsRightHalf", [](RenderedScreen& v) { v.screen.Put(13, 3, 'y', 0x4F); }},
    {"OverwrittenByAnotherOneCellOn", [](RenderedScreen& v) { PutText(v.screen, 11, 3, "中", 0x2F); }},
    {"ErasedFromItsRightHalf", [](RenderedScreen& v) { v.screen.FillRect({11, 2, 30, 4}, Cell{' ', 0x07}); }},
    {"AWindowOpenedAndClosedOverIt",
     [](RenderedScreen& v) {
       // The static keeps the cells read when the window opens for the next call, which writes
       // them back. The 0xB0 fill at (11, 2) tells the two calls apart, so steps 1 and 3 open the
       // window and step 2 closes it.
       static std::vector<Cell> under;
       const console::Rect r{11, 2, 16, 4};
       if (v.screen.At(11, 2).ch != 0xB0) {
         under = v.screen.ReadRect(r);
         v.screen.FillRect(r, Cell{0xB0, 0x70});
       } else {
         v.screen.WriteRect(r, under);
       }
     }},
    {"RowsMovedInAWindowThatCutsThem", [](RenderedScreen& v) { v.screen.ScrollRect({11, 2, 20, 4}, 1, 0x1E); }},
    {"AtColumns79And80",
     [](RenderedScreen& v) {
       PutText(v.screen, 79, 2, "日", 0x1E);
       // At column 79 the letter fits in 79-80; at 80 it has no room for its right half (compare
       // WideAtColumn80IsABlank).
       PutText(v.screen, 80, 3, "日", 0x1E);
     }},
    {"UnderTheSoftPointer",
     [](RenderedScreen& v) {
       v.frame.pointerShown = true;
       v.frame.pointer = Cell{0xDB, 0x70};
       // Alternates between column 11, the right half of 日, and column 12, the left half of 本.
       v.frame.pointerCol = v.frame.pointerCol == 11 ? 12 : 11;
       v.frame.pointerRow = 3;
     }},
    {"CursorOnARightHalfStandsOnItsCharacter",
     [](RenderedScreen& v) {
       // Alternates between column 11, the right half of 日, and column 14, the left half of 語.
       v.frame.cursorCol = v.frame.cursorCol == 11 ? 14 : 11;
       v.frame.cursorRow = 3;
     }},
    // Terminals disagree on these widths (this one draws the family in six cells, not
    // two): what follows them still shows right.
    {"EmojiSequenceWhereTheRowStays",
     [](RenderedScreen& v) { PutText(v.screen, 3, 2, "\U0001F468\u200D\U0001F469\u200D\U0001F467", 0x1E); }},
    {"EmojiSequenceThenAMove",
     [](RenderedScreen& v) {
       PutText(v.screen, 3, 4, "\U0001F469\u200D\U0001F4BB", 0x1E);
       // The '!' well past the sequence and the cursor after it show whether positions after a
       // drawing of uncertain width still come out right.
       v.screen.Put(40, 4, '!', 0x1E);
       v.frame.cursorCol = 41;
       v.frame.cursorRow = 4;
     }},
};

// As above, each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Table, WideTextThroughAnEmulator, ::testing::ValuesIn(kPairCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace any_script
