/*
 * Checks the tabular Hijri calendar. ExpectDates covers known Gregorian days for several year
 * starts, a year's last day and the last supported day. The test also checks the range limits and
 * the 30-year cycle of 11 leap years, in which the twelfth month grows from 29 to 30 days.
 */
#include <gtest/gtest.h>

#include "platform/culture/calendars/HijriCalendar.h"
#include "platform/culture/calendars/KnownDates.h"
#include "platform/runtime/Failures.h"

namespace zandrel {
namespace {

TEST(HijriCalendarTest, ConvertsKnownDates) {
  const HijriCalendar hijri;
  EXPECT_EQ(hijri.Id(), CalendarId::Hijri);
  ExpectDates(hijri, {
                         {622, 7, 18, {1, 1, 1, 1}},  // Thursday 15 July 622 (Julian)
                         {1591, 10, 18, {1, 1000, 1, 1}},
                         {1999, 4, 16, {1, 1420, 1, 1}},
                         {2023, 7, 18, {1, 1445, 1, 1}},
                         {2024, 7, 6, {1, 1445, 12, 30}},
                         {2024, 7, 7, {1, 1446, 1, 1}},
                         {2025, 2, 28, {1, 1446, 9, 1}},
                         {2025, 3, 14, {1, 1446, 9, 15}},
                         {9999, 12, 31, {1, 9666, 4, 3}},
                     });
  // The range opens on day 1 of year 1, so no earlier day of the calendar exists.
  EXPECT_EQ(hijri.MinSupportedDateTime().DayNumber(), DateTime::DaysFromCivil(622, 7, 18));
  // 31 December 9999 is year 9666, month 4, day 3, so the next day and any later year throw.
  EXPECT_THROW(hijri.ToDayNumber(9666, 4, 4), OutOfRangeError);
  EXPECT_THROW(hijri.ToDayNumber(9667, 1, 1), OutOfRangeError);
}

TEST(HijriCalendarTest, ElevenLeapYearsInThirty) {
  const HijriCalendar hijri;
  int leapYears = 0;
  for (int year = 1411; year <= 1440; ++year) {
    // Position of the year in its 30-year cycle: 1411 gives 1410 % 30 + 1 = 1 and 1440 gives 30,
    // so the loop covers exactly one cycle.
    const int position = (year - 1) % 30 + 1;
    const bool leap = position == 2 || position == 5 || position == 7 || position == 10 ||
                      position == 13 || position == 16 || position == 18 || position == 21 ||
                      position == 24 || position == 26 || position == 29;
    EXPECT_EQ(hijri.IsLeapYear(year), leap) << year;
    EXPECT_EQ(hijri.GetDaysInMonth(year, 12), leap ? 30 : 29) << year;
    leapYears += leap;
  }
  EXPECT_EQ(leapYears, 11);
  EXPECT_EQ(hijri.GetDaysInMonth(1446, 1), 30);
  EXPECT_EQ(hijri.GetDaysInMonth(1446, 2), 29);
  EXPECT_EQ(hijri.GetMonthsInYear(1446), 12);
  // There is no leap month: a leap year puts its extra day into month 12 instead.
  EXPECT_EQ(hijri.GetLeapMonth(1445), 0);
}

}  // namespace
}  // namespace zandrel
