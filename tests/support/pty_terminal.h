// End-to-end test harness: runs a real program in a pseudo-terminal and reads its screen
// back through libvterm, a complete terminal emulator living in the test process.
//
//   testing_support::ScratchDir dir;
//   PtyTerminal t({.program = TORVA_BIN, .cwd = dir.Path(), .env = {"NO_COLOR=1"}});
//   ASSERT_TRUE(t.WaitForText("TORVA.CFG"));
//   EXPECT_EQ(t.Cell(19, 12).DosAttr(), 0x70);
//   EXPECT_EQ(t.WaitExit(), 0);
//
// Positions are 1-based (column 1..cols, row 1..rows), as on the console's own screen.
//
// Colours. Every cell reports its colours three ways:
//   fg / bg      what the program asked for: an xterm palette index in ANSI order (0 black,
//                1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, 8..15 the
//                bright ones, 16..255 the extended palette), kDefaultColor when it set none,
//                or for a 24-bit colour the index of the one of the 16 PC colours it equals
//                exactly, else kDirectColor;
//   fgRgb/bgRgb  the colour as RGB. The emulator's 16 colours are the PC's own (0xAA0000
//                red, 0xFFFFFF white, ...); the default colours are light grey on black;
//   DosFg/DosBg  the DOS colour number (DOS order: 1 blue, 4 red, 6 brown, 7 light grey,
//                8..15 bright) of what a person sees in that cell: reverse video swaps the
//                two colours, bold brightens a foreground of the first eight colours (as a
//                classic xterm shows it), and any RGB is matched to the nearest PC colour.
//                DosAttr() folds them into the console's attribute byte.
// So "white on red" is `EXPECT_EQ(cell.DosAttr(), 0x4F)`, whether the program sent
// SGR 97;41, SGR 1;37;41 or 24-bit colours. On a terminal without colours the program
// shows the mono attribute 0x70 (black on grey) as reverse video of the default
// colours: DosAttr() is 0x70 there too, and fg == bg == kDefaultColor proves no colour
// was sent. Tests that care exactly how a colour was encoded check fg/bg.
//
// Keys for SendKeys: plain text is sent as its UTF-8 bytes; a name in angle brackets is
// one key, as xterm (normal cursor-key mode) sends it:
//   <Up> <Down> <Right> <Left>     ESC [ A / B / C / D
//   <Home> <End>                   ESC [ H / F
//   <Ins> <Del> <PgUp> <PgDn>      ESC [ 2~ / 3~ / 5~ / 6~  (also <Insert> <Delete> <PageUp> <PageDown>)
//   <F1>..<F4>                     ESC O P / Q / R / S
//   <F5>..<F12>                    ESC [ 15~ 17~ 18~ 19~ 20~ 21~ 23~ 24~
//   <Enter> (<CR>, <Return>)       CR        <Tab> TAB     <BS> (<Backspace>) DEL 0x7F
//   <Esc>                          ESC       <Space> ' '   <lt> '<'     <gt> '>'
// Modifier prefixes, combinable: C- (Ctrl), S- (Shift), M- or A- (Alt).
//   On the keys above they add xterm's parameter: <C-Left> ESC [ 1;5D, <C-PgUp> ESC [ 5;5~,
//   <S-F2> ESC [ 1;2Q; except <S-Tab> ESC [ Z, <C-BS> BS 0x08, <M-x> ESC + the key's bytes.
//   On a character: <C-a>..<C-z> 0x01..0x1A (also <C-@> <C-[> <C-\> <C-]> <C-^> <C-_>,
//   <C-Space> NUL, <C-?> DEL), <S-a> 'A', <M-a> ESC 'a'.
// A lone <Esc> followed by more keys in the same call is sent on its own, and the rest
// only after the program has read it and kEscPause has passed (PauseInput), so it is
// never taken as the start of a sequence.
//
// Waiting. Every wait has a timeout that only bounds a failure; a test never asserts how
// long anything took, and never takes silence for an answer: a busy machine makes any
// pause look like the end. A test waits for what it will look at:
//   - the screen it checks: WaitFor a cell of it that comes last (the menu's last item,
//     the prompt under a text), WaitForText;
//   - a file, a reply among the output (Output().find(what, mark)), the end (WaitExit,
//     after which Output() and the screen are complete), a stop (WaitStopped);
//   - that something did NOT happen (a key ignored, a click that chooses nothing, a
//     signal that does not end the program): the effect of what is sent after it. Keys
//     are taken in order, so once a later key's effect shows, the earlier input has been
//     dealt with; or the end, after which the whole output can be searched.
// PauseInput makes a pause the program itself times (Esc, a paste's end), not a wait for it.
//
// Environment. The child's environment is a small fixed base, never the caller's: PATH
// the tests' own (kTestPath), HOME an empty folder of this terminal's own (removed with
// it), USER and LOGNAME the user it runs as, LANG=C.UTF-8, TERM=xterm-256color,
// SDL_AUDIODRIVER=dummy so tests stay silent, and the sanitizer option variables if set;
// plus Options::env. The developer's own settings (NO_COLOR, COLORTERM, a ~/.terminfo,
// tools of their own) never reach a test.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace testing_support {

using std::chrono::milliseconds;
inline constexpr milliseconds kDefaultTimeout{10000};
// Longer than any terminal program waits after ESC to tell the Esc key from the start of
// a sequence (torva waits 25 ms).
inline constexpr milliseconds kEscPause{150};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One cell of the emulated terminal.
struct TermCell {
  static constexpr int kDefaultColor = -1;  // the program set no colour
  static constexpr int kDirectColor = -2;   // a 24-bit colour that is none of the 16

  std::string ch = " ";  // UTF-8; an empty cell reads as a space
  int fg = kDefaultColor, bg = kDefaultColor;
  Rgb fgRgb, bgRgb;
  bool bold = false, blink = false, reverse = false, underline = false;

  int DosFg() const;
  int DosBg() const;
  // DosFg | DosBg << 4 | 0x80 for blink.
  int DosAttr() const;
};
std::ostream& operator<<(std::ostream& os, const TermCell& c);

// The 16 PC colours in DOS order, and the DOS number of the nearest one to c.
extern const Rgb kDosPalette[16];
int NearestDosColor(Rgb c);

// A picture of the whole screen, cell by cell.
class ScreenShot {
 public:
  ScreenShot() = default;
  ScreenShot(int cols, int rows, std::vector<TermCell> cells) : cols_(cols), rows_(rows), cells_(std::move(cells)) {}
  bool Empty() const { return cells_.empty(); }
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  const TermCell& Cell(int col, int row) const;
  std::string Text(int col, int row, int count) const;  // count cells from col
  std::string Row(int row) const;                        // all Cols() cells
  std::string ScreenText() const;  // rows without trailing blanks, joined by '\n'
  std::string Dump() const;        // numbered rows, for failure messages

 private:
  int cols_ = 0, rows_ = 0;
  std::vector<TermCell> cells_;
};

// A cell of a picture drawn in block characters (U+2580..U+259F), and how many cells of
// the screen are such: the celebration and the wrong-answer face.
bool Ink(const TermCell& c);
int InkCells(const ScreenShot& s);

enum class MouseButton { Left = 0, Middle = 1, Right = 2, WheelUp = 64, WheelDown = 65 };

class PtyTerminal {
 public:
  struct Options {
    std::string program;             // a path, or a name looked up in PATH
    std::vector<std::string> args;   // after argv[0]
    std::string cwd;                 // empty: the test's current directory
    std::vector<std::string> env;    // "NAME=value" sets or overrides, "NAME" removes
    int cols = 80, rows = 25;
    // The emulator reads UTF-8; false: bytes of 8 bits (it then shows only ASCII and the
    // line-drawing set as what they are), for a program in a locale of another set.
    bool utf8 = true;
    // A terminal with pixel graphics, played on top of the emulator (which shows none):
    // what it answers besides the emulator's own replies. The pictures are in Output().
    struct Graphics {
      std::string primaryAttributes;  // its answer to CSI c, in place of the emulator's
      bool kitty = false;             // OK to the kitty graphics query and to a PNG picture
      bool kittyFrames = false;       // OK to an edit of a frame; false: silence, as Konsole
      std::string area, cell, sixelArea;  // its answers to CSI 14 t, CSI 16 t, CSI ? 2 ; 1 ; 0 S
    };
    std::optional<Graphics> graphics;
    int pixelWidth = 0, pixelHeight = 0;  // the window size's pixels
    // The terminal shows (and answers) no more than this many bytes a second, taking what
    // comes into a buffer of its own meanwhile (a slow link, a browser terminal behind its
    // connection); 0: as fast as it comes.
    double bytesPerSecond = 0;
  };

  // WaitExit results besides 0..255: killed by signal s gives -s.
  static constexpr int kTimedOut = -1000;

  explicit PtyTerminal(Options options);
  ~PtyTerminal();  // kills the child's process group if it still runs
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // ---- input to the program ------------------------------------------------------
  void Send(std::string_view bytes);
  void SendKeys(std::string_view keys);  // see the key list above
  static std::string EncodeKeys(std::string_view keys);  // the bytes, Esc pauses aside
  // An xterm SGR mouse report (ESC [ < b ; col ; row M, or m on release).
  void SendMouse(MouseButton button, int col, int row, bool pressed);
  void Click(MouseButton button, int col, int row);  // press and release
  // Pointer motion with nothing held (or with button held).
  void SendMouseMotion(int col, int row);
  void SendMouseDrag(MouseButton held, int col, int row);
  // New window size: the emulator, TIOCSWINSZ, and so the kernel's SIGWINCH.
  void Resize(int cols, int rows);
  void Signal(int sig);  // to the child

  // ---- waiting (each pumps the program's output into the emulator) -----------------
  testing::AssertionResult WaitFor(const std::function<bool()>& done, milliseconds timeout = kDefaultTimeout);
  // text within one row, or across rows when it holds '\n' (rows as ScreenText gives them).
  testing::AssertionResult WaitForText(std::string_view text, milliseconds timeout = kDefaultTimeout);
  // Lets the program see a pause in its input of at least pause: waits until it has read
  // everything sent, then for pause (taking in its output meanwhile). Only for the
  // program's own timeouts on input (a lone Esc, a paste whose end never came), where the
  // pause is what the keys mean; never to wait for the program (see "Waiting" above).
  void PauseInput(milliseconds pause);
  // Until the program has read everything sent (not: dealt with it), so that what is
  // sent next reaches it in a read of its own.
  void WaitInputRead(milliseconds timeout = kDefaultTimeout);
  // Stopped by a signal (SIGSTOP, SIGTSTP, ...), not running and not ended.
  bool Stopped();
  // Until the program is stopped, with everything it wrote before taken in.
  testing::AssertionResult WaitStopped(milliseconds timeout = kDefaultTimeout);
  // The exit code 0..255, -signal, or kTimedOut. All output is read before it returns.
  int WaitExit(milliseconds timeout = kDefaultTimeout);
  bool Running();
  pid_t Pid() const { return pid_; }
  static std::string DescribeExit(int status);

  // ---- the screen -----------------------------------------------------------------
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  TermCell Cell(int col, int row) const;
  std::string Row(int row) const;                        // all cols cells
  std::string Text(int col, int row, int count) const;  // count cells from col
  std::string ScreenText() const;  // rows without trailing blanks, joined by '\n'
  std::string Dump() const;        // state and numbered rows, for failure messages
  ScreenShot Screen() const;       // the whole screen now
  // The alternate screen as it was just before the program last left it (a full-screen
  // program's final picture, which leaving the alternate screen takes off the display);
  // empty if it never left it.
  const ScreenShot& LastAltScreen() const { return lastAltScreen_; }
  // Lines that scrolled off the top of the primary screen, oldest first.
  const std::vector<std::string>& Scrollback() const { return scrollback_; }
  int CursorCol() const;
  int CursorRow() const;
  bool CursorVisible() const { return cursorVisible_; }
  bool AltScreen() const { return altScreen_; }
  int MouseMode() const { return mouseMode_; }  // 0 off, else libvterm's VTERM_PROP_MOUSE_*
  bool SgrMouse() const { return sgrMouse_; }    // mode 1006: reports in the form SendMouse uses
  // Cursor shape by DECSCUSR: kCursorBlock (also the terminal's default), kCursorUnderline
  // or kCursorBar, and whether it blinks.
  static constexpr int kCursorBlock = 1, kCursorUnderline = 2, kCursorBar = 3;
  int CursorShape() const { return cursorShape_; }
  bool CursorBlink() const { return cursorBlink_; }
  TermCell Pen() const;                       // the attributes the next text would get
  std::size_t BytesReceived() const { return bytesReceived_; }
  const std::string& Output() const { return output_; }  // every byte the program wrote

  // ---- the terminal's modes ---------------------------------------------------------
  // The pty's termios when it was opened (what the program should leave behind), and
  // now (after the end: as the program left it).
  const termios& TermiosAtStart() const { return termiosAtStart_; }
  termios Termios() const;
  // What differs between two termios, stty style ("-icanon", "min 1 (was 1)"...); empty when equal.
  static std::string TermiosDiff(const termios& before, const termios& after);

 private:
  // Waits up to timeout for output or the child's end and takes in what came; true when
  // bytes arrived.
  bool Pump(milliseconds timeout);
  void TakeOutput();
  void Feed(const char* bytes, std::size_t len);
  void FeedRun();
  void FlushToChild();
  void Reap(bool block);
  void DrainAfterExit();
  void SendKeyBytes(const std::vector<std::string>& chunks);

  friend struct VtermCallbacks;

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermState* state_ = nullptr;
  int cols_, rows_;
  int master_ = -1, slave_ = -1, pidfd_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false, drained_ = false;
  int status_ = 0;
  termios termiosAtStart_{}, termiosAtExit_{};
  std::string toChild_, output_;
  std::size_t bytesReceived_ = 0;
  std::optional<Options::Graphics> graphics_;
  std::string graphicsSeq_;  // a question being read for the played terminal
  int graphicsState_ = 0;
  double bytesPerSecond_ = 0;
  std::string backlog_;  // taken off the pseudo-terminal, not yet shown
  std::chrono::steady_clock::time_point allowanceAt_{};
  double allowance_ = 4096;  // bytes the slow terminal may show now
  // Reads what the played terminal answers among the program's output.
  void AnswerGraphics(const char* bytes, std::size_t len);
  void AnswerGraphicsSequence();
  // Bytes the slow terminal may show now.
  std::size_t ReadAllowance();
  bool cursorVisible_ = true, altScreen_ = false, sgrMouse_ = false, cursorBlink_ = true;
  int mouseMode_ = 0, cursorShape_ = kCursorBlock;
  std::vector<std::string> scrollback_;
  ScreenShot lastAltScreen_;
  // Output scanner: holds back a DEC private mode sequence until it is complete, so
  // that the screen can be pictured before a sequence that leaves the alternate screen.
  enum class Scan { Text, Esc, Csi, Private } scan_ = Scan::Text;
  std::string run_, pending_;
  std::string home_;  // the child's home folder, removed with the terminal
};

}  // namespace testing_support
