/*
 * Drives a program under a pseudo-terminal and keeps a libvterm screen model of everything it
 * draws, so tests can type keys, send mouse reports, resize, signal it, and then read back cells,
 * colours, the cursor and termios. Bytes flow from the master side into a backlog, optionally
 * rate-limited to imitate a slow link, and then into the emulator through a small scanner that
 * snapshots the alternate screen before it is left. Answers for the program (the emulator's
 * replies, played graphics replies and typed input) queue in toChild_ and are written back as the
 * master accepts them. Pump is the single step every wait repeats. It reads, writes, reaps the
 * child and, once the child has ended, drains what remains, after which drained_ stays set.
 */
#include "tests/support/pty_terminal.h"

#include "console/cp437.h"
#include "tests/support/test_environment.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testing_support {

using Clock = std::chrono::steady_clock;

// ---- colours ------------------------------------------------------------------------

const Rgb kDosPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

namespace {

// ANSI order (red is 1) and DOS order (blue is 1) differ by swapping bits 0 and 2.
constexpr int AnsiToDos(int i) { return (i & 0x0A) | ((i & 1) << 2) | ((i & 4) >> 2); }
// Swapping bits 0 and 2 undoes itself, so the same function converts in both directions:
// AnsiToDos(1) is 4 (red), AnsiToDos(3) is 6, and AnsiToDos(9) is 12.
constexpr int DosToAnsi(int i) { return AnsiToDos(i); }

// The default pen is DOS light grey on black, so unstyled text reads as DOS attribute 0x07.
const Rgb kDefaultFg = kDosPalette[7];
const Rgb kDefaultBg = kDosPalette[0];

// Converts one emulator cell into UTF-8: an empty cell becomes a space, and a cell holding a base
// character plus combining marks gives all of them in order.
std::string CellChars(const VTermScreenCell& c) {
  if (c.chars[0] == 0) return " ";
  if (c.chars[0] == static_cast<std::uint32_t>(-1)) return "";  // right half of a wide character
  std::string s;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) console::AppendUtf8(s, static_cast<char32_t>(c.chars[i]));
  return s;
}

// Resolves indexed and default colours through the emulator's palette, so the result is always a
// concrete RGB triple.
Rgb ToRgb(const VTermScreen* screen, VTermColor c) {
  vterm_screen_convert_color_to_rgb(screen, &c);
  return {c.rgb.red, c.rgb.green, c.rgb.blue};
}

// Gives the ANSI palette index the program chose, kDefaultColor for the default, or kDirectColor.
// A 24-bit colour that exactly equals a palette entry is reported as that entry's ANSI index, so
// AA0000 comes back as 1.
int ColorIndex(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return TermCell::kDefaultColor;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  // The search runs over the DOS table, so a hit at DOS index i is converted back to ANSI order.
  const Rgb rgb{c.rgb.red, c.rgb.green, c.rgb.blue};
  for (int i = 0; i < 16; ++i)
    if (kDosPalette[i] == rgb) return DosToAnsi(i);
  return TermCell::kDirectColor;
}

// Keeps both forms of each colour: the index shows how the program asked for it, and the RGB shows
// what it looks like after palette resolution.
TermCell MakeCell(const VTermScreen* screen, const VTermScreenCell& c) {
  TermCell t;
  t.ch = CellChars(c);
  t.fg = ColorIndex(c.fg, true);
  t.bg = ColorIndex(c.bg, false);
  t.fgRgb = ToRgb(screen, c.fg);
  t.bgRgb = ToRgb(screen, c.bg);
  t.bold = c.attrs.bold;
  t.blink = c.attrs.blink;
  t.reverse = c.attrs.reverse;
  t.underline = c.attrs.underline != 0;
  return t;
}

// If the string is all spaces, find_last_not_of returns npos and npos + 1 wraps to 0, so the whole
// string is erased and the result is empty.
std::string RightTrim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

}  // namespace

// Uses squared RGB distance, and ties go to the lower index because the comparison is strict. For
// grey 808080, entry 7 (AAAAAA) scores 3·42² = 5292 and entry 8 (555555) scores 3·43² = 5547, so
// the result is 7.
int NearestDosColor(Rgb c) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const long dr = c.r - kDosPalette[i].r, dg = c.g - kDosPalette[i].g, db = c.b - kDosPalette[i].b;
    const long d = dr * dr + dg * dg + db * db;
    // A negative bestDistance means nothing has been scored yet, so the first entry is always
    // taken as a starting point.
    if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

// Under reverse video the visible foreground is the background colour, which is never brightened.
// Otherwise a bold ANSI red (1, AA0000 → DOS 4) becomes DOS 12.
int TermCell::DosFg() const {
  if (reverse) return NearestDosColor(bgRgb);
  int fgDos = NearestDosColor(fgRgb);
  // Bold shows a palette or default foreground in its bright twin; 24-bit colours stay as they are.
  if (bold && fgDos < 8 && (fg == kDefaultColor || (fg >= 0 && fg < 8))) fgDos += 8;
  return fgDos;
}

// Mirrors DosFg: under reverse, the brightened foreground becomes the background.
int TermCell::DosBg() const {
  if (!reverse) return NearestDosColor(bgRgb);
  int fgDos = NearestDosColor(fgRgb);
  if (bold && fgDos < 8 && (fg == kDefaultColor || (fg >= 0 && fg < 8))) fgDos += 8;
  return fgDos;
}

// Packs the result as a DOS text attribute: the low nibble is the foreground, the next nibble the
// background, and bit 7 is blink. Grey on blue gives 7 | 1<<4 = 0x17.
int TermCell::DosAttr() const { return DosFg() | DosBg() << 4 | (blink ? 0x80 : 0); }

// Prints a cell for test failures, for example: 'A' fg 1/#AA0000 bg default (DOS 0x04) bold.
std::ostream& operator<<(std::ostream& os, const TermCell& c) {
  auto colour = [&](int i, Rgb rgb) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", rgb.r, rgb.g, rgb.b);
    if (i == TermCell::kDefaultColor) return std::string("default");
    if (i == TermCell::kDirectColor) return std::string("#") + hex;
    return std::to_string(i) + "/#" + hex;
  };
  char attr[8];
  std::snprintf(attr, sizeof attr, "0x%02X", c.DosAttr());
  os << "'" << c.ch << "' fg " << colour(c.fg, c.fgRgb) << " bg " << colour(c.bg, c.bgRgb) << " (DOS " << attr << ")";
  if (c.bold) os << " bold";
  if (c.blink) os << " blink";
  if (c.reverse) os << " reverse";
  if (c.underline) os << " underline";
  return os;
}

// ---- libvterm callbacks -----------------------------------------------------------------

struct VtermCallbacks {
  // Records the mode changes that the screen API does not expose, so that Dump and tests can query
  // them.
  static int SetTermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* t = static_cast<PtyTerminal*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE: t->cursorVisible_ = val->boolean != 0; break;
      case VTERM_PROP_ALTSCREEN: t->altScreen_ = val->boolean != 0; break;
      case VTERM_PROP_MOUSE: t->mouseMode_ = val->number; break;
      case VTERM_PROP_CURSORSHAPE: t->cursorShape_ = val->number; break;
      case VTERM_PROP_CURSORBLINK: t->cursorBlink_ = val->boolean != 0; break;
      default: break;
    }
    return 1;  // 0 would make libvterm refuse the mode change
  }
  // Called for each line that scrolls off the top; the line is kept as right-trimmed text in
  // scrollback_ without its attributes.
  static int PushLine(int cols, const VTermScreenCell* cells, void* user) {
    auto* t = static_cast<PtyTerminal*>(user);
    std::string line;
    for (int i = 0; i < cols; ++i) line += CellChars(cells[i]);
    t->scrollback_.push_back(RightTrim(line));
    return 1;
  }
  // The emulator's answers to the program's queries (device attributes, cursor position...).
  static void Output(const char* s, std::size_t len, void* user) {
    // Exactly the emulator's own primary device-attributes reply is replaced by the configured
    // one, but only when that is non-empty; every other reply passes through unchanged.
    auto* self = static_cast<PtyTerminal*>(user);
    // A played terminal with graphics says what it is itself.
    if (self->graphics_ && !self->graphics_->primaryAttributes.empty() && std::string_view(s, len) == "\x1b[?1;2c") {
      self->toChild_ += self->graphics_->primaryAttributes;
      return;
    }
    self->toChild_.append(s, len);
  }
};

namespace {

// Positional initialisation in libvterm's field order; only the mode-change and scroll-off
// callbacks are hooked, and damage is not tracked because cells are read on demand.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr,                        // damage
    nullptr,                        // moverect
    nullptr,                        // movecursor
    &VtermCallbacks::SetTermProp,   // settermprop
    nullptr,                        // bell
    nullptr,                        // resize
    &VtermCallbacks::PushLine,      // sb_pushline
    nullptr,                        // sb_popline
};

// ---- the child's environment ------------------------------------------------------------

// A fixed base, never the caller's own: the tests' PATH, the home folder given (terminal
// descriptions are looked up under it), the name of the user the child runs as, the test
// locale and terminal, SDL silent, and the sanitizers' options (how a failure is told);
// then the overrides.
std::map<std::string, std::string> ChildEnvironment(const std::string& home, const std::vector<std::string>& overrides) {
  // Built from scratch so the caller's own variables do not leak in; only the sanitizer options
  // are copied over.
  std::map<std::string, std::string> env;
  env["PATH"] = kTestPath;
  env["HOME"] = home;
  if (const passwd* pw = ::getpwuid(::geteuid())) env["USER"] = env["LOGNAME"] = pw->pw_name;
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "MSAN_OPTIONS"})
    if (const char* v = std::getenv(name)) env[name] = v;
  env["LANG"] = "C.UTF-8";
  env["TERM"] = "xterm-256color";
  env["SDL_AUDIODRIVER"] = "dummy";
  // An override without '=' removes that variable, so "SDL_AUDIODRIVER" drops it; "TERM=vt100"
  // replaces the value.
  for (const std::string& e : overrides) {
    const auto eq = e.find('=');
    if (eq == std::string::npos) env.erase(e);
    else env[e.substr(0, eq)] = e.substr(eq + 1);
  }
  return env;
}

// The program as execvp would find it, in the child's PATH.
std::string ResolveProgram(const std::string& program, const std::map<std::string, std::string>& env) {
  // A name containing a slash is used as given, relative to the child's working directory.
  if (program.find('/') != std::string::npos) return program;
  const auto path = env.find("PATH");
  std::istringstream dirs(path != env.end() ? path->second : kTestPath);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // An empty PATH entry stands for the current directory. If no entry is executable, the bare
    // name is returned, and execve then fails with the child's exit code 127.
    std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return program;
}

// Clamped at zero so a passed deadline gives a zero-length poll rather than a negative one.
milliseconds Remaining(Clock::time_point deadline) {
  return std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(deadline - Clock::now()));
}

}  // namespace

// ---- start and end --------------------------------------------------------------------

PtyTerminal::PtyTerminal(Options o) : cols_(o.cols), rows_(o.rows) {
  // libvterm takes rows before columns, the reverse of Options and of this class's col,row
  // convention.
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, o.utf8 ? 1 : 0);
  state_ = vterm_obtain_state(vt_);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_output_set_callback(vt_, &VtermCallbacks::Output, this);
  // The emulator indexes its palette in ANSI order, so ANSI slot i gets the DOS entry
  // AnsiToDos(i). For example, slot 1 (red) gets DOS 4 = AA0000.
  for (int i = 0; i < 16; ++i) {
    VTermColor c;
    const Rgb& rgb = kDosPalette[AnsiToDos(i)];
    vterm_color_rgb(&c, rgb.r, rgb.g, rgb.b);
    vterm_state_set_palette_color(state_, i, &c);
  }
  VTermColor fg, bg;
  vterm_color_rgb(&fg, kDefaultFg.r, kDefaultFg.g, kDefaultFg.b);
  vterm_color_rgb(&bg, kDefaultBg.r, kDefaultBg.g, kDefaultBg.b);
  // The default flags let ColorIndex report kDefaultColor for untouched cells even though the RGB
  // values match palette entries.
  fg.type |= VTERM_COLOR_DEFAULT_FG;
  bg.type |= VTERM_COLOR_DEFAULT_BG;
  vterm_state_set_default_colors(state_, &fg, &bg);
  vterm_screen_reset(screen_, 1);

  // Stored before anything can call Output or AnswerGraphics, which read graphics_.
  graphics_ = o.graphics;
  bytesPerSecond_ = o.bytesPerSecond;
  // The pixel size is passed so programs can derive cell size from TIOCGWINSZ.
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(cols_);
  ws.ws_xpixel = static_cast<unsigned short>(o.pixelWidth);
  ws.ws_ypixel = static_cast<unsigned short>(o.pixelHeight);
  // The master is then made non-blocking, so TakeOutput's read loop ends on EAGAIN instead of
  // hanging. Both ends are marked close-on-exec so neither end leaks into this child's exec or
  // into other processes this test spawns.
  if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0)
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  ::tcgetattr(slave_, &termiosAtStart_);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);

  // Everything the child needs is made before fork: between fork and exec only
  // async-signal-safe calls are allowed.
  char homeTemplate[] = "/tmp/torva-pty-home-XXXXXX";
  // Each terminal gets a fresh, empty home directory, which the destructor removes.
  if (!::mkdtemp(homeTemplate)) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  home_ = homeTemplate;
  const std::map<std::string, std::string> env = ChildEnvironment(home_, o.env);
  const std::string path = ResolveProgram(o.program, env);
  // argv[0] is the name as given, not the resolved path.
  std::vector<std::string> argvStrings{o.program};
  argvStrings.insert(argvStrings.end(), o.args.begin(), o.args.end());
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
  std::vector<char*> argv, envp;
  for (auto& s : argvStrings) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  for (auto& s : envStrings) envp.push_back(const_cast<char*>(s.c_str()));
  envp.push_back(nullptr);
  // The failure messages are built before fork because the child may only call write and _exit.
  const std::string execFailed = "pty_terminal: cannot run " + path + "\r\n";
  const std::string cdFailed = "pty_terminal: cannot change to " + o.cwd + "\r\n";

  // After fork, the child uses only the prepared vectors and strings.
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    // A session of its own with the pty as its controlling terminal, as a login shell has.
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    ::dup2(slave_, 0);
    ::dup2(slave_, 1);
    ::dup2(slave_, 2);
    // Exit code 127, as for a failed exec, with a message written to the terminal so it shows on
    // the screen.
    if (!o.cwd.empty() && ::chdir(o.cwd.c_str()) != 0) {
      [[maybe_unused]] auto n = ::write(2, cdFailed.data(), cdFailed.size());
      ::_exit(127);
    }
    // Dispositions and the signal mask are inherited across exec, so they are reset to defaults
    // here; otherwise an ignored SIGINT or a blocked SIGTSTP in the test process would change how
    // the program behaves.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    // Setting a handler for SIGKILL or SIGSTOP fails; those calls are simply ignored.
    for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::close_range(3, ~0U, 0);
    ::execve(path.c_str(), argv.data(), envp.data());
    [[maybe_unused]] auto n = ::write(2, execFailed.data(), execFailed.size());
    ::_exit(127);
  }
  // Can be -1, for example where pidfd_open is unavailable. Pump then polls in short slices
  // instead of waiting on the pidfd.
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

// pid_ > 1 guards against killing with 0 or -1, which would reach this process's own group or
// every process.
PtyTerminal::~PtyTerminal() {
  if (pid_ > 1 && !exited_) {
    // The child leads its own session and process group: end the group it started.
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  // Descriptors already closed are left at -1 (slave_ after Reap) and are skipped.
  for (int fd : {master_, slave_, pidfd_})
    if (fd >= 0) ::close(fd);
  if (vt_) vterm_free(vt_);
  std::error_code ec;
  // Errors are ignored through ec so the destructor never throws.
  if (!home_.empty()) std::filesystem::remove_all(home_, ec);
}

// ---- the pump ---------------------------------------------------------------------------

std::size_t PtyTerminal::ReadAllowance() {
  // Without a rate limit the whole backlog is released at once, which is why backlog_ stays empty
  // after each TakeOutput in that mode.
  if (bytesPerSecond_ <= 0) return backlog_.size();
  // What the rate allows since the last look, never more than a few kilobytes at once
  // (time spent idle is no credit for later).
  const auto now = std::chrono::steady_clock::now();
  // The first call only records the time. Later calls add elapsed time times rate, capped at 4096:
  // at 9600 bytes per second, 0.1 s adds 960.
  if (allowanceAt_ != std::chrono::steady_clock::time_point{})
    allowance_ = std::min(4096.0, allowance_ + std::chrono::duration<double>(now - allowanceAt_).count() * bytesPerSecond_);
  allowanceAt_ = now;
  // Truncates toward zero, so a fractional credit carries over to the next call.
  return static_cast<std::size_t>(allowance_);
}

void PtyTerminal::TakeOutput() {
  // Everything the program wrote is taken off the pseudo-terminal at once, as a terminal
  // behind a link takes it into its own buffer; it is shown (and answered) as fast as
  // the terminal goes.
  char buf[65536];
  for (;;) {
    // Reads until the master would block. Each call collects everything currently readable,
    // however much the rate lets through.
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      backlog_.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EIO from the master (or EOF) after the child is reaped means no writer is left. drained_ is
    // set only once the child has exited, because a live child can hit the same state briefly.
    if (exited_ && (n == 0 || errno == EIO)) drained_ = true;
    break;
  }
  // Takes the smaller of what is waiting and what the rate allows, so with 10,000 bytes queued and
  // a credit of 960, 960 are shown now.
  const std::size_t take = std::min(backlog_.size(), ReadAllowance());
  if (take > 0) {
    // Spent credit is subtracted here; in unlimited mode the allowance is not tracked.
    if (bytesPerSecond_ > 0) allowance_ -= static_cast<double>(take);
    bytesReceived_ += take;
    output_.append(backlog_, 0, take);
    // The played terminal's answers first: the emulator's (the device attributes, last
    // of every question) come after them, as a terminal answers in order.
    if (graphics_) AnswerGraphics(backlog_.data(), take);
    Feed(backlog_.data(), take);
    backlog_.erase(0, take);
  }
  if (drained_ && !backlog_.empty()) drained_ = false;  // not all of it shown yet
  FlushToChild();
}

// Passes the run of plain bytes collected by Feed to the emulator in one write and clears it.
void PtyTerminal::FeedRun() {
  if (!run_.empty()) vterm_input_write(vt_, run_.data(), run_.size());
  run_.clear();
}

// Passes bytes to the emulator while watching for private modes set with CSI ? … h/l. When one of
// them leaves the alternate screen, that screen is captured first. A sequence split across calls
// is kept in pending_ until it either completes or proves to be something else.
void PtyTerminal::Feed(const char* bytes, std::size_t len) {
  for (std::size_t i = 0; i < len; ++i) {
    const char c = bytes[i];
    bool again = true;
    while (again) {
      again = false;
      // A byte that ends a partial match goes back into the switch in Text state through again, so
      // for example ESC ESC [ ? still starts a new sequence.
      switch (scan_) {
        case Scan::Text:
          if (c == '\x1b') {
            pending_ = c;
            scan_ = Scan::Esc;
          } else {
            run_ += c;
          }
          break;
        case Scan::Esc:
        case Scan::Csi:
          // Only ESC [ ? leads to Private; any other second or third byte releases the collected
          // prefix unchanged.
          if ((scan_ == Scan::Esc && c == '[') || (scan_ == Scan::Csi && c == '?')) {
            pending_ += c;
            scan_ = scan_ == Scan::Esc ? Scan::Csi : Scan::Private;
          } else {
            run_ += pending_;
            scan_ = Scan::Text;
            again = true;  // this byte may start a sequence of its own
          }
          break;
        case Scan::Private:
          // Only digits and semicolons are collected. After 40 bytes the scanner gives up and
          // passes everything through as ordinary output.
          if ((c >= '0' && c <= '9') || c == ';') {
            pending_ += c;
            if (pending_.size() > 40) {
              run_ += pending_;
              scan_ = Scan::Text;
            }
          } else if (c == 'l' || c == 'h') {
            pending_ += c;
            bool leavesAlt = false;
            // Strips the 3-byte ESC [ ? prefix and the final letter: "\x1b[?1049l" (8 bytes)
            // yields "1049".
            std::istringstream params(pending_.substr(3, pending_.size() - 4));
            for (std::string p; std::getline(params, p, ';');) {
              if (c == 'l' && (p == "47" || p == "1047" || p == "1049")) leavesAlt = true;
              if (p == "1006") sgrMouse_ = c == 'h';  // libvterm keeps the report form to itself
            }
            // Everything before this sequence goes into the emulator first, so the snapshot shows
            // the alternate screen as it was at the moment it was left.
            if (leavesAlt) {
              FeedRun();
              if (altScreen_) lastAltScreen_ = Screen();
            }
            run_ += pending_;
            scan_ = Scan::Text;
          } else {
            run_ += pending_;
            scan_ = Scan::Text;
            again = true;
          }
          break;
      }
    }
  }
  // A sequence still being collected waits for the next bytes; the rest goes in now.
  FeedRun();
}

// The questions a terminal with graphics answers, found in the program's output (split
// anywhere): CSI sequences and APC strings, each read whole.
void PtyTerminal::AnswerGraphics(const char* bytes, std::size_t len) {
  // A separate scanner, with state kept in graphicsState_ across calls, so a query split over two
  // reads is still recognised.
  enum { kGround, kEsc, kCsi, kApc, kApcEsc };
  for (std::size_t i = 0; i < len; ++i) {
    const char c = bytes[i];
    switch (graphicsState_) {
      case kGround:
        if (c == '\x1b') graphicsState_ = kEsc;
        break;
      case kEsc:
        graphicsSeq_.assign(1, c);
        // graphicsSeq_ begins with the byte after ESC: '[' for CSI and '_' for APC. A second ESC
        // restarts the sequence, and anything else is ignored.
        graphicsState_ = c == '[' ? kCsi : c == '_' ? kApc : c == '\x1b' ? kEsc : kGround;
        break;
      case kCsi:
        if (graphicsSeq_.size() < 64) graphicsSeq_ += c;
        // A CSI ends at its first final byte (0x40–0x7E). Longer queries are cut at 64 bytes, so
        // they cannot equal any of the fixed query strings.
        if (c >= 0x40 && c <= 0x7E) {
          AnswerGraphicsSequence();
          graphicsState_ = kGround;
        }
        break;
      // An APC runs until ESC \. Its body is capped at 256 bytes, which can cut off kitty control
      // keys that come late.
      case kApc:
        if (c == '\x1b') graphicsState_ = kApcEsc;
        else if (graphicsSeq_.size() < 256) graphicsSeq_ += c;
        break;
      case kApcEsc:
        // An ESC inside APC that is not followed by '\' abandons the string; if that byte is
        // another ESC, it starts a new sequence.
        if (c == '\\') AnswerGraphicsSequence();
        graphicsState_ = c == '\x1b' ? kEsc : kGround;
        break;
    }
  }
  FlushToChild();
}

// Appends the configured reply for a recognised query: text-area size in pixels ([14t), cell size
// ([16t), sixel geometry ([?2;1;0S), or a kitty graphics command.
void PtyTerminal::AnswerGraphicsSequence() {
  const Options::Graphics& g = *graphics_;
  const std::string& q = graphicsSeq_;
  if (q == "[14t") toChild_ += g.area;
  if (q == "[16t") toChild_ += g.cell;
  if (q == "[?2;1;0S") toChild_ += g.sixelArea;
  // Kitty commands are answered only when the played terminal claims kitty support.
  if (q.size() > 2 && q[0] == '_' && q[1] == 'G' && g.kitty) {
    std::map<std::string, std::string> keys;
    // Parses only the control part before the first ';': "_Ga=q,i=31;AAAA" gives the keys a=q and
    // i=31.
    std::istringstream control(q.substr(2, q.find(';') == std::string::npos ? std::string::npos : q.find(';') - 2));
    for (std::string kv; std::getline(control, kv, ',');)
      if (kv.find('=') != std::string::npos) keys[kv.substr(0, kv.find('='))] = kv.substr(kv.find('=') + 1);
    // An answer goes only to a command carrying an image id that has not suppressed replies with
    // q=1 or q=2.
    const bool asks = keys.count("i") && (!keys.count("q") || keys["q"] == "0");
    // Query, transmit and transmit-and-display are acknowledged; frame commands only when
    // kittyFrames is set. Any other action gets no reply.
    const bool answered = keys["a"] == "q" || (keys["a"] == "f" && g.kittyFrames) || keys["a"] == "t" || keys["a"] == "T";
    if (asks && answered) toChild_ += "\x1b_Gi=" + keys["i"] + ";OK\x1b\\";
  }
}

// Writes as much as the master takes. On EAGAIN the rest waits for a later Pump, which then asks
// poll for POLLOUT. Once drained_ is set the program is gone, and nothing further is written.
void PtyTerminal::FlushToChild() {
  while (!toChild_.empty() && !drained_) {
    const ssize_t n = ::write(master_, toChild_.data(), toChild_.size());
    if (n > 0) {
      toChild_.erase(0, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // Any error other than EINTR or EAGAIN discards the queue, so later calls do not keep
      // retrying a dead terminal.
      if (n < 0 && errno != EAGAIN) toChild_.clear();  // nobody left to read it
      break;
    }
  }
}

// Non-blocking unless block is set. EINTR is retried, and an exited child is recorded only once.
void PtyTerminal::Reap(bool block) {
  if (exited_ || pid_ <= 0) return;
  int st = 0;
  pid_t r;
  do r = ::waitpid(pid_, &st, block ? 0 : WNOHANG);
  while (r < 0 && errno == EINTR);
  // 0 (still running under WNOHANG) and errors leave the state unchanged.
  if (r != pid_) return;
  exited_ = true;
  status_ = st;
  ::tcgetattr(slave_, &termiosAtExit_);
  // With our own copy of the slave closed, the master reads what is left and then EIO.
  ::close(slave_);
  slave_ = -1;
}

// Called once the child is reaped. It empties the master until EOF or EIO within two seconds,
// checking every 100 ms at most.
void PtyTerminal::DrainAfterExit() {
  bytesPerSecond_ = 0;  // the program has ended: what is left is shown at once
  // Bounded, in case a grandchild still holds the terminal open.
  const auto deadline = Clock::now() + milliseconds(2000);
  // Each pass takes everything available because the rate limit is now off.
  while (!drained_ && Clock::now() < deadline) {
    pollfd p{master_, POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(std::min<long>(Remaining(deadline).count(), 100)));
    TakeOutput();
  }
  // Set even on timeout, so every wait loop treats the program as finished from here on.
  drained_ = true;
  // An unfinished sequence at the very end still reaches the emulator.
  run_ += pending_;
  pending_.clear();
  scan_ = Scan::Text;
  FeedRun();
}

// One step of the event loop. It returns whether any new bytes reached the emulator, so a caller
// can loop until the screen settles.
bool PtyTerminal::Pump(milliseconds timeout) {
  if (drained_) return false;
  // bytesReceived_ counts bytes fed to the emulator, not bytes read, so held-back backlog does not
  // count as progress.
  const std::size_t before = bytesReceived_;
  if (!backlog_.empty()) {
    // The slow terminal has more to show than it may yet: it waits for its next bytes' time.
    const auto wait = std::min(timeout, milliseconds(static_cast<long>(4096 * 1000 / bytesPerSecond_) + 1));
    std::this_thread::sleep_for(wait);
    TakeOutput();
  }
  // POLLOUT is requested only while replies are queued, so the poll does not return at once just
  // because the master is writable. The pidfd becomes readable when the child exits.
  pollfd fds[2] = {{master_, static_cast<short>(POLLIN | (toChild_.empty() ? 0 : POLLOUT)), 0},
                   {pidfd_, POLLIN, 0}};
  long ms = timeout.count();
  if (pidfd_ < 0) ms = std::min(ms, 20L);  // no way to wait for the end: look again soon
  const int n = ::poll(fds, pidfd_ >= 0 ? 2 : 1, static_cast<int>(ms));
  // POLLHUP and POLLERR also lead to a read, because that read is what detects EOF or EIO.
  if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) TakeOutput();
  if (!toChild_.empty()) FlushToChild();
  Reap(false);
  if (exited_) DrainAfterExit();
  // True if this step moved any new output onto the screen.
  return bytesReceived_ != before;
}

// Reaps without blocking, so this also records the exit status the moment the child ends.
bool PtyTerminal::Running() {
  Reap(false);
  return !exited_;
}

// ---- input to the program -------------------------------------------------------------

void PtyTerminal::Send(std::string_view bytes) {
  // Queues the bytes, then pumps until they are all written. Output keeps being read meanwhile, so
  // a program blocked on writing can get on to reading its input. Gives up after kDefaultTimeout
  // or when the program is gone.
  toChild_.append(bytes);
  FlushToChild();
  const auto deadline = Clock::now() + kDefaultTimeout;
  while (!toChild_.empty() && !drained_ && Clock::now() < deadline) Pump(milliseconds(50));
}

// Waits until the program has read everything sent so far: the outgoing queue is empty and the
// slave has no unread bytes. It also returns on deadline or once slave_ is closed.
void PtyTerminal::WaitInputRead(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (slave_ < 0) return;  // ended
    if (toChild_.empty()) {
      // The pseudo-terminal hands written bytes to the program's side on a kernel worker;
      // a look for input there first waits for that hand-over (the line discipline's
      // poll does), so what the count says next is all that is left unread.
      pollfd p{slave_, POLLIN, 0};
      // The zero-timeout poll is there only for its side effect of waiting for the hand-over. Only
      // a successful poll with no POLLIN and FIONREAD reporting zero counts as all read.
      int pending = 0;
      if (::poll(&p, 1, 0) >= 0 && !(p.revents & POLLIN) && ::ioctl(slave_, FIONREAD, &pending) == 0 && pending == 0)
        return;
    }
    if (Clock::now() >= deadline) return;
    Pump(milliseconds(5));
  }
}

namespace {

// xterm's modifier parameter: 1 + shift + 2 alt + 4 ctrl.
struct Mods {
  // Modifier flags parsed from key-name prefixes.
  bool ctrl = false, shift = false, alt = false;
  // Examples: ctrl alone gives 5; ctrl+shift gives 1+1+4 = 6; all three give 8.
  int Param() const { return 1 + (shift ? 1 : 0) + (alt ? 2 : 0) + (ctrl ? 4 : 0); }
  bool Any() const { return ctrl || shift || alt; }
};

// Keys sent as CSI with a final letter, or as SS3 (ESC O) when ss3 is set and there are no
// modifiers.
struct CursorKey { const char* name; char final; bool ss3; };
constexpr CursorKey kCursorKeys[] = {
    {"up", 'A', false},  {"down", 'B', false}, {"right", 'C', false}, {"left", 'D', false},
    {"home", 'H', false}, {"end", 'F', false},  {"f1", 'P', true},     {"f2", 'Q', true},
    {"f3", 'R', true},    {"f4", 'S', true},
};
// Keys sent as CSI number ~, with the modifier parameter after a ';' when present.
struct TildeKey { const char* name; int number; };
constexpr TildeKey kTildeKeys[] = {
    {"ins", 2},    {"insert", 2},  {"del", 3},  {"delete", 3}, {"pgup", 5},  {"pageup", 5},
    {"pgdn", 6},   {"pagedown", 6}, {"f5", 15}, {"f6", 17},    {"f7", 18},   {"f8", 19},
    {"f9", 20},    {"f10", 21},    {"f11", 23}, {"f12", 24},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Turns a key name such as "C-up" into xterm bytes. Prefixes C-, S-, M- or A- may be stacked in
// any case; names are case-insensitive, but a bare character keeps its case. Unknown names and
// combinations with no xterm sequence throw invalid_argument.
std::string EncodeKey(std::string_view keyName) {
  Mods m;
  std::string_view rest = keyName;
  // The size > 2 test keeps a short name such as "s-" whole, so a single character is never
  // consumed as a prefix.
  while (rest.size() > 2 && rest[1] == '-') {
    const char p = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
    if (p == 'c') m.ctrl = true;
    else if (p == 's') m.shift = true;
    else if (p == 'm' || p == 'a') m.alt = true;
    else break;
    rest.remove_prefix(2);
  }
  const std::string name = Lower(rest);
  const std::string esc = "\x1b";
  for (const CursorKey& k : kCursorKeys) {
    if (name != k.name) continue;
    // "up" gives ESC [ A, "f1" gives ESC O P, and "C-up" gives ESC [ 1 ; 5 A.
    if (!m.Any()) return esc + (k.ss3 ? "O" : "[") + k.final;
    return esc + "[1;" + std::to_string(m.Param()) + k.final;
  }
  for (const TildeKey& k : kTildeKeys) {
    if (name != k.name) continue;
    if (!m.Any()) return esc + "[" + std::to_string(k.number) + "~";
    return esc + "[" + std::to_string(k.number) + ";" + std::to_string(m.Param()) + "~";
  }
  // Alt on any remaining key is sent as an ESC prefix: "M-x" gives ESC x, and "M-enter" gives ESC
  // CR.
  const std::string prefix = m.alt ? esc : "";
  if (name == "enter" || name == "cr" || name == "return") {
    if (m.ctrl || m.shift) throw std::invalid_argument("no xterm sequence for <" + std::string(keyName) + ">");
    return prefix + "\r";
  }
  if (name == "tab") {
    // Shift-tab is back-tab, ESC [ Z. Ctrl-shift-tab falls through to the ctrl check below and
    // throws.
    if (m.shift && !m.ctrl) return prefix + esc + "[Z";
    if (m.ctrl) throw std::invalid_argument("no xterm sequence for <" + std::string(keyName) + ">");
    return prefix + "\t";
  }
  // Backspace sends DEL, and ctrl-backspace sends BS (0x08).
  if (name == "bs" || name == "backspace") {
    if (m.shift) throw std::invalid_argument("no xterm sequence for <" + std::string(keyName) + ">");
    return prefix + (m.ctrl ? "\x08" : "\x7f");
  }
  if (name == "esc" || name == "escape") {
    if (m.ctrl || m.shift) throw std::invalid_argument("no xterm sequence for <" + std::string(keyName) + ">");
    return prefix + esc;
  }
  // A character key.
  std::string ch;
  // The text comes from rest rather than the lowered name, so "A" stays upper case. Multi-byte
  // UTF-8 is accepted when the first byte is a lead byte (0xC0 and above).
  if (name == "space") ch = " ";
  else if (name == "lt") ch = "<";
  else if (name == "gt") ch = ">";
  else if (!rest.empty() && (rest.size() == 1 || static_cast<unsigned char>(rest[0]) >= 0xC0)) ch = std::string(rest);
  else throw std::invalid_argument("unknown key <" + std::string(keyName) + ">");
  // Shift upper-cases only ASCII letters; "S-1" is still sent as "1".
  if (m.shift && ch.size() == 1 && ch[0] >= 'a' && ch[0] <= 'z') ch[0] = static_cast<char>(ch[0] - 'a' + 'A');
  // Ctrl maps characters the xterm way: '?' to DEL, space to NUL, and '@'–'_' or 'a'–'z' masked to
  // 0x00–0x1F, so "C-a" gives 0x01. A multi-byte character becomes 0xFF and throws.
  if (m.ctrl) {
    const unsigned char c = ch.size() == 1 ? static_cast<unsigned char>(ch[0]) : 0xFF;
    if (c == '?') ch = "\x7f";
    else if (c == ' ') ch = std::string(1, '\0');
    else if ((c >= '@' && c <= '_') || (c >= 'a' && c <= 'z')) ch = std::string(1, static_cast<char>(c & 0x1F));
    else throw std::invalid_argument("no control character for <" + std::string(keyName) + ">");
  }
  return prefix + ch;
}

// The keys as separate chunks: one per named key, one per run of plain text.
std::vector<std::string> SplitKeys(std::string_view keys) {
  std::vector<std::string> chunks;
  std::string text;
  for (std::size_t i = 0; i < keys.size();) {
    if (keys[i] != '<') {
      text += keys[i++];
      continue;
    }
    const std::size_t close = keys.find('>', i + 2);  // "<>>" names the '>' key
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed '<' in keys: " + std::string(keys));
    // Plain text before a named key is its own chunk: "ab<C-c>d" gives "ab", "\x03", "d".
    if (!text.empty()) chunks.push_back(std::exchange(text, {}));
    chunks.push_back(EncodeKey(keys.substr(i + 1, close - i - 1)));
    i = close + 1;
  }
  if (!text.empty()) chunks.push_back(text);
  return chunks;
}

}  // namespace

// All chunks joined into one string, with no pauses in between.
std::string PtyTerminal::EncodeKeys(std::string_view keys) {
  std::string out;
  for (const std::string& c : SplitKeys(keys)) out += c;
  return out;
}

// Sends chunks together, but a lone ESC followed by more keys is sent alone and followed by a
// pause, so the program reads it as the Escape key and not as the start of a sequence.
void PtyTerminal::SendKeys(std::string_view keys) {
  const std::vector<std::string> chunks = SplitKeys(keys);
  std::string batch;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    batch += chunks[i];
    // A trailing ESC needs no pause because nothing follows it.
    if (chunks[i] == "\x1b" && i + 1 < chunks.size()) {
      Send(batch);
      batch.clear();
      PauseInput(kEscPause);
    }
  }
  if (!batch.empty()) Send(batch);
}

// SGR mouse report with 1-based col and row; 'M' is press and 'm' release. This form is sent even
// if the program has not enabled SGR reports.
void PtyTerminal::SendMouse(MouseButton button, int col, int row, bool pressed) {
  Send("\x1b[<" + std::to_string(static_cast<int>(button)) + ";" + std::to_string(col) + ";" +
       std::to_string(row) + (pressed ? "M" : "m"));
}

void PtyTerminal::Click(MouseButton button, int col, int row) {
  SendMouse(button, col, row, true);
  SendMouse(button, col, row, false);
}

// Button code 35 is motion (32) with no button held (3).
void PtyTerminal::SendMouseMotion(int col, int row) {
  Send("\x1b[<35;" + std::to_string(col) + ";" + std::to_string(row) + "M");
}

// Adds 32 to the held button's code to mark motion, for example 32 for a left-button drag.
void PtyTerminal::SendMouseDrag(MouseButton held, int col, int row) {
  Send("\x1b[<" + std::to_string(32 + static_cast<int>(held)) + ";" + std::to_string(col) + ";" +
       std::to_string(row) + "M");
}

// Updates the emulator and the kernel's window size together. Pixel sizes are zeroed here, unlike
// in the constructor.
void PtyTerminal::Resize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  vterm_set_size(vt_, rows, cols);
  // Zero-initialised, so the pixel fields reported to the program become 0.
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ::ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH to the foreground group
}

// Goes to the child process only, not its process group, and is skipped once the child has been
// reaped.
void PtyTerminal::Signal(int sig) {
  if (pid_ > 1 && !exited_) ::kill(pid_, sig);
}

// ---- waiting ------------------------------------------------------------------------------

testing::AssertionResult PtyTerminal::WaitFor(const std::function<bool()>& done, milliseconds timeout) {
  // Checks done before each step, so a condition already true returns without pumping. Failure
  // messages include the current screen dump.
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (done()) return testing::AssertionSuccess();
    if (drained_)
      return testing::AssertionFailure() << "the program ended (" << DescribeExit(WaitExit(milliseconds(0)))
                                         << ") before the awaited screen came\n"
                                         << Dump();
    if (Clock::now() >= deadline)
      return testing::AssertionFailure() << "the awaited screen did not come within " << timeout.count()
                                         << " ms\n"
                                         << Dump();
    // In slices: some conditions come without output (a file, a stop).
    Pump(std::min(Remaining(deadline), milliseconds(10)));
  }
}

// Success if the text appears on any single row, or, when it contains a newline, anywhere in the
// joined and right-trimmed screen text.
testing::AssertionResult PtyTerminal::WaitForText(std::string_view text, milliseconds timeout) {
  const std::string needle(text);
  auto shown = [&] {
    const ScreenShot now = Screen();
    // Multi-line needles match against rows joined by '\n', with trailing spaces of each row
    // removed.
    if (needle.find('\n') != std::string::npos) return now.ScreenText().find(needle) != std::string::npos;
    for (int r = 1; r <= rows_; ++r)
      if (now.Row(r).find(needle) != std::string::npos) return true;
    return false;
  };
  testing::AssertionResult r = WaitFor(shown, timeout);
  if (!r) return testing::AssertionFailure() << "text \"" << needle << "\" not shown: " << r.message();
  return r;
}

// First lets the program read everything sent, then keeps pumping output for the pause so the
// screen stays current.
void PtyTerminal::PauseInput(milliseconds pause) {
  WaitInputRead(kDefaultTimeout);
  const auto until = Clock::now() + pause;
  while (Clock::now() < until && !drained_) Pump(Remaining(until));
}

// False once the child is reaped. Otherwise the state letter is read from /proc: 'T' is stopped
// and 't' is stopped under tracing.
bool PtyTerminal::Stopped() {
  if (pid_ <= 1 || !Running()) return false;
  // The state follows the name, which is in parentheses and may hold anything.
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  // Reads the whole file at once. If the process has vanished, the line is empty and the result is
  // false.
  const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = line.rfind(')');
  // Searches from the last ')' because the command name may itself contain parentheses. The state
  // is two bytes after it, past the space.
  return close != std::string::npos && close + 2 < line.size() && (line[close + 2] == 'T' || line[close + 2] == 't');
}

// After success, pumps until a step brings no new bytes, so the screen shows everything written
// before the stop.
testing::AssertionResult PtyTerminal::WaitStopped(milliseconds timeout) {
  testing::AssertionResult r = WaitFor([&] { return Stopped(); }, timeout);
  if (!r) return testing::AssertionFailure() << "the program did not stop: " << r.message();
  // A stopped program writes nothing more: take in what it wrote before.
  while (Pump(milliseconds(0))) {
  }
  return r;
}

// Returns the exit code, the negative signal number if a signal killed the program, or kTimedOut
// if it has not finished draining by the deadline.
int PtyTerminal::WaitExit(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!drained_) {
    Pump(Remaining(deadline));
    if (!drained_ && Clock::now() >= deadline) return kTimedOut;
  }
  // A status that is neither exited nor signalled is also reported as kTimedOut.
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  if (WIFSIGNALED(status_)) return -WTERMSIG(status_);
  return kTimedOut;
}

// Turns a WaitExit result into words: kTimedOut as "still running", -9 as "killed by signal 9"
// plus strsignal's name, and 0 as "exit code 0".
std::string PtyTerminal::DescribeExit(int status) {
  if (status == kTimedOut) return "still running";
  if (status < 0) return "killed by signal " + std::to_string(-status) + " (" + ::strsignal(-status) + ")";
  return "exit code " + std::to_string(status);
}

// ---- the screen -----------------------------------------------------------------------------

TermCell PtyTerminal::Cell(int col, int row) const {
  // Coordinates are 1-based, column first; libvterm's VTermPos is 0-based and row first.
  if (col < 1 || col > cols_ || row < 1 || row > rows_)
    throw std::out_of_range("cell " + std::to_string(col) + "," + std::to_string(row) + " is off the screen");
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
  return MakeCell(screen_, c);
}

// A copy of the whole screen in row-major order. Taking it does not change the live emulator.
ScreenShot PtyTerminal::Screen() const {
  std::vector<TermCell> cells;
  // Reserving the exact size avoids reallocation while filling cols·rows cells.
  cells.reserve(static_cast<std::size_t>(cols_ * rows_));
  for (int r = 1; r <= rows_; ++r)
    for (int c = 1; c <= cols_; ++c) cells.push_back(Cell(c, r));
  return ScreenShot(cols_, rows_, std::move(cells));
}

std::string PtyTerminal::Text(int col, int row, int count) const { return Screen().Text(col, row, count); }
std::string PtyTerminal::Row(int row) const { return Screen().Row(row); }
std::string PtyTerminal::ScreenText() const { return Screen().ScreenText(); }

std::string PtyTerminal::Dump() const {
  std::ostringstream os;
  os << "cursor " << CursorCol() << "," << CursorRow() << (cursorVisible_ ? "" : " hidden")
     << (altScreen_ ? ", alternate screen" : "") << ", " << bytesReceived_ << " bytes received\n"
     << Screen().Dump();
  return os.str();
}

// Looks up a cell in the row-major vector; in an 80-column shot, cell (3,2) is index 1·80 + 2 =
// 82.
const TermCell& ScreenShot::Cell(int col, int row) const {
  if (col < 1 || col > cols_ || row < 1 || row > rows_)
    throw std::out_of_range("cell " + std::to_string(col) + "," + std::to_string(row) + " is off the screen");
  // The bounds check above guarantees the index is within the vector.
  return cells_[static_cast<std::size_t>((row - 1) * cols_ + (col - 1))];
}

// Stops at the right edge rather than wrapping or throwing, so an oversized count gives just the
// rest of the row. A wide character's right half adds nothing.
std::string ScreenShot::Text(int col, int row, int count) const {
  std::string s;
  for (int i = 0; i < count && col + i <= cols_; ++i) s += Cell(col + i, row).ch;
  return s;
}

// Compares UTF-8 strings byte by byte against the first and last block elements, U+2580 and
// U+259F.
bool Ink(const TermCell& c) { return c.ch >= "\u2580" && c.ch <= "\u259F"; }

// The number of cells in the shot drawn with block elements.
int InkCells(const ScreenShot& s) {
  int n = 0;
  for (int r = 1; r <= s.Rows(); ++r) {
    for (int c = 1; c <= s.Cols(); ++c) n += Ink(s.Cell(c, r));
  }
  return n;
}

// The full row, untrimmed, so it includes trailing spaces.
std::string ScreenShot::Row(int row) const { return Text(1, row, cols_); }

// Rows joined with '\n', with trailing spaces removed, so blank rows become empty lines but are
// still counted.
std::string ScreenShot::ScreenText() const {
  std::string s;
  for (int r = 1; r <= rows_; ++r) {
    if (r > 1) s += '\n';
    s += RightTrim(Row(r));
  }
  return s;
}

// Each row is prefixed with its number padded to two places, for example " 3|".
std::string ScreenShot::Dump() const {
  if (Empty()) return "(no screen)\n";
  std::ostringstream os;
  os << "screen " << cols_ << " x " << rows_ << "\n";
  for (int r = 1; r <= rows_; ++r) {
    char num[8];
    std::snprintf(num, sizeof num, "%2d|", r);
    os << num << RightTrim(Row(r)) << "\n";
  }
  return os.str();
}

// The emulator's own cursor, converted to 1-based.
int PtyTerminal::CursorCol() const {
  VTermPos p;
  vterm_state_get_cursorpos(state_, &p);
  return p.col + 1;
}

int PtyTerminal::CursorRow() const {
  VTermPos p;
  vterm_state_get_cursorpos(state_, &p);
  return p.row + 1;
}

// The attributes the next printed character would get, read from the emulator state and not from
// any cell. ch is empty so it is not mistaken for screen content.
TermCell PtyTerminal::Pen() const {
  VTermScreenCell c{};
  VTermValue v;
  vterm_state_get_penattr(state_, VTERM_ATTR_BOLD, &v);
  c.attrs.bold = v.boolean != 0;
  vterm_state_get_penattr(state_, VTERM_ATTR_BLINK, &v);
  c.attrs.blink = v.boolean != 0;
  vterm_state_get_penattr(state_, VTERM_ATTR_REVERSE, &v);
  c.attrs.reverse = v.boolean != 0;
  vterm_state_get_penattr(state_, VTERM_ATTR_UNDERLINE, &v);
  // Only the low two bits of the underline value are kept, as that is what the cell's underline
  // field holds.
  c.attrs.underline = static_cast<unsigned>(v.number) & 3;
  vterm_state_get_penattr(state_, VTERM_ATTR_FOREGROUND, &v);
  c.fg = v.color;
  vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &v);
  c.bg = v.color;
  TermCell t = MakeCell(screen_, c);
  // MakeCell made an empty character into a space; the pen has no character, so it is cleared.
  t.ch = "";
  return t;
}

// ---- termios ----------------------------------------------------------------------------------

termios PtyTerminal::Termios() const {
  // Once Reap has closed the slave, the copy taken at exit is returned.
  if (slave_ < 0) return termiosAtExit_;
  termios t{};
  ::tcgetattr(slave_, &t);
  return t;
}

// Lists what changed from a to b: a set flag by name, a cleared flag as -name, other bits in hex,
// control characters with the old value, and speed. Turning off canonical mode and echo gives
// "-icanon -echo".
std::string PtyTerminal::TermiosDiff(const termios& a, const termios& b) {
  struct Flag { tcflag_t termios::*field; tcflag_t bit; const char* name; };
  static const Flag kFlags[] = {
      {&termios::c_iflag, IGNBRK, "ignbrk"}, {&termios::c_iflag, BRKINT, "brkint"},
      {&termios::c_iflag, IGNPAR, "ignpar"}, {&termios::c_iflag, PARMRK, "parmrk"},
      {&termios::c_iflag, INPCK, "inpck"},   {&termios::c_iflag, ISTRIP, "istrip"},
      {&termios::c_iflag, INLCR, "inlcr"},   {&termios::c_iflag, IGNCR, "igncr"},
      {&termios::c_iflag, ICRNL, "icrnl"},   {&termios::c_iflag, IXON, "ixon"},
      {&termios::c_iflag, IXANY, "ixany"},   {&termios::c_iflag, IXOFF, "ixoff"},
      {&termios::c_iflag, IMAXBEL, "imaxbel"}, {&termios::c_iflag, IUTF8, "iutf8"},
      {&termios::c_oflag, OPOST, "opost"},   {&termios::c_oflag, ONLCR, "onlcr"},
      {&termios::c_oflag, OCRNL, "ocrnl"},   {&termios::c_oflag, ONOCR, "onocr"},
      {&termios::c_oflag, ONLRET, "onlret"}, {&termios::c_cflag, PARENB, "parenb"},
      {&termios::c_cflag, CSTOPB, "cstopb"}, {&termios::c_cflag, CREAD, "cread"},
      {&termios::c_cflag, HUPCL, "hupcl"},   {&termios::c_cflag, CLOCAL, "clocal"},
      {&termios::c_lflag, ISIG, "isig"},     {&termios::c_lflag, ICANON, "icanon"},
      {&termios::c_lflag, IEXTEN, "iexten"}, {&termios::c_lflag, ECHO, "echo"},
      {&termios::c_lflag, ECHOE, "echoe"},   {&termios::c_lflag, ECHOK, "echok"},
      {&termios::c_lflag, ECHONL, "echonl"}, {&termios::c_lflag, NOFLSH, "noflsh"},
      {&termios::c_lflag, TOSTOP, "tostop"}, {&termios::c_lflag, ECHOCTL, "echoctl"},
      {&termios::c_lflag, ECHOKE, "echoke"},
  };
  static const std::pair<int, const char*> kChars[] = {
      {VINTR, "intr"},   {VQUIT, "quit"},   {VERASE, "erase"}, {VKILL, "kill"},   {VEOF, "eof"},
      {VEOL, "eol"},     {VEOL2, "eol2"},   {VSTART, "start"}, {VSTOP, "stop"},   {VSUSP, "susp"},
      {VREPRINT, "rprnt"}, {VWERASE, "werase"}, {VLNEXT, "lnext"}, {VDISCARD, "discard"},
      {VMIN, "min"},     {VTIME, "time"},
  };
  std::ostringstream os;
  // Collects, per flag word, the bits named in kFlags, so the remaining bits can be compared
  // separately.
  tcflag_t covered[4] = {};
  for (const Flag& f : kFlags) {
    const tcflag_t ta = a.*f.field & f.bit, tb = b.*f.field & f.bit;
    // Prints the name when the bit is set in b, and -name when it is cleared in b.
    if (ta != tb) os << (tb ? "" : "-") << f.name << " ";
    if (f.field == &termios::c_iflag) covered[0] |= f.bit;
    if (f.field == &termios::c_oflag) covered[1] |= f.bit;
    if (f.field == &termios::c_cflag) covered[2] |= f.bit;
    if (f.field == &termios::c_lflag) covered[3] |= f.bit;
  }
  const tcflag_t termios::*fields[4] = {&termios::c_iflag, &termios::c_oflag, &termios::c_cflag, &termios::c_lflag};
  const char* names[4] = {"iflag", "oflag", "cflag", "lflag"};
  for (int i = 0; i < 4; ++i) {
    // Bits with no name in the table are still compared, so no change goes unreported.
    const tcflag_t ra = a.*fields[i] & ~covered[i], rb = b.*fields[i] & ~covered[i];
    if (ra != rb) os << names[i] << " other bits 0x" << std::hex << rb << " (was 0x" << ra << ")" << std::dec << " ";
  }
  // Control characters are printed as numbers, for example "intr 3 (was 0)".
  for (const auto& [index, name] : kChars)
    if (a.c_cc[index] != b.c_cc[index])
      os << name << " " << int(b.c_cc[index]) << " (was " << int(a.c_cc[index]) << ") ";
  // Speed changes are only flagged, not printed with values.
  if (cfgetispeed(&a) != cfgetispeed(&b) || cfgetospeed(&a) != cfgetospeed(&b)) os << "speed ";
  return RightTrim(os.str());
}

}  // namespace testing_support
