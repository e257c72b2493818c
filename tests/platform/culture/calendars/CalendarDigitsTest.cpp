/*
 * Tests the helpers that format the year, month and day numbers of a Calendar from GetCalendar.
 * The letter count of the field sets the zero padding. Era-based calendars pad years to two digits
 * whenever more than one letter is given. The Hebrew calendar writes Hebrew numerals whatever the
 * count.
 */
#include <gtest/gtest.h>

#include "platform/culture/calendars/CalendarDigits.h"
#include "platform/culture/calendars/CalendarFactory.h"

namespace zandrel {
namespace {

TEST(CalendarDigitsTest, YearWidths) {
  struct Case {
    CalendarId calendar;
    int year;
    int letters;
    std::u16string text;
  };
  for (const Case& c : {
           // For ordinary calendars, two letters keep the last two digits, so 2025 gives 25 and
           // Persian 1403 gives 03, while other counts pad to at least that width. For era years,
           // one letter gives no padding and more letters pad to two digits without truncating, so
           // Taiwan 114 keeps all three digits.
           Case{CalendarId::Gregorian, 2025, 4, u"2025"},
           Case{CalendarId::Gregorian, 2025, 5, u"02025"},
           Case{CalendarId::Gregorian, 2025, 2, u"25"},
           Case{CalendarId::Gregorian, 2005, 1, u"5"},
           Case{CalendarId::Gregorian, 2005, 2, u"05"},
           Case{CalendarId::Gregorian, 987, 4, u"0987"},
           Case{CalendarId::Gregorian, 987, 3, u"987"},
           Case{CalendarId::GregorianArabic, 2025, 4, u"2025"},
           Case{CalendarId::Thai, 2568, 4, u"2568"},
           Case{CalendarId::Thai, 2568, 2, u"68"},
           Case{CalendarId::Korea, 4358, 4, u"4358"},
           Case{CalendarId::Hijri, 1446, 4, u"1446"},
           Case{CalendarId::UmAlQura, 1446, 4, u"1446"},
           Case{CalendarId::Persian, 1403, 4, u"1403"},
           Case{CalendarId::Persian, 1403, 2, u"03"},
           // Era years: at least two digits, however many letters.
           Case{CalendarId::Japan, 7, 4, u"07"},
           Case{CalendarId::Japan, 7, 2, u"07"},
           Case{CalendarId::Japan, 7, 1, u"7"},
           Case{CalendarId::Japan, 31, 4, u"31"},
           Case{CalendarId::Japan, 64, 3, u"64"},
           Case{CalendarId::Japan, 7981, 4, u"7981"},
           Case{CalendarId::Taiwan, 1, 4, u"01"},
           Case{CalendarId::Taiwan, 114, 4, u"114"},
           Case{CalendarId::Taiwan, 114, 2, u"114"},
           // Hebrew numerals, whatever the letters.
           Case{CalendarId::Hebrew, 5785, 4, u"\u05EA\u05E9\u05E4\"\u05D4"},
           Case{CalendarId::Hebrew, 5785, 2, u"\u05EA\u05E9\u05E4\"\u05D4"},
       }) {
    EXPECT_EQ(FormatCalendarYear(GetCalendar(c.calendar), c.year, c.letters), c.text)
        << static_cast<int>(c.calendar) << ' ' << c.year << ' ' << c.letters;
  }
}

TEST(CalendarDigitsTest, MonthAndDay) {
  // Month and day numbers pad to the letter count but never truncate, so 14 with two letters stays
  // 14. The Hebrew calendar uses Hebrew numerals for months and days as well.
  const Calendar& japanese = GetCalendar(CalendarId::Japan);
  EXPECT_EQ(FormatCalendarMonthOrDay(japanese, 3, 2), u"03");
  EXPECT_EQ(FormatCalendarMonthOrDay(japanese, 3, 1), u"3");
  EXPECT_EQ(FormatCalendarMonthOrDay(japanese, 14, 2), u"14");
  EXPECT_EQ(FormatCalendarMonthOrDay(GetCalendar(CalendarId::Hijri), 9, 2), u"09");
  const Calendar& hebrew = GetCalendar(CalendarId::Hebrew);
  EXPECT_EQ(FormatCalendarMonthOrDay(hebrew, 7, 2), u"\u05D6'");          // ז'
  EXPECT_EQ(FormatCalendarMonthOrDay(hebrew, 14, 2), u"\u05D9\"\u05D3");  // י"ד
  EXPECT_EQ(FormatCalendarMonthOrDay(hebrew, 15, 1), u"\u05D8\"\u05D5");  // ט"ו
}

}  // namespace
}  // namespace zandrel
