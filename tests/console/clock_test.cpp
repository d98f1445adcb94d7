/*
 * Checks that FormatPicture fills time and date pictures from a DateTime, and that WeekdayOf gives
 * the weekday number the date picture's name depends on. The hour shows in 12-hour form with am or
 * pm; months are numbered from 1 and weekdays from 0 for Sunday.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "console/clock.h"

namespace {

using console::DateTime;
using console::FormatPicture;

struct PictureCase {
  int hour, minute, second, day;
  std::string_view picture;
  std::string expected;
};

class Pictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, Format) {
  const auto& c = GetParam();
  DateTime t;
  t.year = 1992;
  t.month = 2;
  t.day = c.day;
  // The weekday is worked out from the date so that the date picture's name matches it.
  t.weekday = console::WeekdayOf(1992, 2, c.day);
  t.hour = c.hour;
  t.minute = c.minute;
  t.second = c.second;
  EXPECT_EQ(FormatPicture(c.picture, t), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Clock, Pictures,
    ::testing::Values(PictureCase{0, 5, 9, 10, console::kLongTimePicture, " 12:05:09 am "},
                      PictureCase{12, 0, 0, 10, console::kLongTimePicture, " 12:00:00 pm "},
                      PictureCase{13, 7, 0, 10, console::kShortTimePicture, " 01:07 pm "},
                      PictureCase{15, 46, 32, 10, console::kLongTimePicture, " 03:46:32 pm "},
                      PictureCase{23, 59, 59, 10, console::kShortTimePicture, " 11:59 pm "},
                      PictureCase{11, 59, 0, 10, console::kShortTimePicture, " 11:59 am "},
                      PictureCase{0, 0, 0, 10, console::kDatePicture, " Mon Feb 10 1992 "},
                      PictureCase{0, 0, 0, 5, console::kDatePicture, " Wed Feb 05 1992 "}),
    [](const auto& p) {  // the letters and digits of the expected text: 120509am, WedFeb051992
      std::string name;
      for (char c : p.param.expected)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });

TEST(Clock, EveryMonthAndWeekdayName) {
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  DateTime t;
  for (int m = 1; m <= 12; ++m) {
    t.month = m;
    // Month m indexes the names from 1, so m - 1.
    EXPECT_EQ(FormatPicture("nnn", t), months[m - 1]);
  }
  for (int d = 0; d < 7; ++d) {
    t.weekday = d;
    EXPECT_EQ(FormatPicture("www", t), days[d]);
  }
  // Saturday is 6, counting from Sunday as 0.
  EXPECT_EQ(console::WeekdayOf(2026, 12, 12), 6);  // a Saturday
}

}  // namespace
