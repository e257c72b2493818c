/*
 * Checks the Persian calendar against Nowruz (month 1, day 1) in many years, against month ends
 * and the leap day, and against its leap years. Leap years are spaced four or five years apart.
 * The calendar's range begins on day 2 of year 1, and the day before it throws.
 */
#include <gtest/gtest.h>

#include "platform/culture/calendars/KnownDates.h"
#include "platform/culture/calendars/PersianCalendar.h"
#include "platform/runtime/Failures.h"

namespace zandrel {
namespace {

TEST(PersianCalendarTest, Nowruz) {
  const PersianCalendar persian;
  EXPECT_EQ(persian.Id(), CalendarId::Persian);
  // 22 March 622 maps to year 1, month 1, day 2, so the first day of year 1 lies outside the range
  // and 21 March 622 throws.
  ExpectDates(persian, {
                           {622, 3, 22, {1, 1, 1, 2}},  // the first day served
                           {1979, 3, 21, {1, 1358, 1, 1}},
                           {2012, 3, 20, {1, 1391, 1, 1}},
                           {2016, 3, 20, {1, 1395, 1, 1}},
                           {2017, 3, 21, {1, 1396, 1, 1}},
                           {2020, 3, 20, {1, 1399, 1, 1}},
                           {2021, 3, 21, {1, 1400, 1, 1}},
                           {2023, 3, 21, {1, 1402, 1, 1}},
                           {2024, 3, 20, {1, 1403, 1, 1}},
                           {2025, 3, 21, {1, 1404, 1, 1}},
                           {2026, 3, 21, {1, 1405, 1, 1}},
                       });
}

TEST(PersianCalendarTest, MonthsAndLeapYears) {
  const PersianCalendar persian;
  ExpectDates(persian, {
                           {2024, 9, 21, {1, 1403, 6, 31}},
                           {2024, 9, 22, {1, 1403, 7, 1}},
                           {2025, 3, 14, {1, 1403, 12, 24}},
                           {2025, 3, 20, {1, 1403, 12, 30}},  // leap day
                           {2026, 3, 20, {1, 1404, 12, 29}},
                       });
  // 1399 and 1403 are four years apart, but the next leap year, 1408, comes five years after 1403,
  // so a plain every-fourth-year rule would fail.
  EXPECT_TRUE(persian.IsLeapYear(1399));
  EXPECT_TRUE(persian.IsLeapYear(1403));
  EXPECT_FALSE(persian.IsLeapYear(1404));
  EXPECT_TRUE(persian.IsLeapYear(1408));  // five years after 1403
  // Month 6 has 31 days and month 7 has 30; month 12 has 30 days only in a leap year, so day 30 of
  // month 12 in 1404 throws.
  EXPECT_EQ(persian.GetDaysInMonth(1403, 6), 31);
  EXPECT_EQ(persian.GetDaysInMonth(1403, 7), 30);
  EXPECT_EQ(persian.GetDaysInMonth(1403, 12), 30);
  EXPECT_EQ(persian.GetDaysInMonth(1404, 12), 29);
  EXPECT_THROW(persian.ToDayNumber(1404, 12, 30), OutOfRangeError);
  EXPECT_EQ(persian.GetLeapMonth(1403), 0);
  EXPECT_THROW(persian.FromDayNumber(DateTime::DaysFromCivil(622, 3, 21)), OutOfRangeError);
}

}  // namespace
}  // namespace zandrel
