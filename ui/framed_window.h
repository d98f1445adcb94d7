// Framed text windows: an interior, an optional frame one cell outside it with
// headers and a drop shadow, an exploding and imploding animation, and the screen
// under the window saved when it is drawn and put back when it is erased.
//
// Windows on screen form a chain in the order they were drawn; the newest is the
// current window. While a window is current the console's text window is its
// interior and the text attribute its text colour, so ordinary Write / WriteLine
// output lands inside it. Erasing the current window makes the previous one current
// again (or, for the first, restores the console state found when it was drawn).
//
// Errors: a constructor (Init) that fails returns false and leaves the reason in
// InitStatus (8 no memory, 8100 outside the screen). Later errors go to the window's
// status word or, for a command window, through its error hook.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "ui/colors.h"

namespace ui {

// The status word of the last failed constructor.
extern std::uint16_t InitStatus;

inline constexpr std::uint16_t kErrNoMemory = 8;
inline constexpr std::uint16_t kErrOutsideScreen = 8100;
inline constexpr std::uint16_t kErrNotOnScreen = 18101;
inline constexpr std::uint16_t kErrNotCurrent = 18104;

// Top-left, bottom-left, top-right, bottom-right, top edge, bottom edge, left edge,
// right edge; 255 leaves that part undrawn.
using FrameChars = std::array<std::uint8_t, 8>;
inline constexpr std::uint8_t kNoFrameChar = 255;
inline constexpr FrameChars FramedWindowChars{213, 212, 184, 190, 205, 205, 179, 179};
inline constexpr FrameChars UnframedWindowChars{255, 255, 255, 255, 255, 255, 255, 255};
inline constexpr FrameChars PullDownFrameChars{209, 212, 209, 190, 205, 205, 179, 179};
inline constexpr FrameChars SingleLineFrameChars{218, 192, 191, 217, 196, 196, 179, 179};

// Window option bits.
using WindowOptions = std::uint32_t;
inline constexpr WindowOptions woFramed = 0x0001;        // frame one cell outside the interior
inline constexpr WindowOptions woClear = 0x0002;         // clear the interior when drawn
inline constexpr WindowOptions woKeepContents = 0x0004;  // interior kept while erased, shown again
inline constexpr WindowOptions woSound = 0x0010;         // tone sweep with the animation
inline constexpr WindowOptions woAltFrame = 0x0020;      // alternate frame while not current
inline constexpr WindowOptions woMouseInFrame = 0x0040;  // while current, pointer kept in the frame
inline constexpr WindowOptions woMouseScreen = 0x0080;   // while current, pointer on the whole screen
inline constexpr WindowOptions woNoSave = 0x0800;        // the screen under it is not saved
inline constexpr WindowOptions woBufferOnDraw = 0x1000;  // buffer for the screen under it only while shown
inline constexpr WindowOptions woOnScreen = 0x80000000u; // set by the window while on screen
// The window services' default options (a memo editor adds the framed bit).
inline constexpr WindowOptions DefaultWindowOptions = 0x0506;

// Header kinds: 0 at the given offsets, 2/3/4 top edge left/centre/right,
// 5/6/7 bottom edge left/centre/right.
struct Header {
  std::string text;
  AttrPair colors;
  std::uint8_t kind = 0;
  int dx = 0, dy = 0;  // from the frame's top-left corner
};

// A strip beside or under the frame that changes the attribute of the cells it
// covers (their characters stay); the cells are saved while it is shown.
struct ShadowStrip {
  console::Rect rect;  // absolute, clipped to the screen when drawn
  std::uint8_t ch = kNoFrameChar;
  AttrPair colors;
  std::vector<console::Cell> saved;
  bool shown = false;
};

struct WindowFrame {
  console::Rect outer;
  AttrPair frameColors, secondColors, shadowColors;
  FrameChars chars = UnframedWindowChars;
  bool hasFrame = false;
  std::vector<Header> headers;
  std::vector<ShadowStrip> shadows;
  std::uint16_t error = 0;

  void SetChars(const FrameChars& c);
};

class FramedWindow {
 public:
  FramedWindow() = default;
  FramedWindow(const FramedWindow&) = delete;
  FramedWindow& operator=(const FramedWindow&) = delete;
  virtual ~FramedWindow();

  // Interior rectangle (1-based screen columns x1..x2, rows y1..y2), the colour set
  // (referenced, not copied) and the options.
  bool Init(int x1, int y1, int x2, int y2, const ColorSet& colors, WindowOptions options);
  // Erases the window when it is on screen, then frees what it owns.
  virtual void Done();

  void SetFrameChars(const FrameChars& chars);
  void SetAltFrameChars(const FrameChars& chars);
  void SetExplodeDelay(int ms) { explodeDelay_ = ms; }
  void AddHeader(std::string_view text, std::uint8_t kind, std::uint8_t colour, std::uint8_t mono);
  // Position 0, type 0: the drop shadow right of and below the frame.
  void AddShadow(std::uint8_t position, std::uint8_t type);

  // Shows the window and makes it current.
  virtual void Draw();
  // Takes the window off the screen and puts back what lay under it.
  virtual void Erase();

  // Writes text at interior-relative row and column, cut at the interior's right edge.
  void WriteAt(std::string_view text, int row, int column, std::uint8_t attr);

  std::uint16_t GetLastError() const;
  // Clears the status word and the frames' and buffers' errors.
  void ClearErrors();

  // The slot for reporting an error by code alone: a plain window keeps it in its
  // status word; a command window reports it through its error hook.
  virtual void ReportErrorCode(std::uint16_t code);
  virtual bool IsCommandWindow() const { return false; }

  // The cursor of the window: its cell (absolute) and type (0 normal, 1 large,
  // 2 block, 3 hidden). Setting the type on the current window shows it at once.
  void SetCursorType(std::uint8_t type);
  std::uint8_t CursorType() const { return cursorType_; }
  int CursorCol() const { return cursorCol_; }
  int CursorRow() const { return cursorRow_; }
  void SetCursorCell(int col, int row);
  // Takes the console's cursor cell and shape as the window's own.
  void StoreCursor();

  int X1() const { return x1_; }
  int Y1() const { return y1_; }
  int X2() const { return x2_; }
  int Y2() const { return y2_; }
  int InnerWidth() const { return x2_ - x1_ + 1; }
  int InnerHeight() const { return y2_ - y1_ + 1; }
  console::Rect Interior() const { return {x1_, y1_, x2_, y2_}; }
  console::Rect Outer() const { return frame_.outer; }
  WindowOptions Options() const { return options_; }
  const ColorSet& Colors() const { return *colors_; }
  AttrPair TextColors() const { return textColors_; }
  std::uint8_t TextAttribute() const { return textColors_.Attr(); }
  std::uint8_t FillChar() const { return fillChar_; }
  int ExplodeDelay() const { return explodeDelay_; }
  std::uint16_t Status() const { return status_; }
  void SetStatus(std::uint16_t s) { status_ = s; }
  WindowFrame& Frame() { return frame_; }
  WindowFrame& AltFrame() { return altFrame_; }
  const WindowFrame& Frame() const { return frame_; }
  const WindowFrame& AltFrame() const { return altFrame_; }
  bool Initialized() const { return colors_ != nullptr; }
  bool OnScreen() const { return (options_ & woOnScreen) != 0; }
  bool IsCurrent() const { return CurrentWindow() == this; }
  FramedWindow* PreviousWindow() const { return previous_; }

  // The current window, or none.
  static FramedWindow* CurrentWindow();

 protected:
  // Draws what the window shows inside its frame (a plain window shows nothing).
  virtual void UpdateContents() {}

  // Draws a frame's edges, corners and headers (not its shadow).
  void DrawFrameLines(const WindowFrame& f) const;

 private:
  struct ConsoleState {
    console::Rect window;
    std::uint8_t attr = 0x07;
    int col = 1, row = 1;
    console::CursorShape shape = console::CursorShape::Normal;
  };
  struct Buffer {
    std::vector<console::Cell> cells;
    bool holds = false;
    std::uint16_t error = 0;
  };

  void Release();
  void Activate();       // console state becomes this window's
  void Deactivate();     // stops being current (keeps its cursor, alternate frame)
  void Unlink();         // leaves the chain of windows on screen
  void DrawShadows(WindowFrame& f);
  void RemoveShadows();
  void ExplodeOpen();
  void ImplodeClose();

  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  const ColorSet* colors_ = nullptr;
  AttrPair textColors_;
  WindowOptions options_ = 0;
  std::uint8_t fillChar_ = ' ';
  std::uint16_t status_ = 0;
  int cursorCol_ = 1, cursorRow_ = 1;
  std::uint8_t cursorType_ = 0;
  int explodeDelay_ = 0;
  WindowFrame frame_, altFrame_;
  WindowFrame* shadowsShown_ = nullptr;
  Buffer under_, contents_;
  ConsoleState saved_;
  bool setMouseLimits_ = false;
  FramedWindow* previous_ = nullptr;
};

}  // namespace ui
