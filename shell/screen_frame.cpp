#include "shell/screen_frame.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "text/messages.h"
#include "text/program_text.h"

namespace shell {
namespace {

constexpr std::uint8_t kClockAttr = 0x1B;

std::string Line(std::string_view left, std::string_view fill, std::string_view right, int inner) {
  std::string s(left);
  for (int i = 0; i < inner; ++i) s += fill;
  s += right;
  return s;
}

void WriteDate() { console::WriteDirect(1, 3, console::FormatPicture(console::kDatePicture, console::Now()), kClockAttr); }

}  // namespace

void GotoAndWrite(int col, int row, std::string_view text) {
  console::GotoXY(col, row);
  console::Write(text);
}

void DrawScreenFrame() {
  console::ClearScreen();
  console::TextColor(15);
  console::TextBackground(1);
  GotoAndWrite(1, 1, Line("╔", "═", "╗", 78));
  const std::string side = Line("║", " ", "║", 78);
  for (int i = 0; i < 22; ++i) console::Write(side);
  GotoAndWrite(1, 24, Line("╚", "═", "╝", 78));
  WriteDate();
  console::WriteDirect(1, 66, console::FormatPicture(console::kShortTimePicture, console::Now()), kClockAttr);
  console::TextBackground(0);
}

console::KeyWord WaitKeyWithClock() {
  // The idle call sleeps until just past the next clock second, so each pass
  // redraws the clock once a second and the seconds change on time.
  while (!console::KeyOrButtonPressed()) {
    WriteDate();
    console::WriteDirect(1, 66, console::FormatPicture(console::kLongTimePicture, console::Now()), kClockAttr);
    console::IdleForClock();
  }
  return console::ReadKeyOrButton();
}

void DrawInfoBox(int innerRows) {
  constexpr std::uint8_t attr = 0x17;
  const int bottom = std::min(11 + innerRows, 23);
  console::WriteDirect(10, 21, Line("╔", "═", "╗", 35), attr);
  for (int row = 11; row < bottom; ++row) console::WriteDirect(row, 21, Line("║", " ", "║", 35), attr);
  console::WriteDirect(bottom, 21, Line("╚", "═", "╝", 35), attr);
}

void DrawTitleBox() {
  DrawScreenFrame();
  DrawInfoBox();
  console::WriteDirect(11, 37, "TORVA", kClockAttr);
  // TRANSLATORS: Under the name in the title box; {1} is the version ("2.20").
  // [room 35; {1} 4]
  const std::string version = text::Fill(_("Version {1}"), {"2.20"});
  // Where the English stands, as near its middle as a longer text allows.
  const int width = static_cast<int>(text::ProgramText::Columns(version));
  console::WriteDirect(12, std::clamp(34 - (width - 12) / 2, 22, 57 - width), version, kClockAttr);
  console::TextColor(14);
  console::TextBackground(0);
}

}  // namespace shell
