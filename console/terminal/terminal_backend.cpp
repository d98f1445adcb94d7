#include "console/terminal/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>

#include "console/console.h"
#include "console/forwarding_backend.h"
#include "console/sound_output.h"
#include "console/terminal/input_parser.h"
#include "console/terminal/renderer.h"
#include "console/terminal/start_answers.h"
#include "console/terminal/term_caps.h"
#include "console/terminal/text_encoding.h"
#include "console/terminal/tty.h"
#include "speaker/sound_reach.h"
#include "system/diagnostic_log.h"
#include "system/real_clock.h"
#include "text/messages.h"

namespace console {
namespace terminal {
namespace {

timespec ToTimespec(std::int64_t micros) {
  if (micros < 0) micros = 0;
  timespec ts;
  ts.tv_sec = static_cast<time_t>(micros / 1000000);
  ts.tv_nsec = static_cast<long>((micros % 1000000) * 1000);
  return ts;
}

class TerminalBackend : public Backend {
 public:
  TerminalBackend(const TerminalOptions& o, const TermCaps& caps)
      : options_(o),
        caps_(caps),
        fullScreen_(o.kind == ProgramKind::FullScreen),
        insideScreen_(o.insideScreen),
        renderer_(caps, o.kind),
        sound_(o.soundHeard) {
    parser_.SetCharset(o.charset);
    // How the cursor gets the terminal's own shape back: its description's way, until
    // the terminal itself says what it was.
    if (caps.cursor == CursorStyle::LinuxSoft) cursorReset_ = seq::kLinuxDefault;
    if (caps.cursor == CursorStyle::Decscusr && o.termInfo) cursorReset_ = o.termInfo->resetCursorStyle;
  }

  ~TerminalBackend() override { TerminalBackend::Shutdown(false); }

  bool Start() {
    const bool mouse = caps_.mouse;
    const bool ask = options_.askTerminal && caps_.cursor == CursorStyle::Decscusr;
    if (ask) caps_.mouse = false;  // not before it is known whether GNU screen answers
    if (!tty_.Open(options_.inFd, options_.outFd, EnterBytes(), LeaveBytes(), options_.handleSignals)) return false;
    std::optional<int> terminalType;
    if (ask) {
      StartAnswers answers;
      Query(
          StartQuestion(fullScreen_, caps_.family == Family::XtermLike && !options_.insideMultiplexer),
          [&answers](std::string_view piece) {
            answers.Read(piece);
            return answers.Complete();
          },
          kStartAnswerMicros);
      terminalType = answers.TerminalType();
      if (answers.TerminalType()) insideScreen_ = answers.IsGnuScreen();
      caps_.mouse = mouse && !insideScreen_;
      if (answers.CursorStyle()) {
        cursorReset_.clear();
        seq::AppendCursorStyle(cursorReset_, *answers.CursorStyle());
      }
      if (HasMouse()) tty_.Write(seq::kMouseOn);
    }
    // Shapes only where the terminal's own can be given back at the end.
    if (caps_.cursor == CursorStyle::Decscusr && cursorReset_.empty()) renderer_.SetCursorStyle(CursorStyle::None);
    tty_.SetEnterLeave(EnterBytes(), LeaveBytes());
    const TerminalSize s = Size();
    renderer_.SetSize(s.cols, s.rows);
    renderer_.Invalidate();
    if (sys::LogOpen()) LogFacts(ask, terminalType);
    return true;
  }

  // How the terminal was recognised and what it is given, for the diagnostic log.
  void LogFacts(bool asked, std::optional<int> terminalType) const {
    std::string family = FamilyName(caps_.family);
    family += " (from TERM=" + options_.term;
    family += options_.termInfo ? ", its terminfo entry found" : ", no terminfo entry: the family's defaults";
    if (options_.insideMultiplexer) family += ", TMUX or STY set";
    family += ')';
    sys::Log("terminal", family);
    if (!asked) {
      sys::Log("terminal answer", "not asked (this family is not)");
    } else if (!terminalType) {
      sys::Log("terminal answer", "no secondary device attributes came");
    } else {
      sys::Log("terminal answer", "secondary device attributes type " + std::to_string(*terminalType) +
                                 (insideScreen_ ? " (GNU screen)" : ""));
    }
    std::string colour = ColourModeName(caps_.colour);
    if (options_.noColor) colour += " (NO_COLOR set)";
    else if (!options_.colorTerm.empty()) colour += " (COLORTERM=" + options_.colorTerm + ")";
    sys::Log("colours", colour);
    sys::Log("mouse reports", std::string(sys::YesNo(HasMouse())) + (insideScreen_ && fullScreen_ ? " (not inside GNU screen)" : ""));
    sys::Log("alternate screen", sys::YesNo(caps_.altScreen && fullScreen_));
    sys::Log("characters", caps_.encoding ? "the locale's set, frames in the terminal's line-drawing set" : "UTF-8");
  }

  // ---- what the terminal can do ----
  bool IsColor() const override { return caps_.colour != ColourMode::Mono; }
  bool HasMouse() const override { return fullScreen_ && caps_.mouse; }
  bool IsTerminal() const override { return true; }
  std::string TermName() const override { return options_.term; }

  TerminalSize Size() const override {
    TerminalSize s;
    winsize ws{};
    if (::ioctl(options_.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      s.cols = ws.ws_col;
      s.rows = ws.ws_row;
      s.pixelWidth = ws.ws_xpixel;
      s.pixelHeight = ws.ws_ypixel;
    }
    return s;
  }

  // ---- clocks ----
  std::int64_t NowMicros() override { return sys::SteadyMicros(); }
  std::int64_t WallMicros() override { return sys::SystemMicros(); }

  // ---- output ----
  void Present(const Frame& frame) override {
    if (!tty_.IsOpen() || frame.screen == nullptr) return;
    shown_ = *frame.screen;
    frame_ = frame;
    frame_.screen = &shown_;
    presented_ = true;
    if (tty_.TakeWakeups()) Resized();
    Draw();
  }

  void WriteRaw(std::string_view bytes) override {
    if (!tty_.IsOpen()) return;
    std::string region;
    renderer_.AppendWholeScreenRegion(region);
    if (!region.empty()) tty_.Write(region);
    tty_.Write(bytes);
    renderer_.ForgetState();
  }

  // ---- pacing ----
  void SendFence() override {
    if (!tty_.IsOpen()) return;
    tty_.Write(seq::kPrimaryAttributes);
    fences_.push_back(NowMicros());
    fenceAnswered_ = false;
  }

  int FencesOutstanding() override {
    ReadInput();
    const std::int64_t now = NowMicros();
    while (!fences_.empty() && now - fences_.front() >= kFenceGiveUpMicros) fences_.pop_front();
    return static_cast<int>(fences_.size());
  }

  std::size_t OutputQueued() const override { return tty_.IsOpen() ? tty_.OutputQueued() : 0; }

  bool KeyUnderway() override {
    ReadInput();
    return parser_.Pending() && !parser_.InPaste();
  }

  void SuspendText(bool suspended) override {
    suspended_ = suspended;
    if (!suspended) renderer_.Invalidate();
  }

  // ---- input ----
  bool PasteUnderway() const override { return parser_.InPaste(); }

  std::optional<InputEvent> PollEvent() override {
    ReadInput();
    parser_.Expire(NowMicros());
    TakeFenceAnswers();  // or a late reply to an earlier query: nobody waits for that now
    while (auto e = parser_.TakeEvent()) {
      if (renderer_.TooSmall() && !suspended_) {
        // The notice hides the program: keys and clicks would act blindly, so they are
        // dropped, not kept for later. Ctrl-C (and Ctrl-\) still leave, as it says. (A
        // picture shown instead of the text screen uses whatever size there is.)
        if (const int code = EndingKeyExitCode(*e)) return EndEvent(code);
        continue;
      }
      if (e->kind == InputEvent::Kind::Mouse) {
        // Terminal cells to the model's, which may sit centred on a larger terminal.
        e->col = std::clamp(e->col - renderer_.OffsetCol(), 1, kColumns);
        e->row = std::clamp(e->row - renderer_.OffsetRow(), 1, kRows);
      }
      return e;
    }
    if (dead_) return EndEvent(128 + SIGHUP);
    return std::nullopt;
  }

  void WaitUntil(std::int64_t deadline, bool wakeOnInput) override {
    for (;;) {
      sound_.Awake();
      if (wakeOnInput && (parser_.HasEvents() || dead_)) return;
      if (wakeOnInput && fenceAnswered_) {
        fenceAnswered_ = false;  // one wake for each answer
        return;
      }
      std::int64_t now = NowMicros();
      if (now >= deadline) return;
      std::int64_t wakeAt = deadline;
      if (auto d = parser_.Deadline()) wakeAt = std::min(wakeAt, std::max(*d, now));
      // Input is read while a delay runs too, so the timing of Esc stays true; it
      // only ends the wait when the caller asked for that.
      pollfd fds[2] = {{dead_ ? -1 : tty_.InFd(), POLLIN, 0}, {tty_.WakeFd(), POLLIN, 0}};
      const timespec ts = ToTimespec(wakeAt - now);
      const int r = ::ppoll(fds, 2, &ts, nullptr);
      if (r < 0 && errno != EINTR) return;
      if (r > 0 && (fds[1].revents & POLLIN) && tty_.TakeWakeups()) {
        Resized();
        Draw();
      }
      if (r > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
        HungUp();
        continue;
      }
      if (r > 0 && (fds[0].revents & POLLIN)) ReadInput();
      if (parser_.Pending()) {
        ReadInput();
        parser_.Expire(NowMicros());
      }
    }
  }

  std::string Query(std::string_view request, const std::function<bool(std::string_view)>& take,
                    std::int64_t timeoutMicros) override {
    if (!tty_.IsOpen()) return {};
    ReadInput();
    parser_.TakeReplies();  // whatever came before belongs to no one
    tty_.Write(request);
    renderer_.ForgetState();
    parser_.SetAwaitingReply(true);
    querying_ = true;
    std::string kept;
    const std::int64_t end = NowMicros() + timeoutMicros;
    for (;;) {
      ReadInput();
      parser_.Expire(NowMicros());
      const std::string piece = parser_.TakeReplies();
      if (kept.size() < kMaxQueryKept) kept.append(piece, 0, kMaxQueryKept - kept.size());
      if (!piece.empty() && take && take(piece)) break;
      const std::int64_t now = NowMicros();
      if (now >= end || dead_) break;
      std::int64_t wakeAt = end;
      if (auto d = parser_.Deadline()) wakeAt = std::min(wakeAt, std::max(*d, now));
      pollfd fd{tty_.InFd(), POLLIN, 0};
      const timespec ts = ToTimespec(wakeAt - now);
      if (::ppoll(&fd, 1, &ts, nullptr) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL))) HungUp();
    }
    parser_.SetAwaitingReply(false);
    querying_ = false;
    return kept;
  }

  std::uint64_t ScreenResets() const override { return resets_; }

  // ---- sound and tick ----
  void Tone(int hz) override { sound_.Tone(hz); }
  void SetTicking(bool on) override { sound_.SetTicking(on); }
  bool TonesHeard() const override { return sound_.Heard(); }
  void RingBell() override {
    if (tty_.IsOpen()) tty_.Write("\a");
  }

  // ---- leaving ----
  void Shutdown(bool keepScreen) override {
    if (!tty_.IsOpen()) return;
    // Closing the audio device mutes stderr for a moment: do it before any message.
    sound_.Close();
    std::string out(seq::kSgrReset);
    out += CommonLeaveBytes();
    if (fullScreen_ && caps_.altScreen) {
      out += AltScreenOffBytes();
      if (keepScreen && presented_) {
        out += '\r';
        renderer_.AppendLines(shown_, out);
      }
    } else if (fullScreen_ && !keepScreen) {
      out += seq::kHome;
      out += seq::kEraseScreen;
    } else if (renderer_.TooSmall()) {
      // The notice is showing: put the last screen below it as lines.
      out += seq::kHome;
      out += seq::kEraseScreen;
      if (presented_) renderer_.AppendLines(shown_, out);
    } else {
      // The last screen stays; the cursor goes to the start of the row below it.
      const int below = presented_ ? renderer_.LastVisibleRow(shown_) + 1 : 1;
      if (below <= renderer_.Rows()) {
        Renderer::AppendMove(1, below, out);
      } else {
        Renderer::AppendMove(1, renderer_.Rows(), out);
        out += "\r\n";
      }
    }
    tty_.Close(out);
  }

 private:
  std::string EnterBytes() const {
    std::string s;
    if (caps_.encoding) s += caps_.encoding->enacs;
    if (fullScreen_) {
      if (caps_.altScreen) s += seq::kAltScreenOn;
      if (HasMouse()) s += seq::kMouseOn;
    } else {
      // Scroll what the terminal shows into its history, so nothing of it stays under ours.
      s += seq::kBottomLeft;
      const int rows = std::clamp(Size().rows, 1, 500);
      s.append(static_cast<std::size_t>(rows), '\n');
      s += seq::kHome;
    }
    s += seq::kPasteOn;
    s += seq::kWrapOff;
    return s;
  }

  // The whole screen to scroll, mouse off, the terminal's own cursor, auto-wrap back on.
  std::string CommonLeaveBytes() const {
    // On the alternate screen the cursor is not saved here: leaving that screen restores
    // the user's cursor from the same place on some terminals.
    std::string s(fullScreen_ && caps_.altScreen ? seq::kRegionReset : seq::kRegionResetInPlace);
    if (caps_.encoding) s += caps_.encoding->rmacs;
    if (HasMouse()) s += seq::kMouseOff;
    s += seq::kPasteOff;
    // The terminal's own shape back, where ours was shown (never a shape it did not have).
    if (renderer_.ShapeChanged()) s += cursorReset_;
    s += seq::kCursorShow;
    s += seq::kWrapOn;
    return s;
  }

  // Out of the alternate screen. Inside GNU screen it is cleared first: where screen only
  // pretends to have one (its default), leaving it changes nothing, and the user's window
  // is given back cleared in its own colours rather than showing ours.
  std::string AltScreenOffBytes() const {
    std::string s;
    if (insideScreen_) {
      s += seq::kHome;
      s += seq::kEraseScreen;
    }
    s += seq::kAltScreenOff;
    return s;
  }

  // What a signal leaves behind.
  std::string LeaveBytes() const {
    std::string s(seq::kSgrReset);
    s += CommonLeaveBytes();
    if (fullScreen_ && caps_.altScreen) {
      s += AltScreenOffBytes();
    } else {
      s += "\r\n";
    }
    return s;
  }

  void Draw() {
    if (!presented_ || suspended_ || !tty_.IsOpen()) return;
    std::string out;
    renderer_.Render(frame_, out);
    tty_.Write(out);
    if (renderer_.ShapeChanged() && !shapeNoted_) {
      // From now on every way out gives the terminal its own cursor shape back.
      shapeNoted_ = true;
      tty_.SetEnterLeave(EnterBytes(), LeaveBytes());
    }
  }

  void Resized() {
    const TerminalSize s = Size();
    renderer_.SetSize(s.cols, s.rows);
    renderer_.Invalidate();  // also after a continue: the screen may show anything now
    ++resets_;               // and so must a picture of the graphics layer
  }

  static InputEvent EndEvent(int code) {
    InputEvent e;
    e.kind = InputEvent::Kind::End;
    e.exitCode = code;
    return e;
  }

  void ReadInput() {
    if (dead_ || !tty_.IsOpen()) return;
    char buf[4096];
    // Events not yet taken at most: a flood of text waits in the terminal (which holds
    // back its sender) instead of growing the queue here. A paste is read on to its end
    // (the parser drops what no reader could take), so that what follows it is seen.
    while (parser_.EventCount() < kMaxQueuedKeys || parser_.InPaste()) {
      const long n = tty_.ReadAvailable(buf, sizeof buf);
      if (n < 0) {
        HungUp();
        return;
      }
      if (n == 0) return;
      parser_.Feed(std::string_view(buf, static_cast<std::size_t>(n)), NowMicros());
      if (!querying_) TakeFenceAnswers();
    }
  }

  // The answers to fences among the replies (the primary device attributes; nothing
  // else is awaited outside a query, and the rest is dropped).
  void TakeFenceAnswers() {
    if (!parser_.HasReplies()) return;
    const std::string replies = parser_.TakeReplies();
    for (std::size_t at = replies.find(seq::kPrimaryAttributesReply); at != std::string::npos;
         at = replies.find(seq::kPrimaryAttributesReply, at + 1)) {
      std::size_t end = at + seq::kPrimaryAttributesReply.size();
      while (end < replies.size() && ((replies[end] >= '0' && replies[end] <= '9') || replies[end] == ';')) ++end;
      if (end < replies.size() && replies[end] == 'c' && !fences_.empty()) {
        fences_.pop_front();
        fenceAnswered_ = true;
      }
    }
  }

  // The terminal went away: nothing will come from it any more. The hang-up signal ends
  // the program; where it is ignored (nohup), the next input read ends it instead of
  // leaving it waiting for keys that cannot come.
  void HungUp() {
    dead_ = true;
    if (options_.handleSignals) ::raise(SIGHUP);
  }

  // How long the question at the start may take to be answered.
  static constexpr std::int64_t kStartAnswerMicros = 200'000;

  TerminalOptions options_;
  TermCaps caps_;
  bool fullScreen_;
  bool insideScreen_;
  std::string cursorReset_;  // gives the terminal its own cursor shape back; empty: unknown
  bool shapeNoted_ = false;  // the ways out know a shape was changed
  std::deque<std::int64_t> fences_;  // when each unanswered fence was sent
  bool fenceAnswered_ = false;       // since the last fence was sent
  bool querying_ = false;
  Tty tty_;
  Renderer renderer_;
  InputParser parser_;
  Screen shown_;
  Frame frame_;
  bool presented_ = false;
  bool suspended_ = false;
  bool dead_ = false;
  std::uint64_t resets_ = 0;
  SoundOutput sound_;
};

}  // namespace

std::unique_ptr<Backend> MakeTerminalBackendOn(const TerminalOptions& options) {
  TermCaps caps = DetectTerminal(options.term, options.colorTerm, options.noColor);
  if (options.insideScreen && !options.askTerminal) caps.mouse = false;
  if (options.charset && !options.charset->IsUtf8())
    caps.encoding = MakeTextEncoding(*options.charset, caps.family, options.termInfo);
  auto b = std::make_unique<TerminalBackend>(options, caps);
  if (!b->Start()) return nullptr;
  return b;
}

}  // namespace terminal

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Keeps a descriptor we opened ourselves for as long as the backend lives.
class OwningBackend : public ForwardingBackend {
 public:
  OwningBackend(std::unique_ptr<Backend> inner, int fd) : ForwardingBackend(std::move(inner)), fd_(fd) {}
  ~OwningBackend() override {
    ReleaseInner();
    ::close(fd_);
  }

 private:
  int fd_;
};

std::optional<terminal::TermInfo> DescriptionOf(const std::string& term) {
  return terminal::LoadTermInfo(term, terminal::TermInfoFolders(std::getenv("TERMINFO"), std::getenv("HOME"),
                                                                std::getenv("TERMINFO_DIRS")));
}

void LogSoundFacts(const speaker::audio::SoundFacts& f, bool heard) {
  std::string facts = heard ? "a tone can be heard (the audio device opens with the first tone): "
                            : "no tone can reach the user (the terminal's bell instead): ";
  facts += "sound server socket " + std::string(sys::YesNo(f.serverSocket)) + ", ALSA playback " +
                      sys::YesNo(f.alsaPlayback) + ", OSS device " + sys::YesNo(f.ossDevice);
  const std::pair<const char*, const std::string*> named[] = {
      {"SDL_AUDIODRIVER", &f.sdlAudioDriver}, {"AUDIODEV", &f.audioDevice},   {"PULSE_SERVER", &f.pulseServer},
      {"PIPEWIRE_REMOTE", &f.pipewireRemote}};
  for (const auto& [name, value] : named)
    if (!value->empty()) facts += std::string(", ") + name + "=" + *value;
  // Only that the session is remote: the addresses are nobody's business in a report.
  if (!f.sshConnection.empty() || !f.sshClient.empty() || !f.sshTty.empty()) facts += ", a remote (SSH) session";
  sys::Log("sound", facts);
}

// TERM unset, "dumb", or described without a way to place the cursor.
bool CannotPlaceCursor(const std::string& term, const std::optional<terminal::TermInfo>& info) {
  return term.empty() || term == "dumb" || (info && !info->cursorAddress);
}

bool HasTerminal() {
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) return true;
  const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

std::string TerminalTooPlain(std::string_view program) {
  const std::string term = Env("TERM");
  if (!CannotPlaceCursor(term, term.empty() ? std::nullopt : DescriptionOf(term)) || !HasTerminal()) return {};
  const std::string which = term.empty() ? U_("TERM is not set") : text::Fill(U_("TERM={1} cannot place the cursor"), {term});
  return text::Fill(U_("{1}: {2}; it needs a terminal that can (xterm and its kind, the Linux console, tmux, screen)"),
                    {program, which}) +
         "\n";
}

std::unique_ptr<Backend> MakeTerminalBackend(ProgramKind kind) {
  terminal::TerminalOptions o;
  o.kind = kind;
  o.term = Env("TERM");
  o.colorTerm = Env("COLORTERM");
  o.noColor = !Env("NO_COLOR").empty();
  o.insideScreen = (!Env("STY").empty() || o.term.rfind("screen", 0) == 0) && Env("TMUX").empty();
  o.askTerminal = true;
  o.insideMultiplexer = !Env("TMUX").empty() || !Env("STY").empty();
  o.charset = &Charset::Locale();
  if (!o.term.empty()) o.termInfo = DescriptionOf(o.term);
  const speaker::audio::SoundFacts sound = speaker::audio::ProbeSoundFacts();
  o.soundHeard = speaker::audio::SoundCanBeHeard(sound);
  if (sys::LogOpen()) LogSoundFacts(sound, o.soundHeard);
  // A teletype program on a terminal that cannot place its cursor is better off as plain lines.
  if (kind == ProgramKind::Teletype && CannotPlaceCursor(o.term, o.termInfo)) return nullptr;
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    o.inFd = STDIN_FILENO;
    o.outFd = STDOUT_FILENO;
    return terminal::MakeTerminalBackendOn(o);
  }
  // Redirected: the program still belongs on the terminal it was started from.
  const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  o.inFd = o.outFd = fd;
  auto b = terminal::MakeTerminalBackendOn(o);
  if (!b) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<OwningBackend>(std::move(b), fd);
}

}  // namespace console
