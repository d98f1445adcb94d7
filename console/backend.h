// What the console needs from the machine: a place to show the screen model, a source of
// keys and mouse events, a clock, a speaker and a tick. Four implementations: the
// terminal (console/terminal), plain standard input/output (stream_backend.h), no
// terminal at all (no_terminal_backend.h) and the headless one for tests (headless.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "console/types.h"

namespace console {

struct InputEvent {
  // End: the program must end now with exitCode (Ctrl-C while the terminal is too small
  // to show the program, the terminal gone).
  enum class Kind : std::uint8_t { Key, Mouse, End };
  Kind kind = Kind::Key;
  KeyWord key = 0;            // Key: the key word
  bool pasted = false;        // Key: part of a bracketed paste, not typed
  std::uint8_t buttons = 0;   // Mouse: bit 0 left, bit 1 right, bit 2 middle, as now held
  int col = 0, row = 0;       // Mouse: the cell under the pointer, 1-based screen cell
  int exitCode = 0;           // End
  // Key: the number of the terminal read it came in (keys of one read share it), 0 when
  // not known. A key that arrived with the one before it was typed before the screen
  // could answer that one.
  std::uint32_t read = 0;
};

// Everything a backend needs to show one picture of the console.
struct Frame {
  const Screen* screen = nullptr;
  int cursorCol = 1, cursorRow = 1;  // absolute screen cell
  CursorShape cursor = CursorShape::Normal;
  bool pointerShown = false;         // the soft mouse pointer
  int pointerCol = 1, pointerRow = 1;
  Cell pointer{};
};

struct TerminalSize {
  int cols = kColumns, rows = kRows;
  int pixelWidth = 0, pixelHeight = 0;  // 0 when the terminal does not say
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual bool IsColor() const = 0;
  virtual bool HasMouse() const = 0;

  // Monotonic time and wall-clock Unix time, in microseconds (virtual in tests).
  virtual std::int64_t NowMicros() = 0;
  virtual std::int64_t WallMicros() = 0;

  // Shows the frame: only what differs from what is already shown is sent.
  virtual void Present(const Frame& frame) = 0;

  // Takes the next input event if one is ready; never blocks.
  virtual std::optional<InputEvent> PollEvent() = 0;
  // Inside a paste whose end has not come yet (more of it may be on the way).
  virtual bool PasteUnderway() const { return false; }
  // Sleeps until the monotonic time reaches deadlineMicros, or, with wakeOnInput,
  // until input may be ready. Spurious early returns are allowed.
  virtual void WaitUntil(std::int64_t deadlineMicros, bool wakeOnInput) = 0;

  // The speaker: a square wave of hz, or silence for 0. May be called from the tick thread.
  virtual void Tone(int hz) = 0;
  // The tick source runs only while the program has a tick handler installed;
  // it calls console::FireTick() about 18.2 times a second.
  virtual void SetTicking(bool on) = 0;
  // Whether a tone can reach the user at all. Where it cannot, the program keeps the time
  // of its sounds without making them, and a bell rings the terminal's own bell instead.
  virtual bool TonesHeard() const { return true; }
  virtual void RingBell() {}

  // Line-at-a-time input (standard input not a terminal): the next line without its
  // line end, or nothing at the end of the input. Only used when LineMode() is true.
  virtual bool LineMode() const { return false; }
  virtual std::optional<std::string> ReadLine() { return std::nullopt; }
  // A plain-text copy of teletype output and of screen clears (stream mode).
  virtual void TeletypeOut(std::string_view /*cp437*/) {}
  virtual void ScreenCleared() {}

  // Raw terminal access for the graphics layer. Query sends request and hands the
  // terminal's replies (not keys) to take, piece by piece as they are decoded, until take
  // says it has what it needs or timeoutMicros pass; keys that arrive meanwhile stay
  // queued for the program. Returns the replies taken, at most kMaxQueryKept bytes of them
  // (a flood is only seen by take).
  static constexpr std::size_t kMaxQueryKept = 65536;
  virtual bool IsTerminal() const { return false; }
  virtual TerminalSize Size() const { return {}; }
  virtual std::string TermName() const { return {}; }
  virtual void WriteRaw(std::string_view /*bytes*/) {}
  virtual std::string Query(std::string_view /*request*/, const std::function<bool(std::string_view)>& /*take*/,
                            std::int64_t /*timeoutMicros*/) {
    return {};
  }
  // Whether the graphics layer may draw on this backend although it is no terminal,
  // keeping its pictures in memory only (the headless backend of tests, which shows them
  // to the test instead).
  virtual bool KeepsPicturesInMemory() const { return false; }
  // Pacing pictures by the terminal's answers. SendFence sends, after what was written,
  // a question every terminal answers once it has read everything before it (the device
  // attributes); its answer comes as input, never as a key, and wakes a WaitUntil that
  // waits for input. FencesOutstanding says how many are unanswered (those older than
  // kFenceGiveUpMicros count as lost: a terminal that stops answering cannot hold the
  // program up for good). OutputQueued: bytes written that the terminal's side has not
  // taken yet, where the device says (a serial line does; a pseudo-terminal says 0).
  static constexpr std::int64_t kFenceGiveUpMicros = 3'000'000;
  virtual void SendFence() {}
  virtual int FencesOutstanding() { return 0; }
  virtual std::size_t OutputQueued() const { return 0; }
  // A key is on its way: bytes of it came and it is not decided yet (a lone Esc waits a
  // moment to be told from a sequence). Nothing new is sent to the screen meanwhile: the
  // key may end what is shown.
  virtual bool KeyUnderway() { return false; }
  // Counts the times the whole screen must be painted again: after a resize, and after
  // the program was stopped and continued (the terminal may show anything by then).
  virtual std::uint64_t ScreenResets() const { return 0; }
  // While suspended the text screen is not presented; resuming repaints all of it.
  virtual void SuspendText(bool /*suspended*/) {}

  // Gives the terminal back. keepScreen: the final screen stays readable afterwards.
  virtual void Shutdown(bool /*keepScreen*/) {}
};

}  // namespace console
