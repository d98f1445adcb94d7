// The graphics layer: a pixel screen for the correct-answer celebration.
//
// Drawing goes into an in-memory picture (by default 640 x 480 in 16 colours); while
// graphics mode is on, the picture is shown on the terminal by the best method the
// terminal offers (kitty graphics protocol, sixel, or Unicode block characters), a
// frame at a time at a steady pace from the console's Flush, never once per drawing
// call. Each frame is wrapped in a synchronized update (ESC[?2026h ... ESC[?2026l),
// which terminals without it ignore. Frames are paced by the terminal: after each one
// it is asked for an answer (Backend::SendFence), and no frame goes while that answer
// is awaited, so a slow link or a slow terminal sees fewer frames, never a backlog of
// them; and none goes beyond a wire budget of bytes a second for the terminal's width. The layer remembers the texts written on the
// picture, so that a presenter can draw them again at its own resolution (legible in
// block characters, sharp in a large sixel picture). A resize of the terminal, or the
// program continuing after a stop, shows the whole picture again, laid out for the
// terminal as it is then. Leaving graphics mode takes every pixel off the terminal and
// gives the text screen back.
//
// Drivers and stroked fonts are built into the program; they are made known with
// InstallDriver and InstallFont before graphics mode is entered. Every operation that
// can fail leaves its result in LastResult(), with a message in ResultMessage().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/framebuffer.h"
#include "graphics/stroke_font.h"
#include "graphics/text_overlay.h"

namespace graphics {

// ---- results ---------------------------------------------------------------------
inline constexpr int kOk = 0;
inline constexpr int kNotInitialized = -1;
inline constexpr int kNotDetected = -2;
inline constexpr int kDriverNotFound = -3;
inline constexpr int kInvalidDriver = -4;
inline constexpr int kNoMemory = -5;
inline constexpr int kFontNotFound = -6;
inline constexpr int kInvalidFont = -7;
inline constexpr int kInvalidMode = -8;
inline constexpr int kInvalidParameter = -9;

int LastResult();
std::string ResultMessage(int code);

// ---- drivers and fonts built into the program ---------------------------------------
// Driver numbers; kDetect asks Initialize to pick the driver and its best mode.
inline constexpr int kDetect = 0;
inline constexpr int kDriverCga = 1;
inline constexpr int kDriverEgaVga = 2;
inline constexpr int kDriverHercules = 3;
inline constexpr int kDriverAtt = 4;
inline constexpr int kDriverPc3270 = 5;
// Mode numbers of the EGA/VGA driver.
inline constexpr int kEgaVgaLow = 0;   // 640 x 200, 16 colours
inline constexpr int kEgaVgaMed = 1;   // 640 x 350, 16 colours
inline constexpr int kEgaVgaHigh = 2;  // 640 x 480, 16 colours

// Font numbers.
inline constexpr int kTriplexFont = 1;
inline constexpr int kSmallFont = 2;
inline constexpr int kSansSerifFont = 3;
inline constexpr int kGothicFont = 4;

// Makes a built-in driver known by its name ("AT&T", "CGA", "EGAVGA", "HERC", "PC3270").
// Returns its driver number, or a negative result code (also in LastResult).
int InstallDriver(std::string_view name);
// Makes a built-in stroked font known by its name ("GOTHIC", "SANSSERIF", "SMALL",
// "TRIPLEX"); its glyph data is checked here. Returns its font number or a result code.
int InstallFont(std::string_view name);
bool DriverInstalled(int driver);
bool FontInstalled(int font);
// Forgets every installed driver and font (for tests).
void ForgetInstalled();

// ---- entering and leaving graphics mode -------------------------------------------------
// driver kDetect: picks the display method and the driver's best mode and reports them
// back in driver and mode. The drivers are built in, so driverPath is not used.
// On failure LastResult() says why (driver is set to the same negative code) and the
// text screen stays as it was. Detection fails with kNotDetected where the console
// cannot show pixels at all (not a terminal, or TERM=dumb); the headless console of
// tests keeps the picture in memory only.
void Initialize(int& driver, int& mode, std::string_view driverPath = {});
bool Active();         // graphics mode is on (the picture is being shown)
void RestoreTextMode();  // back to the text screen; the picture is kept until Close
void Close();          // leaves graphics mode if needed and frees the picture

// ---- the mode ------------------------------------------------------------------------
int GetMode();
int MaxMode();
// Enters mode of the current driver (also from text mode after RestoreTextMode):
// clears the picture and puts every drawing setting back to its default.
void SetMode(int mode);
int MaxX();
int MaxY();
int MaxColor();

// ---- drawing ------------------------------------------------------------------------------
void SetColor(int colour);
int GetColor();
// charSize 1..10 in steps (each about half as big again as the one before).
void SetTextStyle(int font, TextDirection direction, int charSize);
void SetTextJustify(HorizontalJustify horizontal, VerticalJustify vertical);
// Draws a UTF-8 text in the current font, size, justification and colour: in the font's
// strokes where it has every letter (Latin with its marks, Greek, Cyrillic), else in GNU
// Unifont's bitmaps at the font's size, read from the system when first needed (Japanese,
// Chinese, ...); a text neither can draw whole is drawn with what can be shown, and a
// presenter that writes the terminal's characters writes it so (lettering.h).
void DrawText(int x, int y, std::string_view text);
int TextWidth(std::string_view text);   // along the writing direction, in pixels
int TextHeight(std::string_view text);  // across it
int GetPixel(int x, int y);
void PutPixel(int x, int y, int colour);

// ---- inspection ---------------------------------------------------------------------------
// The picture as drawn (also after RestoreTextMode, until Close).
const Framebuffer& Picture();
// The texts written on it, and a mask (one byte a pixel) of the pixels their strokes took.
const TextList& Texts();
const std::vector<std::uint8_t>& TextMask();

enum class Method : std::uint8_t { None, Quadrants, HalfBlocks, Cells, Sixel, Kitty };
const char* MethodName(Method m);
struct PresentStats {
  Method method = Method::None;
  int frames = 0;                // frames sent (or, headless, frames due)
  std::uint64_t bytes = 0;       // bytes written to the terminal in graphics mode
  std::int64_t firstMicros = 0;  // console clock at the first and the last frame
  std::int64_t lastMicros = 0;
};
// Figures of the current or the last graphics session.
PresentStats Stats();

// The frame interval: 25 frames a second at most.
inline constexpr std::int64_t kFrameMicros = 40000;
// When the next frame is due (on the console's monotonic clock), a frame's time from now
// at most: a drawing loop that waits until then (the wait ends early when the terminal
// answers a frame) draws once a frame's time, whether the frame could go or was held back.
std::int64_t NextFrameMicros();

}  // namespace graphics
