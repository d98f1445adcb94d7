// What the terminal renderer costs per frame, and the bytes it sends, for the frames an
// editing session makes on a screen laid out like the question editor (status line on
// row 2, a framed six-line window on rows 3..10, help text below):
//
//   Typing      one character appended to a line, the column figure on the status line
//   CursorDown  the cursor one line down, the line figure
//   Scroll      the window's text one line up, a new last line, the line figure
//   PageDown    all six lines new, the line figure
//   Unchanged   nothing changed (the program waits, the console presents anyway)
//   Repaint     the whole screen after a resize
//   TypingWide  Typing in a window of Japanese and Cyrillic lines: one wide letter a frame
//   ScrollWide  Scroll in such a window
//
//   bench_render_bench [benchmark flags]
//
// Counter: bytes_per_frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "console/terminal/renderer.h"
#include "console/terminal/term_caps.h"
#include "text/glyph.h"
#include "text/width.h"

namespace {

using console::Cell;
using console::Screen;
using console::terminal::Renderer;

constexpr std::uint8_t kText = 0x4F, kStatus = 0x0F, kHelp = 0x0E;
constexpr int kTop = 4, kBottom = 9;  // the window's text rows

void Write(Screen& s, int col, int row, const std::string& text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size() && col + static_cast<int>(i) <= console::kColumns; ++i)
    s.At(col + static_cast<int>(i), row) = Cell{static_cast<std::uint8_t>(text[i]), attr};
}

std::string Line(int n) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "Question %d: which of these numbers is the sum of %d and %d?", n, n * 7, n * 3);
  return buf;
}

void Status(Screen& s, int line, int column) {
  char buf[96];
  std::snprintf(buf, sizeof buf, " Line: %-6d Column: %-6d 97%%  Insert: On   Indent: On   Word wrap: On", line, column);
  Write(s, 1, 2, buf, kStatus);
}

void Window(Screen& s, int first) {
  for (int row = kTop; row <= kBottom; ++row) {
    s.At(1, row) = Cell{0xB3, kText};
    for (int col = 2; col <= 79; ++col) s.At(col, row) = Cell{' ', kText};
    s.At(80, row) = Cell{0xB3, kText};
    Write(s, 2, row, Line(first + row - kTop), kText);
  }
}

// A line in Japanese or Russian, as the screen's cells (a wide letter and its right half).
std::u32string WideLine(int n) {
  static const char* const kLines[] = {
      "問題%d：日本の首都はどこですか？ 東京、大阪、京都、札幌",
      "Вопрос %d: какая планета самая большая в Солнечной системе?",
  };
  char buf[160];
  std::snprintf(buf, sizeof buf, kLines[n % 2], n);
  return text::CellsOf(buf);
}

void WideWindow(Screen& s, int first) {
  for (int row = kTop; row <= kBottom; ++row) {
    for (int col = 2; col <= 79; ++col) s.At(col, row) = Cell{' ', kText};
    const std::u32string cells = WideLine(first + row - kTop);
    for (std::size_t i = 0; i < cells.size() && 2 + i <= 79; ++i)
      if (!text::IsRightHalf(cells[i])) s.Put(2 + static_cast<int>(i), row, cells[i], kText);
  }
}

Screen EditorScreen() {
  Screen s;
  s.Fill(Cell{' ', kHelp});
  Status(s, 1, 1);
  for (int col = 1; col <= 80; ++col) s.At(col, 3) = s.At(col, 10) = Cell{0xCD, kText};
  Window(s, 1);
  for (int row = 12; row <= 24; ++row) Write(s, 17, row, "Line  1 - Enter a question here.", kHelp);
  return s;
}

struct Session {
  Session() : r(console::terminal::DetectTerminal("xterm-256color", "", false)) {
    screen = EditorScreen();
    frame.screen = &screen;
    frame.cursor = console::CursorShape::Normal;
    frame.cursorCol = 2;
    frame.cursorRow = kTop;
    std::string out;
    r.Render(frame, out);
  }
  std::size_t Present() {
    out.clear();
    r.Render(frame, out);
    return out.size();
  }
  Renderer r;
  Screen screen;
  console::Frame frame;
  std::string out;
};

template <typename Step>
void Run(benchmark::State& state, Step step) {
  Session s;
  std::size_t bytes = 0, frames = 0;
  int n = 0;
  for (auto _ : state) {
    step(s, n++);
    bytes += s.Present();
    ++frames;
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
}

void BM_Typing(benchmark::State& state) {
  Run(state, [](Session& s, int n) {
    const int col = 2 + n % 70;
    if (col == 2) Window(s.screen, 1);
    s.screen.At(col, kTop) = Cell{'x', kText};
    Status(s.screen, 1, col);
    s.frame.cursorCol = col + 1;
  });
}

void BM_CursorDown(benchmark::State& state) {
  Run(state, [](Session& s, int n) {
    Status(s.screen, 1 + n % 6, 1);
    s.frame.cursorRow = kTop + n % 6;
  });
}

void BM_Scroll(benchmark::State& state) {
  Run(state, [](Session& s, int n) {
    Window(s.screen, n + 2);
    Status(s.screen, n + 7, 1);
    s.frame.cursorRow = kBottom;
  });
}

void BM_PageDown(benchmark::State& state) {
  Run(state, [](Session& s, int n) {
    Window(s.screen, 1 + 6 * (n + 1));
    Status(s.screen, 1 + 6 * (n + 1), 1);
  });
}

void BM_Unchanged(benchmark::State& state) {
  Run(state, [](Session&, int) {});
}

void BM_Repaint(benchmark::State& state) {
  Run(state, [](Session& s, int) { s.r.Invalidate(); });
}

void BM_TypingWide(benchmark::State& state) {
  Run(state, [](Session& s, int n) {
    const int col = 2 + 2 * (n % 35);
    if (col == 2) WideWindow(s.screen, 1);
    s.screen.Put(col, kTop, text::GlyphOf(U'語'), kText);
    Status(s.screen, 1, col);
    s.frame.cursorCol = col + 2;
  });
}

void BM_ScrollWide(benchmark::State& state) {
  Run(state, [](Session& s, int n) {
    WideWindow(s.screen, n + 2);
    Status(s.screen, n + 7, 1);
    s.frame.cursorRow = kBottom;
  });
}

BENCHMARK(BM_Typing);
BENCHMARK(BM_CursorDown);
BENCHMARK(BM_Scroll);
BENCHMARK(BM_PageDown);
BENCHMARK(BM_Unchanged);
BENCHMARK(BM_Repaint);
BENCHMARK(BM_TypingWide);
BENCHMARK(BM_ScrollWide);

}  // namespace

BENCHMARK_MAIN();
