#include "console/stream_backend.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "console/charset.h"
#include "console/console.h"
#include "console/cp437.h"
#include "console/utf8.h"
#include "console/run_error.h"
#include "system/real_clock.h"
#include "text/characters.h"
#include "text/messages.h"

namespace console {

// ---- one line in bounded memory ----

std::size_t BoundedLine::Take(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && !complete_) {
    const unsigned char b = static_cast<unsigned char>(bytes[i++]);
    sawByte_ = true;
    if (b == '\n') {
      heldCr_ = false;  // the CR before the LF belongs to the line end
      complete_ = true;
      break;
    }
    if (chars_ >= max_) {
      // Nothing more is kept: only the line end matters now.
      const void* lf = std::memchr(bytes.data() + i, '\n', bytes.size() - i);
      i = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) : bytes.size();
      continue;
    }
    if (heldCr_) {
      heldCr_ = false;
      Feed('\r');
    }
    if (b == '\r') {
      heldCr_ = true;
    } else {
      Feed(b);
    }
  }
  return i;
}

std::string BoundedLine::Finish() {
  heldCr_ = false;  // a CR at the very end of the input ends the line too
  Decode(true);
  return std::move(kept_);
}

void BoundedLine::Feed(unsigned char b) {
  pending_ += static_cast<char>(b);
  Decode(false);
}

void BoundedLine::Keep(char32_t c, std::size_t length) {
  // C1 controls are no text: never kept.
  if (chars_ < max_ && !(c >= 0x80 && c < 0xA0)) {
    AppendUtf8(kept_, c);
    ++chars_;
  }
  pending_.erase(0, length);
}

// A byte that cannot start a sequence, and the first byte of a broken or cut sequence,
// are dropped and decoding goes on after it.
void BoundedLine::Decode(bool atEnd) {
  while (!pending_.empty()) {
    const Utf8Step step = charset_ ? charset_->Decode(pending_) : DecodeUtf8(pending_);
    if (step.kind == Utf8Step::Kind::Cut && !atEnd) return;  // the rest of the sequence is still to come
    if (step.kind != Utf8Step::Kind::Char) {
      pending_.erase(0, 1);
      continue;
    }
    Keep(step.c, step.length);
  }
}

namespace {

// Enough code points for the 126 cells of a typed line of letters that carry a few marks.
constexpr std::size_t kMaxLineCharacters = 4 * static_cast<std::size_t>(kMaxLineInput);

// ---- Ctrl-C while a line is typed at a terminal ----

volatile std::sig_atomic_t g_interrupted = 0;
void OnInterrupt(int) { g_interrupted = 1; }

class StreamBackend : public Backend {
 public:
  StreamBackend() : typed_(::isatty(STDIN_FILENO) == 1) {
    if (!typed_) return;
    // SIGINT is held back except while the program waits for a line, so that it
    // always arrives as an interrupted wait and never in the middle of output.
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, &previousAction_);
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    ::pthread_sigmask(SIG_BLOCK, &block, &previousMask_);
  }
  ~StreamBackend() override { RestoreSignals(); }

  bool IsColor() const override { return false; }
  bool HasMouse() const override { return false; }
  std::int64_t NowMicros() override { return sys::SteadyMicros(); }
  std::int64_t WallMicros() override { return sys::SystemMicros(); }
  void Present(const Frame&) override { Flushed(); }
  std::optional<InputEvent> PollEvent() override { return std::nullopt; }
  void WaitUntil(std::int64_t deadline, bool) override {
    std::int64_t d = deadline - NowMicros();
    if (d > 0) std::this_thread::sleep_for(std::chrono::microseconds(d));
  }
  void Tone(int) override {}
  void SetTicking(bool) override {}

  bool LineMode() const override { return true; }
  std::optional<std::string> ReadLine() override {
    Flushed();
    BoundedLine line(kMaxLineCharacters, &charset_);
    for (;;) {
      if (pos_ < buffered_) {
        pos_ += line.Take(std::string_view(buffer_ + pos_, buffered_ - pos_));
        if (line.Complete()) break;
        continue;
      }
      const ssize_t n = Fill();
      if (n > 0) continue;
      // The end of the input. At a terminal that is Ctrl-D typed on an empty line.
      if (typed_ && line.Empty() && CtrlCEndsProgram()) Interrupt();
      if (line.Empty()) return std::nullopt;
      break;
    }
    // The terminal has echoed the typed line, and its Enter if it ended with one.
    if (typed_ && EchoOn()) swallow_ = line.Complete() ? Swallow::ThroughLineEnd : Swallow::UpToLineEnd;
    return line.Finish();
  }

  void TeletypeOut(std::string_view text) override {
    if (swallow_ != Swallow::None) {
      const std::size_t lf = text.find('\n');
      if (lf == std::string_view::npos) return;
      text.remove_prefix(swallow_ == Swallow::ThroughLineEnd ? lf + 1 : lf);
      if (swallow_ == Swallow::ThroughLineEnd) lastChar_ = '\n';
      swallow_ = Swallow::None;
    }
    // The text is UTF-8; on paper a control other than the line end means nothing (the
    // others show as the code page 437 pictures the screen has for them), and a byte that
    // is no UTF-8 is the code page 437 character the screen shows for it.
    std::string shown;
    text::CharacterReader reader(text);
    for (text::Character c; reader.Next(c);) {
      if (c.raw) {
        AppendUtf8(shown, Cp437ToUnicode(static_cast<std::uint8_t>(c.first)));
      } else if (c.first == '\n') {
        shown += '\n';
      } else if (c.first == '\r' || c.first == 7 || c.first == 8) {
        // the line end is the LF; bell and backspace mean nothing on paper
      } else if (c.first < 0x20 || c.first == 0x7F) {
        AppendUtf8(shown, Cp437ToUnicode(static_cast<std::uint8_t>(c.first)));
      } else {
        shown += c.bytes;
      }
    }
    std::string out = charset_.IsUtf8() ? std::move(shown) : charset_.FromUtf8(shown);
    if (!out.empty()) lastChar_ = out.back();
    if (!failed_) std::fwrite(out.data(), 1, out.size(), stdout);
  }

  void ScreenCleared() override {
    // A new screen starts on a fresh line after a blank one.
    if (lastChar_ != '\n' && lastChar_ != 0) std::fputc('\n', stdout);
    if (lastChar_ != 0) std::fputc('\n', stdout);
    lastChar_ = '\n';
  }

  void Shutdown(bool) override {
    RestoreSignals();
    if (failed_) return;
    if (lastChar_ != '\n' && lastChar_ != 0) std::fputc('\n', stdout);
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) OutputFailed(site::kOutputFinalWrite);
  }

 private:
  enum class Swallow { None, ThroughLineEnd, UpToLineEnd };

  // Standard output gone (a reader that closed the pipe) or full: with SIGPIPE ignored the
  // write fails, and the program ends with the run-time error for it, once.
  void Flushed() {
    errno = 0;
    if (failed_ || std::fflush(stdout) == 0) return;
    OutputFailed(site::kOutputWrite);
  }

  // The report names standard output and the system's reason, not whatever file
  // operation failed last (and was dealt with) before.
  [[noreturn]] void OutputFailed(std::uint32_t where) {
    const int err = errno != 0 ? errno : EIO;
    failed_ = true;
    RunError(DosErrorFromErrno(err), where, _("standard output"), err);
  }

  // Reads more input into the buffer: the byte count, 0 at the end of the input.
  ssize_t Fill() {
    pos_ = buffered_ = 0;
    for (;;) {
      if (typed_) WaitForInput();
      const ssize_t n = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return 0;  // unreadable input ends like an empty one
      buffered_ = static_cast<std::size_t>(n);
      return n;
    }
  }

  // Waits for typed input with SIGINT let through; a Ctrl-C ends the program.
  void WaitForInput() {
    for (;;) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      sigset_t during = previousMask_;
      sigdelset(&during, SIGINT);
      const int r = ::ppoll(&p, 1, nullptr, &during);
      if (g_interrupted) {
        g_interrupted = 0;
        // The terminal showed the Ctrl-C as "^C": what follows starts on a line of its own.
        if (EchoOn(ECHOCTL)) lastChar_ = 'C';
        if (CtrlCEndsProgram()) Interrupt();
        // Nobody asked for Ctrl-C to be handled: it ends the program as it always did.
        RestoreSignals();
        ::raise(SIGINT);
      }
      if (r > 0 || (r < 0 && errno != EINTR)) return;
    }
  }

  // The terminal echoes what is typed (and with ECHOCTL shows control keys).
  static bool EchoOn(tcflag_t also = 0) {
    termios t{};
    const tcflag_t wanted = ECHO | also;
    return ::tcgetattr(STDIN_FILENO, &t) == 0 && (t.c_lflag & wanted) == wanted;
  }

  void RestoreSignals() {
    if (!typed_ || restored_) return;
    restored_ = true;
    ::sigaction(SIGINT, &previousAction_, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  }

  const Charset& charset_ = Charset::Locale();  // of the output
  const bool typed_;  // standard input is a terminal
  bool restored_ = false;
  struct sigaction previousAction_ {};
  sigset_t previousMask_{};
  char buffer_[65536];
  std::size_t pos_ = 0, buffered_ = 0;
  Swallow swallow_ = Swallow::None;
  char lastChar_ = 0;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeStreamBackend() { return std::make_unique<StreamBackend>(); }

}  // namespace console
