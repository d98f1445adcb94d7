// The framed blue background of TORVA's screens, its clock, and the title box.
#pragma once

#include <string_view>

#include "console/types.h"

namespace shell {

// The blue double-line frame on a cleared screen, date and short time in its top
// border. Leaves the text attribute at 0x0F and the cursor at row 25, column 1.
void DrawScreenFrame();
// The menu's key reader: keeps the date and the time with seconds current in the
// top border while no key and no mouse button is waiting.
console::KeyWord WaitKeyWithClock();
// Moves the cursor (a position outside the screen leaves it) and writes by teletype.
void GotoAndWrite(int col, int row, std::string_view text);
// The 37 x 8 box of the title and empty-topic screens, from row 10; a text in the
// learner's language that needs more than its six rows makes it taller.
void DrawInfoBox(int innerRows = 6);
void DrawTitleBox();

}  // namespace shell
