// The celebration of torva in a real terminal: a resize while it runs, a stop and a
// continue, shows the whole picture again at once (one copy of each text, no cell left
// unpainted, the cursor hidden), and the question screen comes back after it. Inside
// tmux or screen, nothing is sent that they would take for a title.
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "tests/e2e/demo_menu_fixture.h"

namespace testing_support {
namespace {

// The right answer to the first question of the demo's MATH topic.
void ToTheCelebration(PtyTerminal& t) {
  ASSERT_TRUE(t.WaitFor([&] { return MenuOnScreen(t); })) << t.Dump();
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText("What is 7 x 8?"));
  ASSERT_TRUE(t.WaitForText("Please Enter the Correct Answer:"));  // the question screen's last row
  t.SendKeys("b<Enter>");
  ASSERT_TRUE(t.WaitFor([&] { return InkCells(t.Screen()) > 200; })) << t.Dump();
}

// How many frames the program has finished (each ends its synchronized update).
std::size_t FramesEnded(const PtyTerminal& t) {
  std::size_t n = 0;
  for (std::size_t at = t.Output().find("\x1b[?2026l"); at != std::string::npos; at = t.Output().find("\x1b[?2026l", at + 1))
    ++n;
  return n;
}

// Pictures of the screen five frames apart, each taken as a frame ends (a star may stay
// for a few frames; none stays for all of them).
std::vector<ScreenShot> Shots(PtyTerminal& t, int n) {
  std::vector<ScreenShot> shots;
  for (int i = 0; i < n; ++i) {
    const std::size_t frames = FramesEnded(t);
    EXPECT_TRUE(t.WaitFor([&] { return FramesEnded(t) >= frames + 5; })) << t.Dump();
    shots.push_back(t.Screen());
  }
  return shots;
}

// A cell holding one lit quarter only: what a dot of the picture makes.
bool Speck(const TermCell& c) { return c.ch == "▖" || c.ch == "▗" || c.ch == "▘" || c.ch == "▝"; }

// The cells of ink that stayed as they were in every picture, hold more than a speck and
// touch two others that stayed: a text left behind (the texts change colour with every
// frame; the dots stay, and now and then three of them land side by side, but a dot is
// a speck).
int StillClusters(const std::vector<ScreenShot>& shots) {
  const ScreenShot& a = shots.front();
  auto still = [&](int c, int r) {
    if (c < 1 || r < 1 || c > a.Cols() || r > a.Rows() || !Ink(a.Cell(c, r))) return false;
    for (const auto& s : shots) {
      const TermCell &x = s.Cell(c, r), &y = a.Cell(c, r);
      if (x.ch != y.ch || x.fg != y.fg || x.bg != y.bg) return false;
    }
    return true;
  };
  int n = 0;
  for (int r = 1; r <= a.Rows(); ++r)
    for (int c = 1; c <= a.Cols(); ++c) {
      if (!still(c, r) || Speck(a.Cell(c, r))) continue;
      int around = 0;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) around += (dr || dc) && still(c + dc, r + dr);
      n += around >= 2;
    }
  return n;
}

// Every cell painted by the picture, none left in the terminal's default background.
int Unpainted(const ScreenShot& s) {
  int n = 0;
  for (int r = 1; r <= s.Rows(); ++r)
    for (int c = 1; c <= s.Cols(); ++c) n += s.Cell(c, r).bg == TermCell::kDefaultColor && !Ink(s.Cell(c, r));
  return n;
}

// The columns the texts' ink spans (cells of ink that change between pictures).
std::pair<int, int> MovingInkColumns(const std::vector<ScreenShot>& shots) {
  int first = 1 << 30, last = -1;
  const ScreenShot& a = shots.front();
  for (int r = 1; r <= a.Rows(); ++r)
    for (int c = 1; c <= a.Cols(); ++c)
      for (const auto& s : shots)
        if (Ink(s.Cell(c, r)) && Ink(a.Cell(c, r)) && s.Cell(c, r).fg != a.Cell(c, r).fg) {
          first = std::min(first, c);
          last = std::max(last, c);
        }
  return {first, last};
}

struct Size {
  int cols, rows;
};
void PrintTo(const Size& s, std::ostream* os) { *os << s.cols << "x" << s.rows; }

class CelebrationResized : public testing::TestWithParam<Size> {};

TEST_P(CelebrationResized, ShowsOneCopyOfEachTextAndGivesTheQuestionBack) {
  const Size size = GetParam();
  ScratchDir dir;
  dir.PutDemo();
  PtyTerminal t({.program = TORVA_BIN, .cwd = dir.Path()});
  ToTheCelebration(t);
  t.Resize(size.cols, size.rows);
  const auto shots = Shots(t, 5);
  EXPECT_EQ(StillClusters(shots), 0) << shots.back().Dump();
  EXPECT_EQ(Unpainted(shots.back()), 0) << shots.back().Dump();
  EXPECT_FALSE(t.CursorVisible());
  // The texts laid out for the new width: across the middle of it.
  const auto [first, last] = MovingInkColumns(shots);
  EXPECT_NEAR((first + last) / 2.0, (size.cols + 1) / 2.0, 3) << first << ".." << last;
  EXPECT_GT(last - first, size.cols / 2);
  // The next question, on a text screen with nothing of the picture left.
  t.Resize(80, 25);
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText("What is the square root of 144?")) << t.Dump();
  ASSERT_TRUE(t.WaitForText("Please Enter the Correct Answer:")) << t.Dump();  // the last row
  EXPECT_EQ(InkCells(t.Screen()), 0) << t.Dump();
  EXPECT_EQ(t.Text(37, 3, 8), "QUESTION");
  t.SendKeys("<Esc>");
  t.Signal(SIGTERM);
  t.WaitExit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, CelebrationResized, testing::Values(Size{100, 30}, Size{70, 22}, Size{132, 43}),
                         [](const auto& param) {
                           return std::to_string(param.param.cols) + "x" + std::to_string(param.param.rows);
                         });

struct StopCase {
  const char* what;
  int stop;  // the signal that stops it
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.what; }

class CelebrationStopped : public testing::TestWithParam<StopCase> {};

TEST_P(CelebrationStopped, ComesBackWholeWithTheCursorHidden) {
  ScratchDir dir;
  dir.PutDemo();
  PtyTerminal t({.program = TORVA_BIN, .cwd = dir.Path()});
  ToTheCelebration(t);
  const std::size_t mark = t.Output().size();
  t.Signal(GetParam().stop);
  // Stopped; or, for a stop it handles, given the terminal back and taken it again (the
  // program runs in a session of its own, where the kernel drops the stop it raises).
  ASSERT_TRUE(t.WaitFor([&] {
    const std::size_t left = t.Output().find("\x1b[?1049l", mark);
    return t.Stopped() || (left != std::string::npos && t.Output().find("\x1b[?1049h", left) != std::string::npos);
  }));
  if (t.Stopped()) {
    ASSERT_TRUE(t.WaitStopped());  // with all it wrote before
  }
  const std::size_t before = t.Output().size();
  t.Signal(SIGCONT);
  // The whole picture again, from a cleared screen, the cursor hidden first, down to
  // the last row.
  const std::string whole = "\x1b[?25l\x1b[0m\x1b[40m\x1b[2J";
  ASSERT_TRUE(t.WaitFor([&] {
    const std::size_t at = t.Output().find(whole, before);
    return at != std::string::npos && t.Output().find("\x1b[25;1H", at) != std::string::npos;
  })) << t.Output().size() - before << " bytes since";
  const auto shots = Shots(t, 4);
  EXPECT_FALSE(t.CursorVisible());
  EXPECT_TRUE(t.AltScreen());
  EXPECT_EQ(Unpainted(shots.back()), 0) << shots.back().Dump();
  EXPECT_EQ(StillClusters(shots), 0) << shots.back().Dump();
  t.SendKeys("<Enter>");
  ASSERT_TRUE(t.WaitForText("What is the square root of 144?")) << t.Dump();
  t.Signal(SIGTERM);
  t.WaitExit();
}

INSTANTIATE_TEST_SUITE_P(Signals, CelebrationStopped,
                         testing::Values(StopCase{"tstp", SIGTSTP}, StopCase{"stop", SIGSTOP}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST(CelebrationInAMultiplexer, SendsNoStringATitleCouldBeMadeOf) {
  for (const char* env : {"TERM=tmux-256color", "TERM=screen", "TMUX=/tmp/tmux-0/default,1,0"}) {
    ScratchDir dir;
    dir.PutDemo();
    PtyTerminal t({.program = TORVA_BIN, .cwd = dir.Path(), .env = {env}});
    ToTheCelebration(t);
    t.SendKeys("<Esc>");
    ASSERT_TRUE(t.WaitFor([&] { return t.Text(35, 2, 11) == " TORVA 2.2 "; })) << env;
    // No APC, OSC, DCS, PM or SOS string: tmux takes an APC string for the title.
    for (const char* intro : {"\x1b_", "\x1b]", "\x1bP", "\x1b^", "\x1bX"})
      EXPECT_EQ(t.Output().find(intro), std::string::npos) << env << ": " << intro + 1;
    t.Signal(SIGTERM);
    t.WaitExit();
  }
}

// In a real tmux: the pane's title is the same after a celebration as before it.
TEST(CelebrationInTmux, LeavesThePaneTitleAlone) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.PutDemo();
  const std::string socket = dir.Path() + "/tmux.sock";
  const std::string tmux = "tmux -S '" + socket + "' -f /dev/null ";
  auto run = [&](const std::string& args) {
    std::string out;
    if (FILE* p = ::popen((tmux + args + " 2>/dev/null").c_str(), "r")) {
      char buf[4096];
      std::size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      ::pclose(p);
    }
    return out;
  };
  struct Server {  // ended whatever way the test ends
    std::function<std::string(const std::string&)> run;
    ~Server() { run("kill-server"); }
  } server{run};
  run("new-session -d -x 80 -y 25 -c '" + dir.Path() + "' 'SDL_AUDIODRIVER=dummy TERM=tmux-256color " TORVA_BIN "'");
  run("select-pane -T before");
  auto screen = [&] { return run("capture-pane -p"); };
  // Looks every 20 ms, for 10 s at most.
  auto waitFor = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  };
  auto shows = [&](const std::string& text) { return [&, text] { return screen().find(text) != std::string::npos; }; };
  ASSERT_TRUE(waitFor(shows("QUIT"))) << screen();  // the menu's last item: the menu is whole
  run("send-keys Enter");
  ASSERT_TRUE(waitFor(shows("Please Enter the Correct Answer:"))) << screen();
  run("send-keys b Enter");
  ASSERT_TRUE(waitFor([&] {
    const std::string s = screen();
    return s.find("\u2584") != std::string::npos || s.find("\u2580") != std::string::npos;
  })) << screen();
  // The celebration under way: its picture has moved on twice.
  for (int i = 0; i < 2; ++i) {
    const std::string shown = screen();
    ASSERT_TRUE(waitFor([&] { return screen() != shown; })) << screen();
  }
  run("send-keys Escape");
  ASSERT_TRUE(waitFor(shows("TORVA 2.2"))) << screen();
  EXPECT_EQ(run("display-message -p '#{pane_title}'"), "before\n");
}

}  // namespace
}  // namespace testing_support
