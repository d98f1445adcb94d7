// The renderer against a real terminal emulator (libvterm): after every frame of a long
// random session -- runs of cells, rows that move up and down (so scrolls are taken), a
// typed character with its status line, resizes that centre the screen, a terminal that
// something else wrote to -- every cell of the emulator shows what the model asks for, in
// each colour mode and for both kinds of program. The expected cells are worked out by
// the harness (render_harness.h) from the attribute bytes, independently of the renderer.
// A second session writes text in any script too (wide characters, clusters, marks with
// no letter, emoji sequences, controls and format characters, broken UTF-8) and cuts its
// pairs in every way the screen can.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/charset.h"
#include "console/terminal/text_encoding.h"
#include "tests/console/render_harness.h"
#include "text/glyph.h"
#include "text/width.h"

namespace {

using namespace render_testing;

struct Mode {
  const char* name;
  TermCaps caps;
  ProgramKind kind;
  bool latin1 = false;  // the terminal's locale is ISO-8859-1
};

void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

class RenderedThroughAnEmulator : public ::testing::TestWithParam<Mode> {};

std::uint8_t RandomAttr(std::mt19937& rng) {
  // Mostly a handful of attributes, as real screens use, now and then any byte.
  static constexpr std::uint8_t kCommon[] = {0x07, 0x1E, 0x1F, 0x4F, 0x0F, 0x70, 0x00, 0x01, 0x9E};
  return rng() % 4 ? kCommon[rng() % std::size(kCommon)] : static_cast<std::uint8_t>(rng());
}

void RandomText(std::mt19937& rng, Screen& s, int row, int fromCol, int toCol, std::uint8_t attr) {
  const int length = static_cast<int>(rng() % static_cast<unsigned>(toCol - fromCol + 2));
  for (int col = fromCol; col <= toCol; ++col) {
    const auto letter = static_cast<std::uint8_t>(rng() % 4 ? 'a' + rng() % 26 : rng());
    s.At(col, row) = Cell{col - fromCol < length ? letter : static_cast<std::uint8_t>(' '), attr};
  }
}

// Text in any script, as the screen's cells (text::CellsOf): wide and narrow letters,
// letters with marks, a mark on nothing, emoji and their sequences, a flag, characters
// that are never sent (controls, format characters), a byte of broken UTF-8.
const char* const kScripts[] = {
    "Мир", "日本語", "中文字", "e\u0301\u0323", "\u0301", "👩\u200D💻", "🇯🇵", "❤\uFE0F", "😀", "\u200F",
    "\u202E", "\uFEFF", "\u00AD", "\u0085", "\xFF", "ﾊﾝｶｸ", "Ａｂ", "αβγ", "ệ", "한국어", "ก่า",
};

// A session of random frames on one renderer and one emulator.
class Session {
 public:
  Session(const Mode& mode, bool anyScript = false)
      : teletype_(mode.kind == ProgramKind::Teletype),
        anyScript_(anyScript),
        view_(mode.caps, mode.kind),
        term_(80, 25, mode.latin1) {
    // As the backend's first bytes.
    if (mode.caps.encoding) term_.Write(mode.caps.encoding->enacs);
    if (anyScript) term_.Write("\x1b[?7l");  // no wrapping: a character wider than thought stays in its row
  }
  const RenderedScreen& View() const { return view_; }
  const Emulator& Term() const { return term_; }

  // One to three random changes, then the frame is sent to the emulator.
  void Step() {
    for (int op = static_cast<int>(rng_() % 3); op >= 0; --op) Change(rng_() % 100);
    if (anyScript_)
      for (int op = Random(4); op > 0; --op) ChangeAnyScript();
    if (rng_() % 4 == 0) {
      f_.cursor = static_cast<CursorShape>(rng_() % 4);
      f_.cursorCol = 1 + static_cast<int>(rng_() % 80);
      f_.cursorRow = 1 + static_cast<int>(rng_() % 25);
    }
    f_.pointerShown = !teletype_ && rng_() % 5 == 0;
    f_.pointerCol = 1 + static_cast<int>(rng_() % 80);
    f_.pointerRow = 1 + static_cast<int>(rng_() % 25);
    f_.pointer = Cell{0xDB, 0x70};
    term_.Write(view_.Render());
  }

 private:
  int Random(int below) { return static_cast<int>(rng_() % static_cast<unsigned>(below)); }

  void Change(unsigned what) {
    if (what < 30) {
      // Runs of cells.
      for (int e = Random(8); e >= 0; --e) {
        const int col = 1 + Random(80), row = 1 + Random(25);
        const std::uint8_t attr = RandomAttr(rng_);
        for (int k = 0; k < 1 + Random(12) && col + k <= 80; ++k)
          s_.At(col + k, row) = Cell{static_cast<std::uint8_t>(rng_()), attr};
      }
    } else if (what < 60) {
      // A window of whole rows moves up or down; the rows that come free get new text.
      const int top = 1 + Random(20), bottom = std::min(25, top + 1 + Random(12));
      const int lines = (rng_() % 2 ? 1 : -1) * std::min(1 + Random(3), bottom - top);
      const std::uint8_t attr = RandomAttr(rng_);
      s_.ScrollRect({1, top, 80, bottom}, lines, attr);
      const int freedFrom = lines > 0 ? bottom - lines + 1 : top, freedTo = lines > 0 ? bottom : top - lines - 1;
      for (int row = freedFrom; row <= freedTo; ++row)
        if (rng_() % 3) RandomText(rng_, s_, row, 1, 80, attr);
    } else if (what < 65) {
      // The whole screen up by a line, a new one at the bottom: a teletype's scroll.
      s_.ScrollRect({1, 1, 80, 25}, 1, 0x07);
      RandomText(rng_, s_, 25, 1, 80, 0x07);
    } else if (what < 70) {
      // Rows of a narrower window move: the columns outside it stay, so nothing moves
      // intact across the whole width.
      const int top = 1 + Random(20), bottom = std::min(25, top + 2 + Random(6));
      s_.ScrollRect({3, top, 60, bottom}, rng_() % 2 ? 1 : -1, RandomAttr(rng_));
    } else if (what < 85) {
      // Typing: a character in the text, the column on a status line in another colour.
      const int row = 4 + Random(6), col = 2 + Random(70);
      s_.At(col, row) = Cell{static_cast<std::uint8_t>('a' + Random(26)), 0x4F};
      s_.At(23, 2) = Cell{static_cast<std::uint8_t>('0' + col % 10), 0x0F};
      f_.cursor = CursorShape::Normal;
      f_.cursorCol = col + 1;
      f_.cursorRow = row;
    } else if (what < 90) {
      // Something else wrote to the terminal (a query, a picture's first bytes): the cursor
      // and the pen are anywhere now; the scroll region is handed over whole first.
      std::string region;
      r_.AppendWholeScreenRegion(region);
      term_.Write(region + "\x1b[7;9H\x1b[1;4;35;42m");
      r_.ForgetState();
    } else if (what < 94) {
      // A picture covered the screen; the text comes back whole.
      term_.Write("\x1b[H\x1b[43m\x1b[2J scribbled over");
      r_.ForgetState();
      r_.Invalidate();
    } else {
      // Centred on larger terminals (a teletype program stays top left), a notice on a
      // smaller one.
      static constexpr int kSizes[][2] = {{100, 30}, {81, 26}, {120, 40}, {79, 25}, {80, 25}};
      const auto& size = kSizes[sizeIndex_++ % std::size(kSizes)];
      term_.Resize(size[0], size[1]);
      r_.SetSize(size[0], size[1]);
    }
  }

  // Writes text at a place as the screen takes it (pairs kept whole).
  void PutText(int col, int row, const std::string& utf8, std::uint8_t attr) {
    const std::u32string cells = text::CellsOf(utf8);
    for (std::size_t i = 0; i < cells.size(); ++i)
      if (!text::IsRightHalf(cells[i])) s_.Put(col + static_cast<int>(i), row, cells[i], attr);
  }

  void ChangeAnyScript() {
    const int col = 1 + Random(80), row = 1 + Random(25);
    const std::uint8_t attr = RandomAttr(rng_);
    switch (Random(8)) {
      case 0: case 1: case 2: {  // text in any script, up to the row's end (a wide letter at 80: a blank)
        std::string text;
        for (int w = Random(4); w >= 0; --w) text += std::string(kScripts[Random(std::size(kScripts))]) + (Random(3) ? "" : " ");
        PutText(col, row, text, attr);
        break;
      }
      case 3:  // code page 437 over a pair, through the screen
        s_.Put(col, row, static_cast<std::uint8_t>(rng_()), attr);
        break;
      case 4:  // and through the raw cells, which the screen does not mend: a broken pair
        s_.At(col, row) = Cell{static_cast<std::uint8_t>('A' + Random(26)), attr};
        break;
      case 5: {  // a window's blank area, or one moved, whose edges cut pairs
        const console::Rect r{col, row, std::min(80, col + Random(20)), std::min(25, row + Random(6))};
        if (Random(2)) {
          s_.FillRect(r, Cell{' ', attr});
        } else {
          s_.ScrollRect(r, Random(2) ? 1 : -1, attr);
        }
        break;
      }
      case 6: {  // a window opened over the text and closed again
        const console::Rect r{col, row, std::min(80, col + Random(20)), std::min(25, row + Random(6))};
        const std::vector<Cell> under = s_.ReadRect(r);
        s_.FillRect(r, Cell{0xB1, attr});
        term_.Write(view_.Render());
        s_.WriteRect(r, under);
        break;
      }
      default:  // a wide letter at the last columns
        PutText(79 + Random(2), row, "日", attr);
        break;
    }
  }

  bool teletype_;
  bool anyScript_;
  std::mt19937 rng_{20240611};
  RenderedScreen view_;
  Emulator term_;
  Renderer& r_ = view_.r;
  Screen& s_ = view_.screen;
  Frame& f_ = view_.frame;
  std::size_t sizeIndex_ = 0;
};

TEST_P(RenderedThroughAnEmulator, EveryFrameShowsTheModelExactly) {
  Session session(GetParam());
  for (int round = 0; round < 300; ++round) {
    session.Step();
    if (session.View().r.TooSmall()) continue;
    if (!Matches(session.Term(), session.View(), round)) break;
  }
}

TEST_P(RenderedThroughAnEmulator, EveryFrameOfAnyScriptShowsTheModel) {
  Session session(GetParam(), true);
  for (int round = 0; round < 300; ++round) {
    session.Step();
    if (session.View().r.TooSmall()) continue;
    if (!Matches(session.Term(), session.View(), round)) break;
  }
}

// After a scroll the region stays set: cursor movements near and across its edges land
// where they are meant to (a line feed on its last row would scroll it).
TEST_P(RenderedThroughAnEmulator, MovesAcrossTheScrollRegionsEdgesLandWhereMeant) {
  RenderedScreen view(GetParam().caps, GetParam().kind);
  Emulator term(80, 25);
  Screen& s = view.screen;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) s.At(col, row) = Cell{static_cast<std::uint8_t>('A' + (row + col) % 26), 0x1E};
  Frame& f = view.frame;
  f.cursor = CursorShape::Normal;
  int round = 0;
  const auto show = [&](int col, int row) {
    f.cursorCol = col;
    f.cursorRow = row;
    term.Write(view.Render());
    return Matches(term, view, round++);
  };
  ASSERT_TRUE(show(10, 7));
  const auto scroll = [&] {
    s.ScrollRect({1, 5, 80, 10}, 1, 0x1E);
    for (int col = 1; col <= 80; ++col) s.At(col, 10) = Cell{static_cast<std::uint8_t>('a' + (round + col) % 26), 0x1E};
  };
  scroll();
  ASSERT_TRUE(show(10, 10));  // the region is rows 5..10 now, the cursor on its last row
  s.At(10, 11) = Cell{'!', 0x1E};
  ASSERT_TRUE(show(11, 11));  // one row down from the region's last row
  ASSERT_TRUE(show(11, 14));  // same column, below the region
  ASSERT_TRUE(show(11, 7));   // back inside
  ASSERT_TRUE(show(11, 2));   // above it
  scroll();
  ASSERT_TRUE(show(10, 10));
  s.At(1, 11) = Cell{'?', 0x1E};
  s.At(1, 12) = Cell{'?', 0x1E};
  ASSERT_TRUE(show(2, 12));
}

// In an ASCII locale, with the line-drawing set of an xterm (ESC ( 0) and of the Linux
// console (SO / SI).
TermCaps InAsciiLocale(TermCaps caps) {
  static const auto ascii = console::Charset::Named("ANSI_X3.4-1968");
  caps.encoding = console::terminal::MakeTextEncoding(*ascii, caps.family, std::nullopt);
  return caps;
}

TermCaps InLatin1Locale(TermCaps caps) {
  static const auto latin1 = console::Charset::Named("ISO-8859-1");
  caps.encoding = console::terminal::MakeTextEncoding(*latin1, caps.family, std::nullopt);
  return caps;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RenderedThroughAnEmulator,
    ::testing::Values(Mode{"Xterm16Colours", DetectTerminal("xterm-256color", "", false), ProgramKind::FullScreen},
                      Mode{"Xterm24BitColour", DetectTerminal("xterm-256color", "truecolor", false),
                           ProgramKind::FullScreen},
                      Mode{"LinuxConsole", DetectTerminal("linux", "", false), ProgramKind::FullScreen},
                      Mode{"Tmux", DetectTerminal("tmux-256color", "", false), ProgramKind::FullScreen},
                      Mode{"NoColourConvention", DetectTerminal("xterm-256color", "", true), ProgramKind::FullScreen},
                      Mode{"Vt220Mono", DetectTerminal("vt220", "", false), ProgramKind::FullScreen},
                      Mode{"TeletypeInTheTerminalsColours", DetectTerminal("xterm-256color", "", false),
                           ProgramKind::Teletype},
                      Mode{"TeletypeOnTheLinuxConsole", DetectTerminal("linux", "", false), ProgramKind::Teletype},
                      Mode{"AsciiLocaleXterm", InAsciiLocale(DetectTerminal("xterm-256color", "", false)),
                           ProgramKind::FullScreen},
                      Mode{"AsciiLocaleLinuxConsole", InAsciiLocale(DetectTerminal("linux", "", false)),
                           ProgramKind::FullScreen},
                      Mode{"AsciiLocaleTeletype", InAsciiLocale(DetectTerminal("xterm-256color", "", false)),
                           ProgramKind::Teletype},
                      Mode{"Latin1LocaleXterm", InLatin1Locale(DetectTerminal("xterm-256color", "", false)),
                           ProgramKind::FullScreen, true},
                      Mode{"Latin1LocaleLinuxConsole", InLatin1Locale(DetectTerminal("linux", "", false)),
                           ProgramKind::FullScreen, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
