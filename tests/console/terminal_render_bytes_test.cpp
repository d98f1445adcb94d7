// The bytes the renderer spends: pens changed by what differs, a scroll region for rows
// that moved, a typed character with its status line, the model centred on a larger
// terminal, and a teletype program in the terminal's own colours. That the bytes show the
// right picture is checked against an emulator in terminal_render_emulator_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/program.h"
#include "console/terminal/pen.h"
#include "console/terminal/renderer.h"
#include "tests/support/escape_sequences.h"

namespace {

using console::Cell;
using console::CursorShape;
using console::Frame;
using console::ProgramKind;
using console::Screen;
using console::terminal::AppendPenChange;
using console::terminal::ColourMode;
using console::terminal::DetectTerminal;
using console::terminal::Pen;
using console::terminal::PenOf;
using console::terminal::Renderer;
using console::terminal::TermCaps;
using testing_support::HasCsiSequence;
using testing_support::SgrParameters;

// ---- pens ---------------------------------------------------------------------------

struct PenCase {
  const char* name;
  ColourMode mode;
  bool terminalColours;
  std::uint8_t from, to;
  const char* bytes;
};

class PenChange : public ::testing::TestWithParam<PenCase> {};

TEST_P(PenChange, SendsOnlyWhatDiffers) {
  const PenCase& c = GetParam();
  const Pen from = PenOf(c.from, c.mode, c.terminalColours), to = PenOf(c.to, c.mode, c.terminalColours);
  std::string out;
  AppendPenChange(&from, to, out);
  EXPECT_EQ(out, c.bytes);
}

const PenCase kPenCases[] = {
    {"SameAttribute", ColourMode::Ansi16Bright, false, 0x1E, 0x1E, ""},
    {"BackgroundOnly", ColourMode::Ansi16Bright, false, 0x4F, 0x0F, "\x1b[40m"},
    {"ForegroundOnly", ColourMode::Ansi16Bright, false, 0x1E, 0x1F, "\x1b[97m"},
    {"BothColours", ColourMode::Ansi16Bright, false, 0x1E, 0x4F, "\x1b[97;41m"},
    {"BlinkAdded", ColourMode::Ansi16Bright, false, 0x1E, 0x9E, "\x1b[5m"},
    {"BlinkRemovedStartsFromAReset", ColourMode::Ansi16Bright, false, 0x9E, 0x1E, "\x1b[0;93;44m"},
    {"BoldForBrightAdded", ColourMode::Ansi16Bold, false, 0x17, 0x1F, "\x1b[1m"},
    {"BoldForBrightRemovedStartsFromAReset", ColourMode::Ansi16Bold, false, 0x1E, 0x17, "\x1b[0;37;44m"},
    {"ExactColourForeground", ColourMode::TrueColour, false, 0x1E, 0x1F, "\x1b[38;2;255;255;255m"},
    {"MonoReverse", ColourMode::Mono, false, 0x07, 0x70, "\x1b[7m"},
    {"MonoBackToNormal", ColourMode::Mono, false, 0x70, 0x07, "\x1b[0m"},
    {"MonoSameLook", ColourMode::Mono, false, 0x07, 0x03, ""},
    {"TerminalColoursToBlackOnGrey", ColourMode::Ansi16Bright, true, 0x07, 0x70, "\x1b[30;47m"},
    {"BackToTheTerminalsColoursByAReset", ColourMode::Ansi16Bright, true, 0x70, 0x07, "\x1b[0m"},
    {"TerminalBackgroundKeptForRed", ColourMode::Ansi16Bright, true, 0x07, 0x04, "\x1b[31m"},
};

INSTANTIATE_TEST_SUITE_P(Table, PenChange, ::testing::ValuesIn(kPenCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(PenChange, UnknownPenStartsFromAReset) {
  std::string out;
  AppendPenChange(nullptr, PenOf(0x1E, ColourMode::Ansi16Bright, false), out);
  EXPECT_EQ(out, "\x1b[0;93;44m");
}

// ---- an editing session -------------------------------------------------------------

constexpr std::uint8_t kText = 0x4F, kStatus = 0x0F;

// A screen laid out like the question editor: status line on row 2, a framed window of
// six text rows (4..9) across the whole width, other text around it.
struct Editor {
  explicit Editor(const TermCaps& caps, ProgramKind kind = ProgramKind::FullScreen) : r(caps, kind) {
    screen.Fill(Cell{' ', 0x0E});
    for (int col = 1; col <= 80; ++col) screen.At(col, 2) = Cell{' ', kStatus};
    Status(1);
    for (int row = 4; row <= 9; ++row) Line(row, row - 3);
    frame.screen = &screen;
    frame.cursor = CursorShape::Normal;
    frame.cursorCol = 2;
    frame.cursorRow = 4;
    Render();
  }
  void Status(int column) {
    const std::string text = " Line: 1      Column: " + std::to_string(column) + " ";
    for (std::size_t i = 0; i < text.size(); ++i) screen.At(1 + static_cast<int>(i), 2) = Cell{static_cast<std::uint8_t>(text[i]), kStatus};
  }
  void Line(int row, int n) {
    // Lines unlike one another, as a topic's questions and answers are.
    static const char* const kWords[] = {"which", "planet", "is", "largest", "river", "of", "the", "world", "sum"};
    std::string text;
    for (int w = 0; w < 3 + n % 5; ++w) text += std::string(kWords[(n * 7 + w * 5) % 9]) + " ";
    screen.At(1, row) = Cell{0xB3, kText};
    for (int col = 2; col <= 79; ++col) screen.At(col, row) = Cell{' ', kText};
    screen.At(80, row) = Cell{0xB3, kText};
    for (std::size_t i = 0; i < text.size(); ++i) screen.At(2 + static_cast<int>(i), row) = Cell{static_cast<std::uint8_t>(text[i]), kText};
  }
  // The window's text one line up, a new last line, the cursor on it.
  void ScrollDown(int first) {
    for (int row = 4; row <= 9; ++row) Line(row, first + row - 4);
    frame.cursorRow = 9;
  }
  std::string Render() {
    std::string out;
    r.Render(frame, out);
    return out;
  }
  Renderer r;
  Screen screen;
  Frame frame;
};

TEST(RendererBytes, AWindowScrollUsesARegionThatStaysSet) {
  Editor e(DetectTerminal("xterm-256color", "", false));
  e.frame.cursorRow = 9;
  e.Render();
  e.ScrollDown(2);
  const std::string first = e.Render();
  EXPECT_NE(first.find("\x1b[4;9r\x1b[S"), std::string::npos) << first;
  EXPECT_LE(first.size(), 120u) << first;
  e.ScrollDown(3);
  const std::string second = e.Render();
  // The cursor already stands on the region's last row: one line feed scrolls it.
  EXPECT_EQ(second.rfind("\n", 0), 0u) << second;
  EXPECT_EQ(second.find("\x1b[4;9r"), std::string::npos) << second;
  EXPECT_LE(second.size(), 100u) << second;
  // Bytes from elsewhere get the whole screen as their region, once.
  std::string handOver;
  e.r.AppendWholeScreenRegion(handOver);
  EXPECT_EQ(handOver, "\x1b[r");
  handOver.clear();
  e.r.AppendWholeScreenRegion(handOver);
  EXPECT_EQ(handOver, "");
}

// The editor scrolled by one line, its status line changed with it, as a key moves the
// cursor down past the window, over lines as short as an answer's ("19"): the row that
// comes free is erased in the window's colours (or comes free in them), never padded.
TEST(RendererBytes, AOneLineScrollOfTheEditorIsErasedNotPadded) {
  Editor e(DetectTerminal("xterm-256color", "", false));
  const auto lines = [&](int first) {
    for (int row = 4; row <= 9; ++row) {
      const std::string n = std::to_string(10 + (first + row - 4) * 37 % 90);  // unlike one another
      for (int col = 2; col <= 79; ++col) e.screen.At(col, row) = Cell{' ', kText};
      for (std::size_t i = 0; i < n.size(); ++i) e.screen.At(2 + static_cast<int>(i), row) = Cell{static_cast<std::uint8_t>(n[i]), kText};
    }
  };
  lines(1);
  e.frame.cursorRow = 9;
  e.Render();
  for (int first = 2; first <= 8; ++first) {
    lines(first);
    e.Status(first);
    const std::string bytes = e.Render();
    if (first == 2) continue;  // the first scroll sets the region, which then stays
    EXPECT_LE(bytes.size(), 40u) << bytes;
    EXPECT_EQ(bytes.find("    "), std::string::npos) << bytes;
  }
}

TEST(RendererBytes, RowsThatDoNotMoveWholeAreRepaintedWithoutARegion) {
  Editor e(DetectTerminal("xterm-256color", "", false));
  e.screen.ScrollRect({3, 4, 60, 9}, 1, kText);  // the frame's columns stay put
  const std::string out = e.Render();
  EXPECT_FALSE(HasCsiSequence(out, 'r')) << out;
  EXPECT_FALSE(HasCsiSequence(out, 'S')) << out;
}

// After a scroll the region's edges stop CUU and CUD on real terminals: moves across them
// are made absolute.
TEST(RendererBytes, VerticalMovesDoNotCrossTheRegionsEdges) {
  Editor e(DetectTerminal("xterm-256color", "", false));
  e.frame.cursorRow = 9;
  e.Render();
  e.ScrollDown(2);
  e.Render();
  e.frame.cursorCol = 2;
  e.frame.cursorRow = 12;
  EXPECT_EQ(e.Render(), "\x1b[12;2H");
  e.frame.cursorRow = 14;
  EXPECT_EQ(e.Render(), "\n\n");  // below the region on both ends
  e.frame.cursorRow = 5;
  EXPECT_EQ(e.Render(), "\x1b[5;2H");
  e.frame.cursorRow = 8;
  EXPECT_EQ(e.Render(), "\n\n\n");  // inside it on both ends, above its last row
  e.frame.cursorRow = 2;
  EXPECT_EQ(e.Render(), "\x1b[2;2H");
}

struct TypingCase {
  const char* name;
  TermCaps caps;
  bool savesCursor;        // the terminal's saved cursor is free to use
  std::size_t mostBytes;   // per typed character, column figure included
};

class Typing : public ::testing::TestWithParam<TypingCase> {};

// A character typed at the end of a line: the character, the column figure on the status
// line in its own colours, the cursor back after the character.
TEST_P(Typing, ACharacterAndItsColumnFigure) {
  Editor e(GetParam().caps);
  std::size_t most = 0;
  bool saved = false;
  for (int col = 20; col < 29; ++col) {
    const bool first = col == 20;  // the cursor comes from elsewhere
    e.screen.At(col, 4) = Cell{'x', kText};
    e.Status(col % 10);
    e.frame.cursorCol = col + 1;
    const std::string out = e.Render();
    if (first) continue;
    most = std::max(most, out.size());
    saved = saved || out.find("\x1b" "7") != std::string::npos;
  }
  EXPECT_LE(most, GetParam().mostBytes);
  EXPECT_EQ(saved, GetParam().savesCursor);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, Typing,
    ::testing::Values(
        // On the alternate screen the saved cursor is left alone: leaving that screen
        // restores the user's cursor from it on some terminals.
        TypingCase{"XtermAlternateScreen", DetectTerminal("xterm-256color", "", false), false, 21},
        TypingCase{"LinuxConsoleNoAlternateScreen", DetectTerminal("linux", "", false), true, 19}),
    [](const auto& tc) { return std::string(tc.param.name); });

// ---- placement and colours ----------------------------------------------------------

TEST(RendererBytes, AFullScreenProgramIsCentredATeletypeStaysTopLeft) {
  Renderer full(DetectTerminal("xterm-256color", "", false), ProgramKind::FullScreen);
  Renderer tty(DetectTerminal("xterm-256color", "", false), ProgramKind::Teletype);
  struct Size {
    int cols, rows, offCol, offRow;
  };
  for (const Size s : {Size{80, 25, 0, 0}, Size{100, 30, 10, 2}, Size{81, 26, 0, 0}, Size{161, 60, 40, 17}}) {
    full.SetSize(s.cols, s.rows);
    tty.SetSize(s.cols, s.rows);
    EXPECT_EQ(full.OffsetCol(), s.offCol) << s.cols << "x" << s.rows;
    EXPECT_EQ(full.OffsetRow(), s.offRow) << s.cols << "x" << s.rows;
    EXPECT_EQ(tty.OffsetCol(), 0);
    EXPECT_EQ(tty.OffsetRow(), 0);
  }
}

TEST(RendererBytes, ATeletypeProgramLeavesTheTerminalsColoursAlone) {
  Renderer r(DetectTerminal("xterm-256color", "truecolor", false), ProgramKind::Teletype);
  Screen s;
  const std::string text = "TORVA.CFG already exists. Do you wish to make changes to it? [Y/N]";
  for (std::size_t i = 0; i < text.size(); ++i) s.At(1 + static_cast<int>(i), 1) = Cell{static_cast<std::uint8_t>(text[i]), 0x07};
  Frame f;
  f.screen = &s;
  f.cursorCol = static_cast<int>(text.size()) + 2;
  std::string out;
  r.Render(f, out);
  s.ScrollRect({1, 1, 80, 25}, 1, 0x07);
  r.Render(f, out);
  EXPECT_NE(out.find("[Y/N]"), std::string::npos);
  for (const std::string& p : SgrParameters(out)) EXPECT_TRUE(p == "0" || p == "39" || p == "49" || p.empty()) << p;
}

}  // namespace
