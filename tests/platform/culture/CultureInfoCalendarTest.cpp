/*
 * Checks that a CultureInfo built from CultureData with a given CalendarId formats dates in that
 * calendar's years, months, eras and numerals, and that dates the calendar cannot represent throw
 * OutOfRangeError. Every case goes through WithCalendar and At, so the cultures differ only in
 * their calendar and the time of day is always 17:40:05 Local.
 */
#include <gtest/gtest.h>

#include "platform/culture/CultureData.h"
#include "platform/culture/CultureInfo.h"
#include "platform/culture/DateTime.h"
#include "platform/runtime/Failures.h"

namespace zandrel {
namespace {

// Builds a culture where only the name and the calendar are set and every other field keeps its
// default, so each expectation depends on the calendar alone.
CultureInfo WithCalendar(CalendarId calendar) {
  CultureData data;
  data.name = u"xx-XX";
  data.calendar = calendar;
  return CultureInfo(data);
}

DateTime At(int year, int month, int day) {
  return DateTime::FromParts(year, month, day, 17, 40, 5, 0, DateTimeKind::Local);
}

TEST(CultureInfoCalendarTest, DatesFollowTheCulturesCalendar) {
  struct Case {
    CalendarId calendar;
    DateTime value;
    std::u16string_view pattern;
    std::u16string text;
  };
  // The Japan rows straddle era changes: 2019-04-30 is year 31 and 2019-05-01 is year 01 of the
  // next era, and 1989-01-07 is year 64 while 1989-01-08 is year 1. The second Taiwan row puts
  // 1912-01-01 in year 01.
  for (const Case& c : {
           Case{CalendarId::Gregorian, At(2025, 3, 14), u"yyyy-MM-dd (ddd) g",
                u"2025-03-14 (Fri) A.D."},
           Case{CalendarId::GregorianArabic, At(2025, 3, 14), u"yyyy/M/d g", u"2025/3/14 A.D."},
           Case{CalendarId::Japan, At(2019, 4, 30), u"yyyy-MM-dd", u"31-04-30"},
           Case{CalendarId::Japan, At(2019, 5, 1), u"yyyy-MM-dd", u"01-05-01"},
           Case{CalendarId::Japan, At(1989, 1, 7), u"yyyy/M/d", u"64/1/7"},
           Case{CalendarId::Japan, At(1989, 1, 8), u"y/M/d", u"1/1/8"},
           Case{CalendarId::Taiwan, At(2025, 3, 14), u"yyyy/MM/dd", u"114/03/14"},
           Case{CalendarId::Taiwan, At(1912, 1, 1), u"yyyy/MM/dd", u"01/01/01"},
           Case{CalendarId::Korea, At(2025, 3, 14), u"yyyy-MM-dd", u"4358-03-14"},
           Case{CalendarId::Thai, At(2025, 3, 14), u"dd/MM/yyyy ddd", u"14/03/2568 Fri"},
           Case{CalendarId::Hijri, At(2025, 3, 14), u"dd/MM/yyyy", u"15/09/1446"},
           Case{CalendarId::UmAlQura, At(2025, 3, 14), u"dd/MM/yyyy", u"14/09/1446"},
           Case{CalendarId::Persian, At(2025, 3, 14), u"yyyy/MM/dd", u"1403/12/24"},
           // 14 Adar II 5784: Hebrew numerals for year, month and day.
           Case{CalendarId::Hebrew, At(2024, 3, 24), u"dd MM yyyy",
                u"\u05D9\"\u05D3 \u05D6' \u05EA\u05E9\u05E4\"\u05D3"},
           // 29 Elul 5784, the thirteenth month, which the culture has no name for.
           Case{CalendarId::Hebrew, At(2024, 10, 2), u"MMMM", u"\u05D9\"\u05D2"},
       }) {
    // A failure names the case by the calendar's numeric id and the value's ticks.
    EXPECT_EQ(WithCalendar(c.calendar).Format(c.value, c.pattern), c.text)
        << static_cast<int>(c.calendar) << ' ' << c.value.Ticks();
  }
}

TEST(CultureInfoCalendarTest, DatesOutsideTheCalendarsRangeFail) {
  // The UmAlQura range ends between 2077-11-16, which formats as 1500/12/30, and 2077-11-17, which
  // throws. An early date, 1868-09-07, throws for Japan.
  EXPECT_THROW(WithCalendar(CalendarId::UmAlQura).Format(At(2077, 11, 17), u"MM/dd(ddd) HH:mm"),
               OutOfRangeError);
  EXPECT_THROW(WithCalendar(CalendarId::Japan).Format(At(1868, 9, 7), u"yyyy"), OutOfRangeError);
  EXPECT_EQ(WithCalendar(CalendarId::UmAlQura).Format(At(2077, 11, 16), u"yyyy/MM/dd"),
            u"1500/12/30");
}

}  // namespace
}  // namespace zandrel
