/*
 * Pins the era calendars built on Gregorian months and days. The Japanese calendar is checked
 * across its five eras and the first day it serves. The Taiwan, Korean and Thai calendars each
 * have one era, with years that are the Gregorian year shifted by a fixed amount. Known dates go
 * both ways through ExpectDates, and years past an era's end, year 0, unknown eras and days before
 * the first served day must throw OutOfRangeError.
 */
#include <gtest/gtest.h>

#include "platform/culture/calendars/EraCalendar.h"
#include "platform/culture/calendars/KnownDates.h"
#include "platform/runtime/Failures.h"

namespace zandrel {
namespace {

TEST(EraCalendarTest, JapaneseErasChangeOnTheirFirstDays) {
  const EraCalendar& japanese = EraCalendar::Japanese();
  EXPECT_EQ(japanese.Id(), CalendarId::Japan);
  // Each pair puts the last day of one era next to the first day of the next, so being off by a
  // day at an era change shows in either direction.
  ExpectDates(japanese, {
                            {1868, 9, 8, {1, 1, 9, 8}},       // Meiji 1, the first day served
                            {1912, 7, 29, {1, 45, 7, 29}},    // Meiji 45
                            {1912, 7, 30, {2, 1, 7, 30}},     // Taisho 1
                            {1926, 12, 24, {2, 15, 12, 24}},  // Taisho 15
                            {1926, 12, 25, {3, 1, 12, 25}},   // Showa 1
                            {1989, 1, 7, {3, 64, 1, 7}},      // Showa 64
                            {1989, 1, 8, {4, 1, 1, 8}},       // Heisei 1
                            {2019, 4, 30, {4, 31, 4, 30}},    // Heisei 31
                            {2019, 5, 1, {5, 1, 5, 1}},       // Reiwa 1
                            {2025, 3, 14, {5, 7, 3, 14}},     // Reiwa 7
                            {9999, 12, 31, {5, 7981, 12, 31}},
                        });
  // The Japanese range starts on 8 September 1868, inside Meiji 1, not on that year's 1 January.
  EXPECT_EQ(japanese.MinSupportedDateTime().DayNumber(), DateTime::DaysFromCivil(1868, 9, 8));
  EXPECT_THROW(japanese.FromDayNumber(DateTime::DaysFromCivil(1868, 9, 7)), OutOfRangeError);
}

TEST(EraCalendarTest, JapaneseYearsBelongToTheirEras) {
  const EraCalendar& japanese = EraCalendar::Japanese();
  // The current era is Reiwa (5).
  EXPECT_EQ(japanese.ToDayNumber(1, 5, 1), DateTime::DaysFromCivil(2019, 5, 1));
  EXPECT_EQ(japanese.ToDayNumber(1, 5, 1, Calendar::CurrentEra), japanese.ToDayNumber(1, 5, 1, 5));
  // An era's last year runs on in the Gregorian arithmetic; a later year does not exist.
  EXPECT_EQ(japanese.ToDayNumber(31, 12, 31, 4), DateTime::DaysFromCivil(2019, 12, 31));
  // Heisei ended in its year 31, so year 32 of era 4 throws; Showa ended in year 64, so year 65 of
  // era 3 throws too. Year 0 and era 6, one past the last, are refused as well.
  EXPECT_THROW(japanese.ToDayNumber(32, 1, 1, 4), OutOfRangeError);
  EXPECT_THROW(japanese.ToDayNumber(65, 1, 1, 3), OutOfRangeError);
  EXPECT_THROW(japanese.ToDayNumber(0, 1, 1, 5), OutOfRangeError);
  EXPECT_THROW(japanese.ToDayNumber(1, 1, 1, 6), OutOfRangeError);
  // Meiji 1 lies partly before the first day served.
  EXPECT_THROW(japanese.ToDayNumber(1, 9, 7, 1), OutOfRangeError);
  // Era years map back through the era's start: Heisei 12 is 1989 + 11 = 2000, a leap year, and
  // Meiji 12 is 1868 + 11 = 1879, a common one.
  EXPECT_TRUE(japanese.IsLeapYear(12, 4));          // 2000
  EXPECT_FALSE(japanese.IsLeapYear(12, 1));         // 1879
  // Reiwa 6 is 2024, so February has 29 days; these calendars have no leap month, so GetLeapMonth
  // gives 0.
  EXPECT_EQ(japanese.GetDaysInMonth(6, 2, 5), 29);  // 2024
  EXPECT_EQ(japanese.GetLeapMonth(6, 5), 0);
}

TEST(EraCalendarTest, TaiwanCountsFrom1912) {
  const EraCalendar& taiwan = EraCalendar::Taiwan();
  EXPECT_EQ(taiwan.Id(), CalendarId::Taiwan);
  // Taiwan year = Gregorian year - 1911: 1912 gives 1, 2025 gives 114 and 9999 gives 8088.
  ExpectDates(taiwan, {
                          {1912, 1, 1, {1, 1, 1, 1}},
                          {1949, 10, 1, {1, 38, 10, 1}},
                          {2025, 3, 14, {1, 114, 3, 14}},
                          {9999, 12, 31, {1, 8088, 12, 31}},
                      });
  EXPECT_THROW(taiwan.FromDayNumber(DateTime::DaysFromCivil(1911, 12, 31)), OutOfRangeError);
  // Year 0 would fall in 1911, before the first served day.
  EXPECT_THROW(taiwan.ToDayNumber(0, 12, 31), OutOfRangeError);
}

TEST(EraCalendarTest, KoreanAndThaiAddToTheGregorianYear) {
  const EraCalendar& korean = EraCalendar::Korean();
  const EraCalendar& thai = EraCalendar::ThaiBuddhist();
  EXPECT_EQ(korean.Id(), CalendarId::Korea);
  EXPECT_EQ(thai.Id(), CalendarId::Thai);
  // Korean year = Gregorian + 2333, so year 1 gives 2334; Thai year = Gregorian + 543, so 2025
  // gives 2568.
  ExpectDates(korean, {
                          {1, 1, 1, {1, 2334, 1, 1}},
                          {2025, 3, 14, {1, 4358, 3, 14}},
                          {9999, 12, 31, {1, 12332, 12, 31}},
                      });
  ExpectDates(thai, {
                        {1, 1, 1, {1, 544, 1, 1}},
                        {2024, 2, 29, {1, 2567, 2, 29}},
                        {2025, 3, 14, {1, 2568, 3, 14}},
                        {9999, 12, 31, {1, 10542, 12, 31}},
                    });
  // Leap years follow the Gregorian year: Thai 2567 is 2024 and Thai 2568 is 2025.
  EXPECT_TRUE(thai.IsLeapYear(2567));
  EXPECT_FALSE(thai.IsLeapYear(2568));
  // Thai 543 would be Gregorian year 0 and Korean 12333 would be year 10000; both lie outside the
  // range.
  EXPECT_THROW(thai.ToDayNumber(543, 12, 31), OutOfRangeError);
  EXPECT_THROW(korean.ToDayNumber(12333, 1, 1), OutOfRangeError);
}

}  // namespace
}  // namespace zandrel
