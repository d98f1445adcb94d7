#include "console/clock.h"

#include <ctime>

#include "text/messages.h"
#include "text/program_text.h"

namespace console {
namespace {

// The names of the days and months, as the clock shows them.
constexpr const char* kDays[] = {
    // TRANSLATORS: The days' and months' names in the clock of torva's frame, shortened
    // to three columns ("Mon Feb 10 1992"). [room 3]
    NC_("weekday", "Sun"),
    // TRANSLATORS: [room 3]
    NC_("weekday", "Mon"),
    // TRANSLATORS: [room 3]
    NC_("weekday", "Tue"),
    // TRANSLATORS: [room 3]
    NC_("weekday", "Wed"),
    // TRANSLATORS: [room 3]
    NC_("weekday", "Thu"),
    // TRANSLATORS: [room 3]
    NC_("weekday", "Fri"),
    // TRANSLATORS: [room 3]
    NC_("weekday", "Sat"),
};
constexpr const char* kMonths[] = {
    // TRANSLATORS: [room 3]
    NC_("month", "Jan"),
    // TRANSLATORS: [room 3]
    NC_("month", "Feb"),
    // TRANSLATORS: [room 3]
    NC_("month", "Mar"),
    // TRANSLATORS: [room 3]
    NC_("month", "Apr"),
    // TRANSLATORS: [room 3]
    NC_("month", "May"),
    // TRANSLATORS: [room 3]
    NC_("month", "Jun"),
    // TRANSLATORS: [room 3]
    NC_("month", "Jul"),
    // TRANSLATORS: [room 3]
    NC_("month", "Aug"),
    // TRANSLATORS: [room 3]
    NC_("month", "Sep"),
    // TRANSLATORS: [room 3]
    NC_("month", "Oct"),
    // TRANSLATORS: [room 3]
    NC_("month", "Nov"),
    // TRANSLATORS: [room 3]
    NC_("month", "Dec"),
};

// A name of the clock in its place of `width` columns (a shorter one filled with blanks).
void AppendIn(std::string& out, std::string name, std::size_t width) {
  const std::size_t columns = text::ProgramText::Columns(name);
  if (columns < width) name.append(width - columns, ' ');
  out += name;
}

void Two(std::string& out, int v) {
  out += static_cast<char>('0' + (v / 10) % 10);
  out += static_cast<char>('0' + v % 10);
}

}  // namespace

std::string FormatPicture(std::string_view p, const DateTime& t) {
  std::string out;
  std::size_t i = 0;
  auto at = [&](std::string_view token) { return p.substr(i, token.size()) == token; };
  while (i < p.size()) {
    if (at("www")) {
      AppendIn(out, C_("weekday", kDays[((t.weekday % 7) + 7) % 7]), 3);
      i += 3;
    } else if (at("nnn")) {
      AppendIn(out, C_("month", kMonths[(t.month - 1 + 12) % 12]), 3);
      i += 3;
    } else if (at("yyyy")) {
      int y = t.year;
      for (int d = 1000; d >= 1; d /= 10) out += static_cast<char>('0' + (y / d) % 10);
      i += 4;
    } else if (at("dd")) {
      Two(out, t.day);
      i += 2;
    } else if (at("hh")) {
      int h = t.hour % 12;
      Two(out, h == 0 ? 12 : h);
      i += 2;
    } else if (at("mm")) {
      Two(out, t.minute);
      i += 2;
    } else if (at("ss")) {
      Two(out, t.second);
      i += 2;
    } else if (at("te")) {
      if (t.hour < 12) {
        // TRANSLATORS: Before noon in the clock of torva's frame ("03:46 am"). [room 2]
        AppendIn(out, C_("clock", "am"), 2);
      } else {
        // TRANSLATORS: After noon in the clock of torva's frame ("03:46 pm"). [room 2]
        AppendIn(out, C_("clock", "pm"), 2);
      }
      i += 2;
    } else {
      out += p[i++];
    }
  }
  return out;
}

int WeekdayOf(int y, int m, int d) {
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

DateTime LocalDateTime(std::int64_t unixMicros) {
  std::time_t secs = static_cast<std::time_t>(unixMicros / 1000000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  DateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.weekday = tm.tm_wday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.millisecond = static_cast<int>((unixMicros / 1000) % 1000);
  return t;
}

}  // namespace console
