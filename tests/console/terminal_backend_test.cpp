// The terminal backend on a pseudo-terminal: raw mode and its exact restoration, what
// it sends on entry and exit, keys through poll, resize, replies, and signals.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/charset.h"
#include "console/signal_cleanup.h"
#include "console/terminal/terminal_backend.h"
#include "console/terminal/tty.h"

namespace {

using console::Backend;
using console::Cell;
using console::CursorShape;
using console::Frame;
using console::InputEvent;
using console::KeyWord;
using console::ProgramKind;
using console::Screen;
using console::terminal::MakeTerminalBackendOn;
using console::terminal::TerminalOptions;

class Pty {
 public:
  explicit Pty(int cols = 80, int rows = 25) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_xpixel = 800;
    ws.ws_ypixel = 500;
    if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) master = slave = -1;
  }
  ~Pty() {
    ::close(master);
    ::close(slave);
  }
  // Everything the program side wrote, until it has been quiet for quietMs.
  std::string Drain(int quietMs = 30) const {
    std::string got;
    char buf[8192];
    pollfd p{master, POLLIN, 0};
    while (::poll(&p, 1, quietMs) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  void Type(const std::string& bytes) const { ASSERT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  void Resize(int cols, int rows) const {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master, TIOCSWINSZ, &ws);
  }
  int master = -1, slave = -1;
};

TerminalOptions Options(const Pty& t, ProgramKind kind = ProgramKind::FullScreen, bool signals = false) {
  TerminalOptions o;
  o.kind = kind;
  o.inFd = o.outFd = t.slave;
  o.term = "xterm-256color";
  o.handleSignals = signals;
  return o;
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

void Present(Backend& b, const Screen& s, CursorShape shape = CursorShape::Hidden) {
  Frame f;
  f.screen = &s;
  f.cursor = shape;
  b.Present(f);
}

std::vector<KeyWord> KeysAfterWaiting(Backend& b, std::size_t want) {
  std::vector<KeyWord> keys;
  const std::int64_t end = b.NowMicros() + 3'000'000;
  while (keys.size() < want && b.NowMicros() < end) {
    b.WaitUntil(end, true);
    while (auto e = b.PollEvent())
      if (e->kind == InputEvent::Kind::Key) keys.push_back(e->key);
  }
  return keys;
}

TEST(TerminalBackend, NotATerminalGivesNothing) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  TerminalOptions o;
  o.inFd = fds[0];
  o.outFd = fds[1];
  EXPECT_EQ(MakeTerminalBackendOn(o), nullptr);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(TerminalBackend, RawWhileRunningAndModesBackExactly) {
  Pty t;
  termios before{};
  ASSERT_EQ(::tcgetattr(t.slave, &before), 0);
  auto b = MakeTerminalBackendOn(Options(t));
  ASSERT_NE(b, nullptr);
  termios raw{};
  ::tcgetattr(t.slave, &raw);
  EXPECT_EQ(raw.c_lflag & (ISIG | ICANON | ECHO | IEXTEN), 0u);  // Ctrl-C, Ctrl-Z are keys
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);                   // Ctrl-S, Ctrl-Q are keys
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  b->Shutdown(false);
  termios after{};
  ::tcgetattr(t.slave, &after);
  EXPECT_TRUE(SameModes(before, after));
}

TEST(TerminalBackend, FullScreenEntersAndLeavesTheAlternateScreen) {
  Pty t;
  auto b = MakeTerminalBackendOn(Options(t));
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->HasMouse());
  EXPECT_TRUE(b->IsColor());
  EXPECT_EQ(t.Drain(), "\x1b[?1049h\x1b[?1000h\x1b[?1006h\x1b[?2004h\x1b[?7l");
  Screen s;
  s.At(1, 1) = Cell{'Q', 0x1E};
  Present(*b, s);
  EXPECT_NE(t.Drain().find("\x1b[93;44mQ"), std::string::npos);
  b->Shutdown(false);
  EXPECT_EQ(t.Drain(), "\x1b[0m\x1b[r\x1b[?1006l\x1b[?1000l\x1b[?2004l\x1b[?25h\x1b[?7h\x1b[?1049l");
}

// Inside GNU screen: no mouse reporting (screen holds a lone Esc back while it is on), and
// the screen cleared in the terminal's colours before the alternate screen is left (screen
// may only pretend to have one). In a locale other than UTF-8: the line-drawing set made
// ready at the start and left at the end.
TEST(TerminalBackend, InsideGnuScreenAndInAnotherCharacterSet) {
  Pty t;
  const auto latin1 = console::Charset::Named("ISO-8859-1");
  TerminalOptions o = Options(t);
  o.term = "screen";
  o.insideScreen = true;
  o.charset = latin1.get();
  console::terminal::TermInfo screen;
  screen.cursorAddress = true;
  screen.smacs = "\x0e";
  screen.rmacs = "\x0f";
  screen.enacs = "\x1b(B\x1b)0";
  screen.acsc = "jjkkllmmqqxx";
  o.termInfo = screen;
  auto b = MakeTerminalBackendOn(o);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->HasMouse());
  EXPECT_EQ(t.Drain(), "\x1b(B\x1b)0\x1b[?1049h\x1b[?2004h\x1b[?7l");
  Screen s;
  s.At(1, 1) = Cell{0xC9, 0x07};
  s.At(2, 1) = Cell{0x82, 0x07};
  Present(*b, s);
  EXPECT_NE(t.Drain().find("\x0el\x0f\xe9"), std::string::npos);
  b->Shutdown(false);
  EXPECT_EQ(t.Drain(), "\x1b[0m\x1b[r\x0f\x1b[?2004l\x1b[?25h\x1b[?7h\x1b[H\x1b[2J\x1b[?1049l");
}

TEST(TerminalBackend, KeepScreenPrintsTheLastScreenAfterLeaving) {
  Pty t;
  auto b = MakeTerminalBackendOn(Options(t));
  ASSERT_NE(b, nullptr);
  Screen s;
  for (int row = 12; row <= 14; ++row)
    for (int k = 0; k < 5; ++k) s.At(19 + k, row) = Cell{static_cast<std::uint8_t>('a' + row - 12), 0x4F};
  Present(*b, s);
  t.Drain();
  b->Shutdown(true);
  const std::string out = t.Drain();
  const std::size_t left = out.find("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  std::string expected = "\x1b[?1049l\r\x1b[0m";
  for (int row = 1; row <= 11; ++row) expected += "\r\n";
  for (char c : {'a', 'b', 'c'})
    expected += std::string(18, ' ') + "\x1b[97;41m" + std::string(5, c) + "\x1b[0m\r\n";
  EXPECT_EQ(out.substr(left), expected);
}

TEST(TerminalBackend, TeletypeStaysOnThePrimaryScreenCursorBelowTheLastRow) {
  Pty t;
  auto b = MakeTerminalBackendOn(Options(t, ProgramKind::Teletype));
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->HasMouse());
  const std::string enter = t.Drain();
  EXPECT_EQ(enter, "\x1b[999;1H" + std::string(25, '\n') + "\x1b[H\x1b[?2004h\x1b[?7l");
  Screen s;
  s.At(1, 3) = Cell{'>', 0x07};
  Present(*b, s, CursorShape::Normal);
  t.Drain();
  b->Shutdown(false);
  EXPECT_EQ(t.Drain(), "\x1b[0m\x1b" "7\x1b[r\x1b" "8\x1b[?2004l\x1b[?25h\x1b[?7h\x1b[4H");
}

TEST(TerminalBackend, KeysArriveThroughPollIncludingALoneEsc) {
  Pty t;
  auto b = MakeTerminalBackendOn(Options(t));
  ASSERT_NE(b, nullptr);
  t.Type("\x1b[A\x03\x13\xc3\xa9\x1b[<0;4;5M");
  EXPECT_EQ(KeysAfterWaiting(*b, 4), (std::vector<KeyWord>{console::key::kUp, 3, 19, 0x82}));
  t.Type("\x1b");
  EXPECT_EQ(KeysAfterWaiting(*b, 1), std::vector<KeyWord>{console::key::kEsc});
  b->Shutdown(false);
}

TEST(TerminalBackend, SizeFromTheTerminalAndResizeRedraws) {
  Pty t;
  auto b = MakeTerminalBackendOn(Options(t, ProgramKind::FullScreen, /*signals=*/true));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Size().cols, 80);
  EXPECT_EQ(b->Size().rows, 25);
  EXPECT_EQ(b->Size().pixelWidth, 800);
  EXPECT_EQ(b->Size().pixelHeight, 500);
  Screen s;
  Present(*b, s);
  t.Drain();
  t.Resize(60, 20);
  ::raise(SIGWINCH);
  b->WaitUntil(b->NowMicros() + 100'000, false);
  const std::string notice = t.Drain();
  EXPECT_NE(notice.find("80 x 25"), std::string::npos);
  t.Resize(81, 25);
  ::raise(SIGWINCH);
  b->WaitUntil(b->NowMicros() + 100'000, false);
  const std::string repaint = t.Drain();
  EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos);
  // Every row painted again, its blanks erased in their colours.
  const std::regex erase("\x1b\\[[0-9]*[KX]");
  EXPECT_GE(std::distance(std::sregex_iterator(repaint.begin(), repaint.end(), erase), std::sregex_iterator()), 25)
      << repaint;
  b->Shutdown(false);
}

bool EndsWithC(std::string_view got) { return !got.empty() && got.back() == 'c'; }

TEST(TerminalBackend, QueryCollectsTheReplyAndKeepsKeysForLater) {
  Pty t;
  auto b = MakeTerminalBackendOn(Options(t));
  ASSERT_NE(b, nullptr);
  t.Drain();
  std::thread terminal([&] {
    t.Drain(50);
    t.Type("k\x1b[?62;4;22c");
  });
  const std::string reply = b->Query("\x1b[c", EndsWithC, 3'000'000);
  terminal.join();
  EXPECT_EQ(reply, "\x1b[?62;4;22c");
  auto e = b->PollEvent();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->key, 'k');
  b->Shutdown(false);
}

// ---- what the terminal says at the start, and the cursor it is given back with ----

// A terminal that answers the question a program asks at the start: it reads up to the
// question's end (the primary device attributes) and then sends replies. What it read
// is kept in question.
std::unique_ptr<Backend> StartAnswered(Pty& t, TerminalOptions o, const std::string& replies, std::string& question) {
  o.askTerminal = true;
  std::thread terminal([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (question.find("\x1b[c") == std::string::npos && std::chrono::steady_clock::now() < until)
      question += t.Drain(20);
    if (!replies.empty()) t.Type(replies);
  });
  auto b = MakeTerminalBackendOn(o);
  terminal.join();
  return b;
}

struct StartCase {
  const char* name;
  std::string term;
  bool insideScreen, insideMultiplexer;  // what the environment says
  std::string replies;
  const char* resetCursor;  // nullptr: no terminal description; else its Se
  // What comes of it:
  std::string question;  // asked after entering
  bool mouse;
  bool shapes;            // cursor shapes are set
  std::string leaveShape;  // how the shape goes back at the end
  bool clearsBeforeLeaving;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

const std::string kAskAll = "\x1b[>c\x1bP$q q\x1b\\\x1b[c";

class StartQuestion : public testing::TestWithParam<StartCase> {};

TEST_P(StartQuestion, TheAnswersDecideTheMouseAndTheCursorsWayBack) {
  const StartCase& c = GetParam();
  Pty t;
  TerminalOptions o = Options(t);
  o.term = c.term;
  o.insideScreen = c.insideScreen;
  o.insideMultiplexer = c.insideMultiplexer;
  if (c.resetCursor) {
    console::terminal::TermInfo info;
    info.cursorAddress = true;
    info.resetCursorStyle = c.resetCursor;
    o.termInfo = info;
  }
  std::string question;
  auto b = StartAnswered(t, o, c.replies, question);
  ASSERT_NE(b, nullptr);
  // The question comes before anything is drawn, and before the mouse is switched on.
  EXPECT_EQ(question, "\x1b[?1049h\x1b[?2004h\x1b[?7l" + c.question);
  EXPECT_EQ(b->HasMouse(), c.mouse);
  const std::string after = t.Drain();
  EXPECT_EQ(after, c.mouse ? "\x1b[?1000h\x1b[?1006h" : "") << "mouse reporting only once it is known";
  Screen s;
  Present(*b, s, CursorShape::Normal);
  const std::string drawn = t.Drain();
  EXPECT_EQ(drawn.find("\x1b[3 q") != std::string::npos, c.shapes) << drawn;
  b->Shutdown(false);
  const std::string leave = t.Drain();
  EXPECT_EQ(leave.find(" q") == std::string::npos ? "" : leave.substr(leave.find(" q") - 3, 5), c.leaveShape) << leave;
  EXPECT_EQ(leave.find("\x1b[2J\x1b[?1049l") != std::string::npos, c.clearsBeforeLeaving) << leave;
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, StartQuestion,
    testing::Values(
        // The terminal says its cursor was a steady block: given back exactly so.
        StartCase{"xterm_with_a_steady_block", "xterm-256color", false, false,
                  "\x1b[>41;380;0c\x1bP1$r2 q\x1b\\\x1b[?64;22c", "\x1b[0 q", kAskAll, true, true, "\x1b[2 q", false},
        // No answer about the cursor: its description's way back.
        StartCase{"description_says_how", "xterm-256color", false, false, "\x1b[>41;380;0c\x1b[?64;22c", "\x1b[2 q",
                  kAskAll, true, true, "\x1b[2 q", false},
        // Neither (rxvt-unicode): the shape is never changed, so nothing to give back.
        StartCase{"no_way_back_no_shapes", "rxvt-unicode-256color", false, false, "\x1b[>85;95;0c\x1b[?1;2c", "",
                  kAskAll, true, false, "", false},
        // GNU screen inside tmux (both variables set): screen answers, so no mouse, and
        // its window cleared at the end. No control string is sent a multiplexer may pass on.
        StartCase{"screen_inside_tmux", "screen", false, true, "\x1b[>83;40800;0c\x1b[?1;2c", nullptr,
                  "\x1b[>c\x1b[c", false, false, "", true},
        // tmux inside GNU screen: tmux answers, and the mouse is its to handle.
        StartCase{"tmux_inside_screen", "tmux-256color", true, true, "\x1b[>84;0;0c\x1b[?1;2c", "\x1b[2 q",
                  "\x1b[>c\x1b[c", true, true, "\x1b[2 q", false},
        // Silence: what the environment says holds.
        StartCase{"no_answer_inside_screen", "screen", true, true, "", nullptr, "\x1b[>c\x1b[c", false, false, "",
                  true}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A fence: the terminal's answer to it is counted, wakes a wait for input, and is no key.
TEST(TerminalBackend, AFenceIsAnsweredAndWakesTheWait) {
  Pty t;
  auto b = MakeTerminalBackendOn(Options(t));
  ASSERT_NE(b, nullptr);
  t.Drain();
  b->SendFence();
  EXPECT_EQ(t.Drain(), "\x1b[c");
  EXPECT_EQ(b->FencesOutstanding(), 1);
  std::thread terminal([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    t.Type("\x1b[?62;22c");
  });
  const std::int64_t deadline = b->NowMicros() + 5'000'000;  // only bounds a failure
  b->WaitUntil(deadline, true);
  terminal.join();
  EXPECT_LT(b->NowMicros(), deadline) << "the answer did not end the wait";
  EXPECT_EQ(b->FencesOutstanding(), 0);
  EXPECT_FALSE(b->PollEvent().has_value());
  EXPECT_EQ(b->OutputQueued(), 0u);
  b->Shutdown(false);
}

// While the "needs 80 x 25" notice hides the program, keys and clicks are dropped (not
// kept for later); Ctrl-C and Ctrl-\ end the program; once it fits, keys count again.
TEST(TerminalBackend, TooSmallDropsKeysAndCtrlCEnds) {
  Pty t(60, 20);
  auto b = MakeTerminalBackendOn(Options(t, ProgramKind::FullScreen, /*signals=*/true));
  ASSERT_NE(b, nullptr);
  Screen s;
  Present(*b, s);
  const std::string notice = t.Drain();
  EXPECT_NE(notice.find("Ctrl-C"), std::string::npos) << "the notice says how to leave";
  t.Type("q\x1b[A\x1b[<0;3;3M\x1b[<0;3;3m\x1b[200~pasted\x03\x1b[201~");
  std::vector<InputEvent> got;
  const std::int64_t end = b->NowMicros() + 300'000;
  while (b->NowMicros() < end) {
    b->WaitUntil(end, true);
    while (auto e = b->PollEvent()) got.push_back(*e);
  }
  EXPECT_TRUE(got.empty()) << got.size() << " events got through the notice";
  for (const auto& [bytes, code] : {std::pair{"\x03", 130}, std::pair{"\x1c", 131}}) {
    t.Type(bytes);
    std::optional<InputEvent> e;
    const std::int64_t until = b->NowMicros() + 3'000'000;
    while (!e && b->NowMicros() < until) {
      b->WaitUntil(until, true);
      e = b->PollEvent();
    }
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->kind, InputEvent::Kind::End);
    EXPECT_EQ(e->exitCode, code);
  }
  t.Resize(80, 25);
  ::raise(SIGWINCH);
  Present(*b, s);
  t.Type("k");
  EXPECT_EQ(KeysAfterWaiting(*b, 1), std::vector<KeyWord>{'k'});
  b->Shutdown(false);
}

// 10 MB of reply parameters (";4;4;4...") arriving during a query, slower than any
// timeout: none of it reaches the next answer or the keys, and memory stays bounded.
TEST(TerminalBackend, AFloodOfReplyBytesLeaksNowhere) {
  Pty t;
  auto b = MakeTerminalBackendOn(Options(t));
  ASSERT_NE(b, nullptr);
  t.Drain();
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  std::thread terminal([&] {
    t.Drain(50);  // the first query
    t.Type("\x1b[?62");
    const std::string chunk = [] {
      std::string c;
      for (int i = 0; i < 4096; ++i) c += ";4";
      return c;
    }();
    for (std::size_t sent = 0; sent < 10'000'000; sent += chunk.size()) t.Type(chunk);
    t.Type("c");
    // The second query, answered properly, then a key.
    std::string asked;
    while (asked.find("\x1b[c") == std::string::npos) asked += t.Drain(50);
    t.Type("\x1b[?62;22c");
    t.Type("k");
  });
  b->Query("\x1b[c", EndsWithC, 300'000);  // gives up while the flood still comes
  const std::string second = b->Query("\x1b[c", EndsWithC, 20'000'000);
  terminal.join();
  EXPECT_EQ(second, "\x1b[?62;22c");
  EXPECT_EQ(KeysAfterWaiting(*b, 1), std::vector<KeyWord>{'k'}) << "nothing of the flood typed before it";
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 4 * 1024) << "KB more at the peak";
  b->Shutdown(false);
}

// A program on the terminal that is ended by sig (sent from outside, or raised by itself).
void ExpectModesBackAfterSignal(int sig, bool selfInflicted) {
  Pty t;
  termios before{};
  ASSERT_EQ(::tcgetattr(t.slave, &before), 0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto b = MakeTerminalBackendOn(Options(t, ProgramKind::FullScreen, /*signals=*/true));
    if (!b) ::_exit(99);
    (void)!::write(ready[1], "r", 1);
    if (selfInflicted) ::raise(sig);
    for (;;) b->WaitUntil(b->NowMicros() + 1'000'000, true);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  if (!selfInflicted) ::kill(child, sig);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << sig << " status " << status;
  EXPECT_EQ(WTERMSIG(status), sig);
  termios after{};
  ::tcgetattr(t.slave, &after);
  EXPECT_TRUE(SameModes(before, after)) << "signal " << sig;
  const std::string out = t.Drain();
  EXPECT_NE(out.find("\x18\x1b[0m\x1b[r\x1b[?1006l\x1b[?1000l\x1b[?2004l\x1b[?25h\x1b[?7h\x1b[?1049l"), std::string::npos)
      << "signal " << sig;
}

TEST(TerminalBackend, SignalsGiveTheTerminalBackAndEndTheConventionalWay) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,
                  SIGXCPU, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX})
    ExpectModesBackAfterSignal(sig, false);
}

// The cleanup registered by the file layer (a save's temporary file removed) runs on a
// signal: with the terminal given back, and without any terminal at all (input piped).
char g_signalPath[64];

TEST(TerminalBackend, ASignalRemovesTheRegisteredTemporaryFiles) {
  for (const bool withTerminal : {true, false}) {
    Pty t;
    char dir[] = "/tmp/torva-signal-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/.MATH.DAT.tmp";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::unique_ptr<Backend> b;
      if (withTerminal) {
        b = MakeTerminalBackendOn(Options(t, ProgramKind::FullScreen, /*signals=*/true));
        if (!b) ::_exit(99);
      } else {
        console::terminal::HandleEndSignals();
      }
      const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
      std::snprintf(g_signalPath, sizeof g_signalPath, "%s", path.c_str());
      console::SetSignalCleanup([] { ::unlink(g_signalPath); });
      ::close(fd);
      ::raise(SIGTERM);
      ::_exit(98);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_NE(::access(path.c_str(), F_OK), 0) << "left behind, withTerminal " << withTerminal;
    ::unlink(path.c_str());
    ::rmdir(dir);
  }
}

TEST(TerminalBackend, CrashGivesTheTerminalBack) {
  ExpectModesBackAfterSignal(SIGABRT, true);
  ExpectModesBackAfterSignal(SIGILL, false);
}

// Deep enough to run out of any stack; the frames stay (the result depends on them all).
[[gnu::noinline]] int Recurse(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (frame[0] == 1 && depth < 0) return 0;
  return Recurse(depth + 1) + frame[0];
}

TEST(TerminalBackend, StackOverflowGivesTheTerminalBack) {
  Pty t;
  termios before{};
  ASSERT_EQ(::tcgetattr(t.slave, &before), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit small{1 << 20, 1 << 20};  // a small stack overflows soon
    ::setrlimit(RLIMIT_STACK, &small);
    auto b = MakeTerminalBackendOn(Options(t, ProgramKind::FullScreen, /*signals=*/true));
    if (!b) ::_exit(99);
    ::_exit(Recurse(0));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Ended by the fault (or by the address sanitizer's report of it).
  ASSERT_FALSE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 99)) << status;
  termios after{};
  ::tcgetattr(t.slave, &after);
  EXPECT_TRUE(SameModes(before, after));
  EXPECT_NE(t.Drain().find("\x1b[?1000l"), std::string::npos);
}

// Started with a signal ignored (nohup): it stays ignored; the terminal going away
// still ends the program instead of leaving it waiting for keys that cannot come.
TEST(TerminalBackend, IgnoredHangUpStaysIgnoredAndAGoneTerminalEndsTheProgram) {
  Pty t;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGHUP, SIG_IGN);
    ::close(t.master);
    auto b = MakeTerminalBackendOn(Options(t, ProgramKind::FullScreen, /*signals=*/true));
    if (!b) ::_exit(99);
    ::raise(SIGHUP);  // ignored
    (void)!::write(ready[1], "r", 1);
    for (;;) {
      b->WaitUntil(b->NowMicros() + 1'000'000, true);
      if (auto e = b->PollEvent(); e && e->kind == InputEvent::Kind::End) ::_exit(e->exitCode);
    }
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(t.master);  // the terminal goes away
  t.master = -1;
  ::close(t.slave);
  t.slave = -1;
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
}

}  // namespace
