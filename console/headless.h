// The backend of tests: scripted keys and mouse events at virtual times, a virtual
// clock that also drives the timer tick, a recorded speaker, and the screen as
// the program left it at its last presentation.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/backend.h"

namespace console {

// Thrown when the program waits for input and the script has nothing more to give.
struct HeadlessInputExhausted : std::runtime_error {
  HeadlessInputExhausted() : std::runtime_error("headless: the program waits for input the script does not give") {}
};

class HeadlessBackend : public Backend {
 public:
  struct ToneEvent {
    std::int64_t micros;   // virtual time the tone started
    std::int64_t tick;     // ticks fired before it
    int hz;                // 0 = silence
  };

  struct Options {
    bool color = true;
    bool mouse = false;
    // Virtual wall-clock time at the start (Unix microseconds, read as local time).
    std::int64_t wallStartMicros = 697680000LL * 1000000;  // Mon Feb 10 1992, in UTC
    // The program is stopped (HeadlessInputExhausted) after this much virtual time.
    std::int64_t limitMicros = 4LL * 3600 * 1000000;
    // A tone can reach the user; false: a machine without sound.
    bool sound = true;
  };

  HeadlessBackend();
  explicit HeadlessBackend(Options o);

  // ---- script ----
  // A key available at virtual time atMicros (0: at once).
  void AddKey(KeyWord k, std::int64_t atMicros = 0);
  void AddKeys(std::initializer_list<KeyWord> keys);
  // Keys that arrive in one read of the terminal, as a multiplexer sends an Esc it held
  // back together with the key after it.
  void AddKeysInOneRead(std::initializer_list<KeyWord> keys);
  // Each character of UTF-8 text as the key a terminal gives for it: a character code
  // page 437 has as its byte, any other as its glyph key. A byte that is no part of a
  // UTF-8 character is the code page 437 character of that byte, so code page 437 text
  // ("\x82tude") types as it did.
  void AddText(std::string_view text, std::int64_t atMicros = 0);
  // The same, as the keys of a bracketed paste (line ends given as CR).
  void AddPaste(std::string_view text, std::int64_t atMicros = 0);
  void AddMouse(std::uint8_t buttons, int col, int row, std::int64_t atMicros = 0);
  std::size_t PendingEvents() const { return events_.size(); }
  // Called when the program waits for input and the script is empty; may add events.
  // Without it, HeadlessInputExhausted is thrown.
  std::function<void(HeadlessBackend&)> onStarved;

  // ---- inspection ----
  // The screen as last presented. Once the program has waited for input the script
  // does not give, it stays the screen of that moment (windows unwinding afterwards
  // are not shown) until more input is scripted.
  const Screen& Shown() const { return shown_; }
  const Frame& LastFrame() const { return frame_; }
  const std::vector<ToneEvent>& Tones() const { return tones_; }
  int Bells() const { return bells_; }  // the terminal's own bell
  // The virtual times at which a wait ended because its time had come rather than input:
  // the program's wake-ups by the clock.
  const std::vector<std::int64_t>& TimerWakeups() const { return timerWakeups_; }
  void ClearTones() { tones_.clear(); }
  std::int64_t Ticks() const { return ticks_; }
  int Presents() const { return presents_; }
  void AdvanceMicros(std::int64_t d);   // moves virtual time (ticks fire)
  bool Ticking() const { return ticking_; }

  // ---- Backend ----
  bool IsColor() const override { return opt_.color; }
  bool HasMouse() const override { return opt_.mouse; }
  std::int64_t NowMicros() override { return now_; }
  std::int64_t WallMicros() override { return opt_.wallStartMicros + now_; }
  void Present(const Frame& frame) override;
  std::optional<InputEvent> PollEvent() override;
  void WaitUntil(std::int64_t deadlineMicros, bool wakeOnInput) override;
  void Tone(int hz) override;
  void SetTicking(bool on) override { ticking_ = on; }
  bool TonesHeard() const override { return opt_.sound; }
  void RingBell() override { ++bells_; }
  bool KeepsPicturesInMemory() const override { return true; }

 private:
  struct Scripted {
    std::int64_t at;
    InputEvent ev;
  };
  void RunTicksUntil(std::int64_t t);
  static std::int64_t TickTime(std::int64_t n);

  Options opt_;
  std::int64_t now_ = 0;
  std::uint32_t reads_ = 0;  // each scripted key a read of its own, a paste one for all
  std::int64_t ticks_ = 0;
  bool ticking_ = false;
  int presents_ = 0;
  bool starved_ = false;
  int currentHz_ = 0;
  int bells_ = 0;
  std::vector<std::int64_t> timerWakeups_;
  std::deque<Scripted> events_;
  std::vector<ToneEvent> tones_;
  Screen shown_;
  Frame frame_;
};

}  // namespace console
