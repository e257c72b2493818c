/*
 * Checks the Umm al-Qura calendar, which serves only the years FirstYear to LastYear of its table.
 * The tests cover known Gregorian days of new years, Ramadan and feasts, and the exact first and
 * last served days. Days, dates, month lengths and leap-year questions outside that span must
 * throw OutOfRangeError. In every year of the table, months must have 29 or 30 days, years 354 or
 * 355, and IsLeapYear must be true just for 355.
 */
#include <gtest/gtest.h>

#include "platform/culture/calendars/KnownDates.h"
#include "platform/culture/calendars/UmAlQuraCalendar.h"
#include "platform/runtime/Failures.h"

namespace zandrel {
namespace {

TEST(UmAlQuraCalendarTest, ConvertsKnownDates) {
  const UmAlQuraCalendar calendar;
  EXPECT_EQ(calendar.Id(), CalendarId::UmAlQura);
  // These dates can differ by a day from the tabular calendar in HijriCalendarTest: here 1420
  // begins on 17 April 1999, there on 16 April.
  ExpectDates(calendar, {
                            {1900, 4, 30, {1, 1318, 1, 1}},
                            {1999, 4, 17, {1, 1420, 1, 1}},
                            {2023, 3, 23, {1, 1444, 9, 1}},    // Ramadan
                            {2024, 3, 11, {1, 1445, 9, 1}},    // Ramadan
                            {2024, 4, 10, {1, 1445, 10, 1}},   // Eid al-Fitr
                            {2024, 6, 16, {1, 1445, 12, 10}},  // Eid al-Adha
                            {2024, 7, 7, {1, 1446, 1, 1}},
                            {2025, 3, 1, {1, 1446, 9, 1}},
                            {2025, 3, 14, {1, 1446, 9, 14}},
                            {2025, 3, 30, {1, 1446, 10, 1}},
                            {2025, 6, 26, {1, 1447, 1, 1}},
                            {2029, 5, 14, {1, 1451, 1, 1}},
                            {2076, 11, 27, {1, 1500, 1, 1}},
                            {2077, 11, 16, {1, 1500, 12, 30}},
                        });
}

TEST(UmAlQuraCalendarTest, ServesOnlyTheYearsOfItsTable) {
  const UmAlQuraCalendar calendar;
  // Year 1318, month 1, day 1 and year 1500, month 12, day 30 bound the range, as the last two
  // known dates show.
  EXPECT_EQ(calendar.MinSupportedDateTime().DayNumber(), DateTime::DaysFromCivil(1900, 4, 30));
  EXPECT_EQ(calendar.MaxSupportedDateTime().DayNumber(), DateTime::DaysFromCivil(2077, 11, 16));
  EXPECT_THROW(calendar.FromDayNumber(DateTime::DaysFromCivil(1900, 4, 29)), OutOfRangeError);
  EXPECT_THROW(calendar.FromDayNumber(DateTime::DaysFromCivil(2077, 11, 17)), OutOfRangeError);
  // Day 0 lies far before the table and throws, like the day just before it.
  EXPECT_THROW(calendar.FromDayNumber(0), OutOfRangeError);
  EXPECT_THROW(calendar.ToDayNumber(1317, 12, 29), OutOfRangeError);
  EXPECT_THROW(calendar.ToDayNumber(1501, 1, 1), OutOfRangeError);
  EXPECT_THROW(calendar.GetDaysInMonth(1501, 1), OutOfRangeError);
  // Even a question about a year outside the table that names no date throws.
  EXPECT_THROW(calendar.IsLeapYear(1317), OutOfRangeError);
}

TEST(UmAlQuraCalendarTest, MonthsHave29Or30DaysAndYears354Or355) {
  const UmAlQuraCalendar calendar;
  // Walks every year of the table, summing its month lengths, so a wrong entry in any month shows
  // as a bad length, a bad year total or a leap flag that disagrees.
  for (int year = UmAlQuraCalendar::FirstYear; year <= UmAlQuraCalendar::LastYear; ++year) {
    int days = 0;
    for (int month = 1; month <= 12; ++month) {
      const int length = calendar.GetDaysInMonth(year, month);
      ASSERT_TRUE(length == 29 || length == 30) << year << '-' << month;
      days += length;
    }
    ASSERT_TRUE(days == 354 || days == 355) << year;
    // Leap means a 355-day year here, not an extra month.
    ASSERT_EQ(calendar.IsLeapYear(year), days == 355) << year;
  }
  // 1445: Muharram 29 days, Ramadan 30, Shawwal 29.
  EXPECT_EQ(calendar.GetDaysInMonth(1445, 1), 29);
  EXPECT_EQ(calendar.GetDaysInMonth(1445, 9), 30);
  EXPECT_EQ(calendar.GetDaysInMonth(1445, 10), 29);
}

}  // namespace
}  // namespace zandrel
