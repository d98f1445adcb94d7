// The date and time of day, and formatting them by picture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

struct DateTime {
  int year = 1992, month = 2, day = 10;  // month 1..12
  int weekday = 1;                       // 0 = Sunday
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Pictures: "www" weekday, "nnn" month name (three columns: the first three letters in
// English, the shortened name of the learner's language otherwise),
// "dd" day, "yyyy" year, "hh" 12-hour clock (0 shows as 12), "mm" minutes,
// "ss" seconds, "te" am/pm. Every other character is copied.
std::string FormatPicture(std::string_view picture, const DateTime& t);

// Broken-down local time of a Unix time in microseconds.
DateTime LocalDateTime(std::int64_t unixMicros);
// Weekday (0 = Sunday) of a date in the proleptic Gregorian calendar.
int WeekdayOf(int year, int month, int day);

inline constexpr std::string_view kDatePicture = " www nnn dd yyyy ";
inline constexpr std::string_view kShortTimePicture = " hh:mm te ";
inline constexpr std::string_view kLongTimePicture = " hh:mm:ss te ";

}  // namespace console
