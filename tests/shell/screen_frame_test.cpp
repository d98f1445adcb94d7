#include <gtest/gtest.h>

#include "console/console.h"
#include "shell/screen_frame.h"
#include "tests/support/headless_fixture.h"

namespace {

using testing_support::HeadlessTest;

class ScreenFrame : public HeadlessTest {};

TEST_F(ScreenFrame, FrameDateAndTime) {
  console::SetTextAttr(0x4F);  // row 25 keeps the attribute of the clearing
  shell::DrawScreenFrame();
  EXPECT_EQ(RowBytes(1), "\xC9\xCD Mon Feb 10 1992 " + std::string(46, '\xCD') + " 12:00 am " + std::string(4, '\xCD') + "\xBB");
  for (int row = 2; row <= 23; ++row) EXPECT_EQ(Row(row), "║" + std::string(78, ' ') + "║") << row;
  EXPECT_EQ(RowBytes(24), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(AttrAt(1, 1), 0x1F);
  EXPECT_EQ(AttrAt(3, 1), 0x1B);
  EXPECT_EQ(AttrAt(19, 1), 0x1B);
  EXPECT_EQ(AttrAt(20, 1), 0x1F);
  EXPECT_EQ(AttrAt(66, 1), 0x1B);
  EXPECT_EQ(AttrAt(75, 1), 0x1B);
  EXPECT_EQ(AttrAt(76, 1), 0x1F);
  EXPECT_EQ(AttrAt(40, 12), 0x1F);
  EXPECT_EQ(AttrAt(1, 25), 0x4F);
  EXPECT_EQ(console::CursorRow(), 25);
  EXPECT_EQ(console::CursorCol(), 1);
  EXPECT_EQ(console::TextAttr(), 0x0F);
  console::Write("x");
  EXPECT_EQ(AttrAt(1, 25), 0x0F);
}

TEST_F(ScreenFrame, ClockShowsSecondsWhileWaitingAndStopsOnAKey) {
  shell::DrawScreenFrame();
  hb->AddKey('q', 2'300'000);  // 2.3 s later
  EXPECT_EQ(shell::WaitKeyWithClock(), 'q');
  // Presented screens showed the seconds ticking; the last one before the key says 00:02.
  std::string row = console::GetScreen().RowBytes(1);
  EXPECT_EQ(row.substr(65, 13), " 12:00:02 am ");
  // About one presentation per second, not a busy loop.
  EXPECT_LE(hb->Presents(), 5);
}

TEST_F(ScreenFrame, TitleBox) {
  shell::DrawTitleBox();
  EXPECT_EQ(RowBytes(10).substr(0, 21), "\xBA" + std::string(19, ' ') + "\xC9");
  EXPECT_EQ(RowBytes(11).substr(20, 37), "\xBA" + std::string(15, ' ') + "TORVA" + std::string(15, ' ') + "\xBA");
  EXPECT_EQ(RowBytes(12).substr(33, 12), "Version 2.20");
  EXPECT_EQ(RowBytes(17).substr(20, 37), "\xC8" + std::string(35, '\xCD') + "\xBC");
  EXPECT_EQ(AttrAt(21, 10), 0x17);
  EXPECT_EQ(AttrAt(37, 11), 0x1B);
  EXPECT_EQ(AttrAt(22, 13), 0x17);
  EXPECT_EQ(console::TextAttr(), 0x0E);
}

}  // namespace
