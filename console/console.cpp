#include "console/console.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "console/cp437.h"
#include "text/normalize.h"
#include "text/messages.h"
#include "text/width.h"

namespace console {
namespace {

// The console of the program's thread, all of it: Init starts it afresh. What the tick's
// thread also reads is apart, below.
struct State {
  std::unique_ptr<Backend> backend;
  Screen screen;
  Rect window;
  std::uint8_t textAttr = 0x07;
  int curCol = 1, curRow = 1;  // absolute
  CursorShape shape = CursorShape::Normal;
  struct QueuedKey {
    KeyWord key;
    bool pasted;
    std::uint32_t read;
  };
  std::deque<QueuedKey> keys;
  bool lastKeyPasted = false;
  std::uint32_t lastKeyRead = 0;
  std::int64_t lastPump = 0;  // when input was last taken in (monotonic clock)
  int pendingScan = -1;  // ReadChar: the scan code still to give
  bool insertFlag = false;
  // Mouse: the driver's counter starts hidden at -1; the pointer shows at 0.
  int mouseCounter = -1;
  Cell pointer{0xDB, 0x70};
  Rect mouseLimits;
  // The pointer starts in the middle of the screen, as a mouse driver puts it.
  MouseState recorded{0, 40, 13}, lastEvent{0, 40, 13};
  // The soft pointer is drawn only once the terminal has told where the mouse is;
  // until then the user's own pointer is the only one on the screen.
  bool mouseSeen = false;
  bool commandReading = false;
  // A press that came after keys still unread waits here until they are read, so the
  // reader (keys first) cannot miss it while a release in the same read clears it.
  std::optional<InputEvent> heldBack;
  bool ctrlCEnds = false;
  std::function<std::string()> interruptNote;
  PresentHook presentHook = nullptr;
};

State& S() {
  static State s;
  return s;
}

std::atomic<TickHandler> g_tick{nullptr};
// Set by the program's thread as it reads keys; read also by the tick thread's sounds.
std::atomic<bool> g_pasteUnderway{false};
// Held while a tick handler runs, so that a handler removed from another thread has
// finished when the removal returns.
std::mutex g_tickMutex;
// This thread is running a tick handler (and so holds g_tickMutex).
thread_local bool t_inTick = false;

// Takes in what the backend has, in the order it came. A change of the mouse buttons
// ends the round, and a press behind unread keys waits for them: the readers must see
// every button state the mouse went through, also when a press and its release came in
// one read (a touchpad tap, a remote link), or the click is lost. With the queue full,
// typed keys wait in the backend; a paste is taken in on (what goes beyond the queue is
// dropped), so a Ctrl-C behind it ends the program at once.
void Pump() {
  State& s = S();
  if (!s.backend) return;
  s.lastPump = s.backend->NowMicros();
  for (;;) {
    const bool full = s.keys.size() >= kMaxQueuedKeys;
    if (full && !s.keys.back().pasted) return;
    std::optional<InputEvent> ev;
    if (s.heldBack) {
      ev.swap(s.heldBack);
    } else {
      ev = s.backend->PollEvent();
    }
    if (!ev) return;
    switch (ev->kind) {
      case InputEvent::Kind::Key:
        if (s.ctrlCEnds) {
          if (const int code = EndingKeyExitCode(*ev)) Interrupt(code);
        }
        if (full) {
          if (ev->pasted) break;  // more of the paste than anyone reads
          s.heldBack = ev;
          return;
        }
        s.keys.push_back({ev->key, ev->pasted, ev->read});
        break;
      case InputEvent::Kind::End:
        Interrupt(ev->exitCode);
      case InputEvent::Kind::Mouse: {
        const bool changed = ev->buttons != s.recorded.buttons;
        if (changed && s.recorded.buttons == 0 && !s.keys.empty()) {
          s.heldBack = ev;
          return;
        }
        s.mouseSeen = true;
        s.recorded.buttons = ev->buttons;
        s.recorded.col = std::clamp(ev->col, s.mouseLimits.x1, s.mouseLimits.x2);
        s.recorded.row = std::clamp(ev->row, s.mouseLimits.y1, s.mouseLimits.y2);
        if (changed) return;
        break;
      }
    }
  }
}

// A program text as screen cells: its characters (a wide one followed by its right half);
// a byte that is no part of a UTF-8 character shows as the code page 437 character of that
// byte, the cell such a byte always gave.
std::u32string ScreenCells(std::string_view text) {
  std::u32string cells;
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    cells.assign(text.begin(), text.end());
    return cells;
  }
  cells = text::CellsOf(text);
  for (char32_t& g : cells)
    if (text::IsRawByte(g)) g = text::RawByteOf(g);
  return cells;
}

void LineFeed() {
  State& s = S();
  if (s.curRow < s.window.y2) {
    ++s.curRow;
  } else {
    s.screen.ScrollRect(s.window, 1, s.textAttr);
  }
}

void PutTeletype(text::Glyph g) {
  State& s = S();
  switch (g) {
    case 7: Beep(); return;
    case 8: if (s.curCol > s.window.x1) --s.curCol; return;
    case 10: LineFeed(); return;
    case 13: s.curCol = s.window.x1; return;
    default: break;
  }
  if (text::IsRightHalf(g)) return;  // its wide glyph put it
  const bool wide = !text::IsCp437(g) && text::IsWide(g) && s.window.x2 > s.window.x1;
  // A wide glyph never stands half in the last column: it goes on in the next row.
  if (wide && s.curCol == s.window.x2) {
    s.curCol = s.window.x1;
    LineFeed();
  }
  s.screen.Put(s.curCol, s.curRow, g, s.textAttr);
  s.curCol += wide ? 2 : 1;
  if (s.curCol > s.window.x2) {
    s.curCol = s.window.x1;
    LineFeed();
  }
}

// Takes back the cell echoed last by line input.
void EraseBack() {
  State& s = S();
  if (s.curCol > s.window.x1) {
    --s.curCol;
  } else if (s.curRow > s.window.y1) {
    --s.curRow;
    s.curCol = s.window.x2;
  } else {
    return;
  }
  s.screen.Put(s.curCol, s.curRow, U' ', s.textAttr);
}

}  // namespace

// ---- lifetime ----

void Init(std::unique_ptr<Backend> backend) {
  SetTickHandler(nullptr);
  State& s = S();
  s = State{};
  s.backend = std::move(backend);
  g_pasteUnderway.store(false);
}

void Shutdown(bool keepScreen) {
  State& s = S();
  if (!s.backend) return;
  SetTickHandler(nullptr);
  s.backend->Tone(0);
  // The last output can fail (a reader gone, a full disk): the terminal is given back
  // all the same, and then the failure ends the program as any other would.
  std::optional<ProgramExit> failed;
  try {
    Flush();
  } catch (const ProgramExit& e) {
    failed = e;
  }
  try {
    s.backend->Shutdown(keepScreen);
  } catch (const ProgramExit& e) {
    if (!failed) failed = e;
  }
  if (failed) throw *failed;
}

bool Active() { return S().backend != nullptr; }

Backend& GetBackend() {
  if (!S().backend) throw std::logic_error("console: no backend");
  return *S().backend;
}

Screen& GetScreen() { return S().screen; }

void Flush() {
  State& s = S();
  if (!s.backend) return;
  Frame f;
  f.screen = &s.screen;
  f.cursorCol = s.curCol;
  f.cursorRow = s.curRow;
  // Never on the right half of a wide character: terminals show it over the whole
  // character from its first cell.
  if (Screen::Inside(f.cursorCol, f.cursorRow) && f.cursorCol > 1 &&
      text::IsRightHalf(s.screen.At(f.cursorCol, f.cursorRow).ch))
    --f.cursorCol;
  f.cursor = s.shape;
  f.pointerShown = MouseShown() && s.mouseSeen;
  f.pointerCol = s.recorded.col;
  f.pointerRow = s.recorded.row;
  f.pointer = s.pointer;
  s.backend->Present(f);
  if (PresentHook hook = s.presentHook) hook();
}

void SetPresentHook(PresentHook hook) { S().presentHook = hook; }

// ---- colour or mono ----

bool IsColor() { return S().backend ? S().backend->IsColor() : true; }
std::uint8_t ColorOrMono(std::uint8_t colour, std::uint8_t mono) { return IsColor() ? colour : mono; }

// ---- direct writes ----

void WriteDirect(int row, int col, std::string_view text, std::uint8_t attr) {
  const std::u32string cells = ScreenCells(text);
  std::u32string_view rest = cells;
  if (col < 1) {
    // What falls left of column 1 is lost (not put in the row above).
    const std::size_t skip = static_cast<std::size_t>(1 - col);
    if (skip >= rest.size()) return;
    rest.remove_prefix(skip);
    col = 1;
  }
  // Cell by cell, row after row; what falls outside the screen is dropped. A wide glyph
  // puts its right half itself; a right half whose glyph was not put is a blank.
  Screen& screen = S().screen;
  long pos = static_cast<long>(row - 1) * kColumns + (col - 1);
  bool pairPut = false;
  for (const char32_t g : rest) {
    if (pos >= static_cast<long>(kColumns) * kRows) return;
    const int c = static_cast<int>(pos % kColumns) + 1, r = static_cast<int>(pos / kColumns) + 1;
    const bool half = text::IsRightHalf(g);
    if (pos >= 0 && !(half && pairPut)) screen.Put(c, r, g, attr);
    pairPut = pos >= 0 && !half && !text::IsCp437(g) && text::IsWide(g) && c < kColumns;
    ++pos;
  }
}

void WriteCells(int row, int col, std::u32string_view cells, std::uint8_t attr) {
  Screen& screen = S().screen;
  bool pairWritten = false;  // the cell before was written as a wide glyph with its half
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int at = col + static_cast<int>(i);
    if (at > kColumns) return;
    const text::Glyph g = cells[i];
    const bool half = text::IsRightHalf(g);
    if (at >= 1 && !(half && pairWritten)) {
      // A right half without its glyph (cut off at the start), and a wide glyph without
      // its half (cut off at the end), are blanks.
      const bool halfFollows = i + 1 < cells.size() && cells[i + 1] == text::RightHalf(g);
      const bool wide = !half && g >= 0x100 && text::IsWide(g);
      screen.Put(at, row, half || (wide && !halfFollows) ? U' ' : g, attr);
      pairWritten = wide && halfFollows && at < kColumns;
    } else {
      pairWritten = false;
    }
  }
}

void WriteCentered(int row, std::string_view text, std::uint8_t attr) {
  WriteDirect(row, CenteredColumn(text::Columns(text)), text, attr);
}

void ChangeAttributes(int row, int col, int count, std::uint8_t attr) {
  for (int k = 0; k < count; ++k, ++col) {
    if (col > kColumns) {
      col = 1;
      ++row;
    }
    if (Screen::Inside(col, row)) S().screen.At(col, row).attr = attr;
  }
}

Cell CellAt(int col, int row) { return Screen::Inside(col, row) ? S().screen.At(col, row) : Cell{}; }
std::vector<Cell> ReadRect(const Rect& r) { return S().screen.ReadRect(r); }
void WriteRect(const Rect& r, const std::vector<Cell>& cells) { S().screen.WriteRect(r, cells); }
void ScrollRect(const Rect& r, int lines, std::uint8_t attr) { S().screen.ScrollRect(r, lines, attr); }

// ---- text window and teletype ----

void SetWindow(const Rect& r) {
  State& s = S();
  Rect c{std::clamp(r.x1, 1, kColumns), std::clamp(r.y1, 1, kRows), std::clamp(r.x2, 1, kColumns),
         std::clamp(r.y2, 1, kRows)};
  if (c.x2 < c.x1 || c.y2 < c.y1) return;
  s.window = c;
  s.curCol = c.x1;
  s.curRow = c.y1;
}

Rect GetWindow() { return S().window; }

void Write(std::string_view text) {
  State& s = S();
  if (s.backend) s.backend->TeletypeOut(text);
  for (const char32_t g : ScreenCells(text)) PutTeletype(g);
}

void WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void ClearScreen() {
  State& s = S();
  s.screen.FillRect(s.window, Cell{' ', s.textAttr});
  s.curCol = s.window.x1;
  s.curRow = s.window.y1;
  if (s.backend) s.backend->ScreenCleared();
}

void TextColor(int fg) {
  State& s = S();
  s.textAttr = static_cast<std::uint8_t>((s.textAttr & 0x70) | (fg & 0x0F) | (fg > 15 ? 0x80 : 0));
}

void TextBackground(int bg) {
  State& s = S();
  s.textAttr = static_cast<std::uint8_t>((s.textAttr & 0x8F) | ((bg & 0x07) << 4));
}

std::uint8_t TextAttr() { return S().textAttr; }
void SetTextAttr(std::uint8_t attr) { S().textAttr = attr; }

void GotoXY(int col, int row) {
  State& s = S();
  int c = s.window.x1 + col - 1, r = s.window.y1 + row - 1;
  if (col < 1 || row < 1 || c > s.window.x2 || r > s.window.y2) return;
  s.curCol = c;
  s.curRow = r;
}

int WhereX() { return S().curCol - S().window.x1 + 1; }
int WhereY() { return S().curRow - S().window.y1 + 1; }

void SetCursorCell(int col, int row) {
  if (!Screen::Inside(col, row)) return;
  S().curCol = col;
  S().curRow = row;
}
int CursorCol() { return S().curCol; }
int CursorRow() { return S().curRow; }
void SetCursorShape(CursorShape shape) { S().shape = shape; }
CursorShape GetCursorShape() { return S().shape; }

void Beep() {
  // Output going to a pipe or a file has no speaker: nothing to wait for.
  if (S().backend && S().backend->LineMode()) return;
  BellTone(800, 120);
}

// ---- line input ----

namespace {

enum class LineEnding {
  Plain,       // only Enter ends the line
  EscCancels,  // Esc on an empty line gives nothing
  CanEnd,      // Ctrl-D on an empty line ends the program; the end of piped input gives nothing
};

// A character of the typed line: its glyph, the cells its echo took, and whether the echo
// went on in the next row (a wide character that the row could not hold).
struct TypedCharacter {
  text::Glyph glyph;
  int cells;
  bool wrapped;
};

void Echo(TypedCharacter& c) {
  State& s = S();
  c.cells = text::Width(c.glyph);
  c.wrapped = c.cells == 2 && s.curCol == s.window.x2 && s.window.x2 > s.window.x1;
  PutTeletype(c.glyph);
}

void Unecho(const TypedCharacter& c) {
  for (int i = 0; i < c.cells + (c.wrapped ? 1 : 0); ++i) EraseBack();
}

std::optional<std::string> LineInput(LineEnding ending) {
  const bool escCancels = ending == LineEnding::EscCancels;
  State& s = S();
  if (s.backend && s.backend->LineMode()) {
    Flush();
    auto got = s.backend->ReadLine();
    if (!got && ending == LineEnding::CanEnd) return std::nullopt;
    if (!got) HaltWithMessage(1, _("The input ended before all answers were given.") + "\n", true);
    std::string line(text::TakeColumns(*got, static_cast<std::size_t>(kMaxLineInput)));
    WriteLine(line);
    return line;
  }
  std::vector<TypedCharacter> typed;
  int cells = 0;
  const auto text = [&typed] {
    std::string line;
    for (const TypedCharacter& c : typed) text::AppendGlyph(line, c.glyph);
    return line;
  };
  for (;;) {
    const KeyWord k = ReadKey();
    // Extended keys take no part in line input.
    if (IsExtendedKey(k)) continue;
    const text::Glyph g = KeyGlyph(k);
    if (g == 13) {
      PutTeletype(13);
      PutTeletype(10);
      return text();
    }
    if (g == 8) {
      if (!typed.empty()) {
        Unecho(typed.back());
        cells -= typed.back().cells;
        typed.pop_back();
      }
      continue;
    }
    if (g == 27) {
      if (typed.empty() && escCancels) return std::nullopt;
      while (!typed.empty()) {
        Unecho(typed.back());
        typed.pop_back();
      }
      cells = 0;
      continue;
    }
    if (g == 4 && typed.empty() && ending == LineEnding::CanEnd && CtrlCEndsProgram()) Interrupt();
    if (g < 0x100 && !LineInputTakes(static_cast<std::uint8_t>(g))) continue;
    // A mark typed after a letter joins it (composed where Unicode has the letter whole).
    if (!typed.empty() && !text::IsCp437(g)) {
      if (const auto joined = text::Attach(typed.back().glyph, text::CodePointOf(g))) {
        TypedCharacter c{*joined, 0, false};
        const int before = typed.back().cells;
        if (cells - before + text::Width(c.glyph) > kMaxLineInput) continue;
        Unecho(typed.back());
        Echo(c);
        cells += c.cells - before;
        typed.back() = c;
        continue;
      }
    }
    TypedCharacter c{g, text::Width(g), false};
    if (cells + c.cells > kMaxLineInput) continue;
    Echo(c);
    cells += c.cells;
    typed.push_back(c);
  }
}

}  // namespace

std::string ReadLine() { return *LineInput(LineEnding::Plain); }
std::optional<std::string> ReadLineOrCancel() { return LineInput(LineEnding::EscCancels); }
std::optional<std::string> ReadLineOrEnd() { return LineInput(LineEnding::CanEnd); }

// ---- keyboard ----

bool KeyPressed() {
  if (S().pendingScan >= 0) return true;
  Pump();
  return !S().keys.empty();
}

// While keys are waiting they are read without taking in more, but only for so long: a
// long paste worked through key by key still has the input taken in now and then, so a
// Ctrl-C typed behind it ends the program at once.
constexpr std::int64_t kPumpEveryMicros = 20'000;

KeyWord ReadKey() {
  State& s = S();
  if (!s.keys.empty() && s.backend && s.backend->NowMicros() - s.lastPump >= kPumpEveryMicros) Pump();
  while (s.keys.empty()) {
    Pump();
    if (!s.keys.empty()) break;
    Idle();
  }
  const State::QueuedKey k = s.keys.front();
  s.keys.pop_front();
  s.lastKeyPasted = k.pasted;
  s.lastKeyRead = k.read;
  // Is more of a paste waiting behind this pasted key?
  bool more = false;
  if (k.pasted) {
    if (s.keys.empty()) Pump();
    more = s.keys.empty() ? s.backend && s.backend->PasteUnderway() : s.keys.front().pasted;
  }
  g_pasteUnderway.store(more);
  return k.key;
}

std::uint8_t ReadChar() {
  State& s = S();
  if (s.pendingScan >= 0) {
    auto scan = static_cast<std::uint8_t>(s.pendingScan);
    s.pendingScan = -1;
    return scan;
  }
  KeyWord k = ReadKey();
  while (!IsExtendedKey(k) && KeyCp437(k) == 0) k = ReadKey();  // a character code page 437 lacks
  if (IsExtendedKey(k)) {
    s.pendingScan = ScanCode(k);
    return 0;
  }
  return KeyCp437(k);
}

bool InsertFlag() { return S().insertFlag; }
void SetInsertFlag(bool on) { S().insertFlag = on; }
bool LastKeyPasted() { return S().lastKeyPasted; }
std::uint32_t LastKeyRead() { return S().lastKeyRead; }

bool PasteUnderway() { return g_pasteUnderway.load(); }

// ---- mouse ----

bool MousePresent() { return S().backend && S().backend->HasMouse(); }
void ShowMouse() {
  if (S().mouseCounter < 0) ++S().mouseCounter;
}
void HideMouse() { --S().mouseCounter; }
bool MouseShown() { return MousePresent() && S().mouseCounter == 0; }
void SetMousePointer(std::uint8_t ch, std::uint8_t attr) { S().pointer = Cell{ch, attr}; }
void SetMouseLimits(const Rect& r) {
  S().mouseLimits = Rect{std::clamp(r.x1, 1, kColumns), std::clamp(r.y1, 1, kRows), std::clamp(r.x2, 1, kColumns),
                         std::clamp(r.y2, 1, kRows)};
}
MouseState LastMouseEvent() { return S().lastEvent; }

bool SetCommandReading(bool on) {
  bool was = S().commandReading;
  S().commandReading = on;
  return was;
}

// A press already recorded is looked at before more input is taken in: taking it in
// could bring the release that came in the same read, and the click would be lost.
bool KeyOrButtonPressed() {
  State& s = S();
  if (!s.keys.empty() || (MousePresent() && s.recorded.buttons != 0)) return true;
  if (KeyPressed()) return true;
  return MousePresent() && s.recorded.buttons != 0;
}

KeyWord ReadKeyOrButton() {
  State& s = S();
  for (;;) {
    if (!s.keys.empty()) return ReadKey();
    if (!(MousePresent() && s.recorded.buttons != 0) && KeyPressed()) return ReadKey();
    if (MousePresent() && s.recorded.buttons != 0) {
      std::uint8_t held = s.recorded.buttons & 7;
      if (s.commandReading) {
        for (;;) {
          Pump();
          std::uint8_t now = s.recorded.buttons & 7;
          if (std::popcount(now) > std::popcount(held)) held = now;
          if ((now & held) == 0) break;
          Idle();
        }
      }
      s.lastEvent = s.recorded;
      if (held == 0) continue;
      return static_cast<KeyWord>((0xF0 - held) << 8);
    }
    Idle();
  }
}

// ---- speaker, delay, tick ----

// The program is on its way out (ProgramExit unwinding to the entry after Ctrl-C or an
// error): windows closing on the way must not hold up the end with their animation.
namespace {
bool Leaving() { return std::uncaught_exceptions() > 0; }
}  // namespace

// Where no tone can be heard the speaker is not even asked. A tick's tone belongs to the
// tune that is installed, whichever thread delivers the tick (the audio device's, or the
// program's own as a wait ends): the tune stops when its owner takes it off the tick,
// and whether a thread is unwinding is a question only the unwinding thread can answer.
void Sound(int hz) {
  if (hz <= 18 || (!t_inTick && Leaving()) || PasteUnderway()) return;
  if (S().backend && S().backend->TonesHeard()) S().backend->Tone(hz);
}

void NoSound() {
  if (S().backend && S().backend->TonesHeard()) S().backend->Tone(0);
}

void Delay(int ms) {
  State& s = S();
  if (!s.backend || PasteUnderway()) return;
  Flush();
  if (ms <= 0 || Leaving()) return;
  s.backend->WaitUntil(s.backend->NowMicros() + static_cast<std::int64_t>(ms) * 1000, false);
}

bool TonesHeard() { return !S().backend || S().backend->TonesHeard(); }

void BellTone(int hz, int ms) {
  if (TonesHeard()) {
    Sound(hz);
    Delay(ms);
    NoSound();
    return;
  }
  Flush();  // the bell goes with what the screen shows
  if (S().backend && !Leaving()) S().backend->RingBell();
  Delay(ms);
}

TickHandler GetTickHandler() { return g_tick.load(); }

void SetTickHandler(TickHandler handler) {
  if (t_inTick) {
    // From within a tick handler (one that removes itself, say): the lock is this
    // thread's already, and the change counts from the next tick.
    g_tick.store(handler);
  } else {
    std::lock_guard<std::mutex> lock(g_tickMutex);
    g_tick.store(handler);
  }
  if (S().backend) S().backend->SetTicking(handler != nullptr);
}

void FireTick() {
  std::lock_guard<std::mutex> lock(g_tickMutex);
  TickHandler h = g_tick.load();
  if (!h) return;
  struct InTick {
    InTick() { t_inTick = true; }
    ~InTick() { t_inTick = false; }
  } inTick;
  h();
}

// ---- clock and idle ----

DateTime Now() {
  if (!S().backend) return DateTime{};
  return LocalDateTime(S().backend->WallMicros());
}

std::int64_t MonotonicMicros() { return S().backend ? S().backend->NowMicros() : 0; }

void Idle() {
  State& s = S();
  if (!s.backend) return;
  Flush();
  s.backend->WaitUntil(std::numeric_limits<std::int64_t>::max(), true);
}

void IdleForClock() {
  State& s = S();
  if (!s.backend) return;
  Flush();
  // Sleep to just past the next wall-clock second, so a clock on screen moves on time.
  std::int64_t wall = s.backend->WallMicros();
  std::int64_t toNextSecond = 1000000 - (wall % 1000000) + 500;
  s.backend->WaitUntil(s.backend->NowMicros() + toNextSecond, true);
}

void IdleUntil(std::int64_t deadlineMicros) {
  State& s = S();
  if (!s.backend) return;
  Flush();
  s.backend->WaitUntil(deadlineMicros, true);
}

// ---- leaving ----

void Halt(int code, bool keepScreen) { throw ProgramExit{code, {}, false, keepScreen}; }

void HaltWithMessage(int code, std::string message, bool toStderr) {
  throw ProgramExit{code, std::move(message), toStderr, false};
}

void SetCtrlCEndsProgram(bool on) { S().ctrlCEnds = on; }
bool CtrlCEndsProgram() { return S().ctrlCEnds; }
void SetInterruptNote(std::function<std::string()> note) { S().interruptNote = std::move(note); }

void Interrupt(int code) {
  const auto& noteOf = S().interruptNote;
  std::string note = noteOf ? noteOf() : std::string();
  throw ProgramExit{code, std::move(note), true, false};
}

}  // namespace console
