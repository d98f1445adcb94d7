// The console services both programs are written against: the screen with its
// direct and teletype writes, the text window and attribute, the cursor, line input,
// keyboard, mouse, speaker, delay, timer tick, clock and the idle call.
//
// Rows and columns are counted from 1. Direct writes never move the cursor and never
// write outside the 80 x 25 cells. Teletype output (Write, WriteLine) goes into the
// current text window at the cursor in the current text attribute.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/clock.h"
#include "console/cp437.h"
#include "console/screen.h"
#include "console/tick_period.h"
#include "console/types.h"

namespace console {

// ---- lifetime ---------------------------------------------------------------
// Installs the backend and resets every console state (text window, attribute 0x07,
// cursor at 1,1 normal shape, mouse hidden, no tick handler).
void Init(std::unique_ptr<Backend> backend);
// Presents what is pending, stops the tick and the sound, gives the terminal back.
// When that last output fails, the run-time error for it (a ProgramExit) follows once
// the terminal is back.
void Shutdown(bool keepScreen = false);
bool Active();
Backend& GetBackend();
Screen& GetScreen();

// Presents pending changes now (the program normally presents when it waits).
void Flush();
// Called at the end of every Flush, so another layer can show a picture of its own
// (the graphics layer's frames) at the pace the program waits, not once per drawing
// call. One hook at a time; nullptr removes it.
using PresentHook = void (*)();
void SetPresentHook(PresentHook hook);

// ---- colour or mono -----------------------------------------------------------
bool IsColor();
std::uint8_t ColorOrMono(std::uint8_t colour, std::uint8_t mono);

// ---- direct writes (absolute, cursor unchanged) -----------------------------------
// A text that passes column 80 goes on in the next row; nothing is written
// outside the screen (cells left of column 1 of row 1 or past row 25 are dropped).
void WriteDirect(int row, int col, std::string_view text, std::uint8_t attr);
// Screen cells as text::CellsOf gives them (a wide glyph followed by its right half) into
// one row from col on, as far as column 80. A pair the span cuts (a right half first, a
// wide glyph last without its half) shows as a blank; pairs on the screen that the write
// cuts become blanks too.
void WriteCells(int row, int col, std::u32string_view cells, std::uint8_t attr);
// From CenteredColumn: a text wider than the screen starts left of column 1 and loses
// what falls there.
void WriteCentered(int row, std::string_view text, std::uint8_t attr);
// The first column of a centred text of that length: 41 - floor(L / 2).
inline constexpr int CenteredColumn(std::size_t length) { return 41 - static_cast<int>(length / 2); }
void ChangeAttributes(int row, int col, int count, std::uint8_t attr);
Cell CellAt(int col, int row);
std::vector<Cell> ReadRect(const Rect& r);
void WriteRect(const Rect& r, const std::vector<Cell>& cells);
// lines > 0 scrolls up, lines < 0 down; the rows that come free are blanks in attr.
void ScrollRect(const Rect& r, int lines, std::uint8_t attr);

// ---- text window and teletype output ----------------------------------------------
void SetWindow(const Rect& r);          // also puts the cursor at its top-left cell
Rect GetWindow();
void Write(std::string_view text);      // CR, LF, BS, BEL (a beep) are acted on
void WriteLine(std::string_view text = {});
void ClearScreen();                     // clears the text window, cursor to its 1,1
void TextColor(int fg);                 // 0..15 (16 and up also set blink)
void TextBackground(int bg);            // 0..7
std::uint8_t TextAttr();
void SetTextAttr(std::uint8_t attr);
// Window-relative cursor; a position outside the window is ignored.
void GotoXY(int col, int row);
int WhereX();
int WhereY();
// Absolute cursor cell.
void SetCursorCell(int col, int row);
int CursorCol();
int CursorRow();
void SetCursorShape(CursorShape shape);
CursorShape GetCursorShape();
void Beep();                            // the BEL sound: BellTone(800, 120)

// ---- line input -------------------------------------------------------------------
// Echoes at the cursor in the text attribute; Backspace removes the last character (a
// letter with its marks, a wide character's two cells), Esc clears the line, Enter ends
// it (and echoes a line end); at most 126 cells. A mark typed after a letter joins it.
// The line is UTF-8.
inline constexpr int kMaxLineInput = 126;
// The code page 437 characters a typed line can hold: every one but the control codes
// (the keys that edit or end the line, and the others, which are passed over); every
// character code page 437 lacks is taken too.
inline constexpr bool LineInputTakes(std::uint8_t ch) { return ch >= 32; }
std::string ReadLine();
// The same, but Esc on an empty line gives nothing (the user wants out).
std::optional<std::string> ReadLineOrCancel();
// The same for a dialogue that the user may leave at any question: Ctrl-D on an empty
// line ends the program as Ctrl-C does (while Ctrl-C ends the program), and the end of
// input piped in gives nothing instead of stopping the program.
std::optional<std::string> ReadLineOrEnd();

// ---- keyboard -----------------------------------------------------------------------
bool KeyPressed();
KeyWord ReadKey();                      // waits; extended keys as 0 + scan code
// Waits for a code page 437 character: extended keys as 0, then the scan code;
// characters code page 437 lacks are passed over.
std::uint8_t ReadChar();
bool InsertFlag();
void SetInsertFlag(bool on);
// The key ReadKey gave last came from a bracketed paste, not from typing (an editor then
// takes a line end as a plain one, without indenting the new line).
bool LastKeyPasted();
// The terminal read the key ReadKey gave last came in (0 when not known). Keys of one
// read were typed before the screen could answer the first of them: a question that a
// key raised is not answered by the keys that came with it.
std::uint32_t LastKeyRead();
// A paste is being worked through: the key read last was pasted and more of the paste
// waited when it was read. Delays and sounds are skipped meanwhile and nothing is
// presented, so a paste is taken in at the speed of memory, not at a beep and a redraw a
// line. (Safe to ask from the tick thread.)
bool PasteUnderway();
// Keys taken in and not yet read at most; beyond it input waits in the terminal, so a
// flood of text never grows the queue without end. Of a paste, what goes beyond it is
// dropped, and the terminal's input goes on being read: a Ctrl-C after it still acts.
inline constexpr std::size_t kMaxQueuedKeys = 65536;

// ---- mouse ------------------------------------------------------------------------------
bool MousePresent();
void ShowMouse();                       // counted: shown while the count is > 0
void HideMouse();
bool MouseShown();
void SetMousePointer(std::uint8_t ch, std::uint8_t attr);
void SetMouseLimits(const Rect& r);
struct MouseState {
  std::uint8_t buttons = 0;             // bit 0 left, bit 1 right, bit 2 middle
  int col = 1, row = 1;                 // cell under the pointer, 1-based
};
MouseState LastMouseEvent();            // copied when a button code is read
// Set around every key-reader call of a key map; returns the previous value.
bool SetCommandReading(bool on);
bool KeyOrButtonPressed();
// A key, or a mouse button code (0xE900..0xEF00) delivered on release as the
// largest combination held meanwhile.
KeyWord ReadKeyOrButton();

// ---- speaker, delay, tick -------------------------------------------------------------
void Sound(int hz);                     // 18 Hz or less is ignored
void NoSound();
void Delay(int ms);
// Whether a tone can reach the user at all (no audio device, a remote session without
// sound of its own: no). Where it cannot, sounds keep their time without being made.
bool TonesHeard();
// A short tone that calls for attention (a bell): hz for ms, then silence. Where tones
// cannot be heard the terminal rings its own bell instead; the wait is the same.
void BellTone(int hz, int ms);
using TickHandler = void (*)();
TickHandler GetTickHandler();
void SetTickHandler(TickHandler handler);
// Called by the backend's tick source.
void FireTick();

// ---- clock and idle ------------------------------------------------------------------------
DateTime Now();
// The idle call: presents and sleeps until input arrives (a resize is dealt with by the
// backend meanwhile). Nothing else wakes it: a screen without a clock sleeps until a key.
void Idle();
// The idle call of a screen that shows the time: also ends just past the next second of
// the wall clock, so the clock moves on time.
void IdleForClock();
// The same with a deadline of its own: presents, then sleeps until the monotonic clock
// reaches deadlineMicros or input arrives (an animation waiting for its next frame).
void IdleUntil(std::int64_t deadlineMicros);
std::int64_t MonotonicMicros();

// ---- leaving ------------------------------------------------------------------------
// Thrown to end the program: the entry catches it, gives the terminal back, writes
// message (to stdout, or stderr) and exits with code.
struct ProgramExit {
  int code = 0;
  std::string message;       // UTF-8, written after the terminal is given back
  bool toStderr = false;
  bool keepScreen = false;   // the last screen stays readable
};
[[noreturn]] void Halt(int code, bool keepScreen = false);

// ---- Ctrl-C -----------------------------------------------------------------------
// While on, a Ctrl-C key ends the program as soon as input is taken in: ProgramExit
// with code 130 and the interrupt note (if any) on standard error; Ctrl-\ does the same
// with code 131 (the codes a shell shows for the signals these keys send in line mode).
// The programs' entry turns it on; tests leave it off, and an editor that gives Ctrl-C a
// meaning of its own holds a CtrlCAsKey while it runs (both keys are keys then).
inline constexpr int kInterruptExitCode = 130;
inline constexpr int kQuitExitCode = 131;
// The code a key event ends the program with: kInterruptExitCode for a typed Ctrl-C,
// kQuitExitCode for a typed Ctrl-\, 0 for anything else (pasted keys included).
inline int EndingKeyExitCode(const InputEvent& e) {
  if (e.kind != InputEvent::Kind::Key || e.pasted) return 0;
  const int ch = KeyCp437(e.key);  // never a glyph that merely ends in 3 or 0x1C
  return ch == 3 ? kInterruptExitCode : ch == 0x1C ? kQuitExitCode : 0;
}
void SetCtrlCEndsProgram(bool on);
bool CtrlCEndsProgram();
class CtrlCAsKey {
 public:
  CtrlCAsKey() : was_(CtrlCEndsProgram()) { SetCtrlCEndsProgram(false); }
  ~CtrlCAsKey() { SetCtrlCEndsProgram(was_); }
  CtrlCAsKey(const CtrlCAsKey&) = delete;
  CtrlCAsKey& operator=(const CtrlCAsKey&) = delete;

 private:
  bool was_;
};
// What to say on standard error when Ctrl-C ends the program (UTF-8 text,
// asked for at that moment; nothing by default).
void SetInterruptNote(std::function<std::string()> note);
// Ends the program as Ctrl-C does (with another code: as Ctrl-\ does, or a hang-up).
[[noreturn]] void Interrupt(int code = kInterruptExitCode);
[[noreturn]] void HaltWithMessage(int code, std::string message, bool toStderr = false);

}  // namespace console
