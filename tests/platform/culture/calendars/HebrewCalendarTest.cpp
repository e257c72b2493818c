#include <gtest/gtest.h>

#include "platform/culture/calendars/HebrewCalendar.h"
#include "platform/culture/calendars/KnownDates.h"
#include "platform/runtime/Failures.h"

namespace zandrel {
namespace {

TEST(HebrewCalendarTest, RoshHashanah) {
  const HebrewCalendar hebrew;
  EXPECT_EQ(hebrew.Id(), CalendarId::Hebrew);
  ExpectDates(hebrew, {
                          {1939, 9, 14, {1, 5700, 1, 1}},
                          {1999, 9, 11, {1, 5760, 1, 1}},
                          {2019, 9, 30, {1, 5780, 1, 1}},
                          {2020, 9, 19, {1, 5781, 1, 1}},
                          {2021, 9, 7, {1, 5782, 1, 1}},
                          {2022, 9, 26, {1, 5783, 1, 1}},
                          {2023, 9, 16, {1, 5784, 1, 1}},
                          {2024, 10, 3, {1, 5785, 1, 1}},
                          {2025, 9, 23, {1, 5786, 1, 1}},
                      });
}

// 1 Tishri by the traditional rules: the molad of Tishri (from the molad of Tohu, Monday
// 5 hours 204 parts, in steps of 29 days 12 hours 793 parts, hours counted from 6 pm) moves to
// the next day when it falls at or after noon; from Tuesday to Thursday in a common year when
// it falls on Tuesday at or after 9 hours 204 parts; to Tuesday after a leap year when it
// falls on Monday at or after 15 hours 589 parts; and off Sunday, Wednesday and Friday.
TEST(HebrewCalendarTest, NewYearFollowsThePostponementRules) {
  constexpr int64_t kPartsPerHour = 1080;
  constexpr int64_t kPartsPerDay = 24 * kPartsPerHour;
  auto leap = [](int year) { return (7 * year + 1) % 19 < 7; };
  // Day 0 of this count is a Sunday; RH 5784 fixes its place on DateTime's day numbers.
  auto roshHashanah = [&](int year) {
    const int64_t months = (235 * int64_t{year} - 234) / 19;
    const int64_t molad = kPartsPerDay + 5 * kPartsPerHour + 204 +
                          months * (29 * kPartsPerDay + 12 * kPartsPerHour + 793);
    int64_t day = molad / kPartsPerDay;
    const int64_t parts = molad % kPartsPerDay;
    if (parts >= 18 * kPartsPerHour) {
      ++day;
    } else if (day % 7 == 2 && parts >= 9 * kPartsPerHour + 204 && !leap(year)) {
      return day + 2;
    } else if (day % 7 == 1 && parts >= 15 * kPartsPerHour + 589 && leap(year - 1)) {
      return day + 1;
    }
    return day % 7 == 0 || day % 7 == 3 || day % 7 == 5 ? day + 1 : day;
  };
  const int64_t offset = DateTime::DaysFromCivil(2023, 9, 16) - roshHashanah(5784);
  for (int year = 5343; year <= 6000; ++year) {
    ASSERT_EQ(HebrewCalendar::NewYearDay(year), roshHashanah(year) + offset) << year;
  }
  // 5462 and 5807: a Sunday molad after a leap year gives a Monday new year.
  EXPECT_EQ(HebrewCalendar::NewYearDay(5462), DateTime::DaysFromCivil(1701, 10, 3));
  EXPECT_EQ(HebrewCalendar::NewYearDay(5807), DateTime::DaysFromCivil(2046, 10, 1));
}

TEST(HebrewCalendarTest, LeapYearsHaveAdarIAndAdarII) {
  const HebrewCalendar hebrew;
  ExpectDates(hebrew, {
                          {2024, 2, 10, {1, 5784, 6, 1}},    // 1 Adar I
                          {2024, 2, 23, {1, 5784, 6, 14}},   // Purim Katan
                          {2024, 3, 11, {1, 5784, 7, 1}},    // 1 Adar II
                          {2024, 3, 24, {1, 5784, 7, 14}},   // Purim
                          {2024, 4, 23, {1, 5784, 8, 15}},   // Passover
                          {2024, 10, 2, {1, 5784, 13, 29}},  // 29 Elul
                          {2024, 10, 12, {1, 5785, 1, 10}},  // Yom Kippur
                          {2024, 12, 26, {1, 5785, 3, 25}},  // Hanukkah
                          {2025, 3, 14, {1, 5785, 6, 14}},   // Purim
                          {2025, 4, 13, {1, 5785, 7, 15}},   // Passover
                          {2025, 9, 22, {1, 5785, 12, 29}},  // 29 Elul
                      });
  EXPECT_TRUE(hebrew.IsLeapYear(5784));
  EXPECT_EQ(hebrew.GetMonthsInYear(5784), 13);
  EXPECT_EQ(hebrew.GetLeapMonth(5784), 7);
  EXPECT_TRUE(hebrew.IsLeapMonth(5784, 7));
  EXPECT_FALSE(hebrew.IsLeapMonth(5784, 6));
  EXPECT_EQ(hebrew.GetDaysInMonth(5784, 6), 30);
  EXPECT_EQ(hebrew.GetDaysInMonth(5784, 7), 29);
  EXPECT_FALSE(hebrew.IsLeapYear(5785));
  EXPECT_EQ(hebrew.GetMonthsInYear(5785), 12);
  EXPECT_EQ(hebrew.GetLeapMonth(5785), 0);
  EXPECT_FALSE(hebrew.IsLeapMonth(5785, 7));
  EXPECT_EQ(hebrew.GetDaysInMonth(5785, 6), 29);
  EXPECT_THROW(hebrew.ToDayNumber(5785, 13, 1), OutOfRangeError);
  // Years 3, 6, 8, 11, 14, 17 and 19 of the cycle are leap years.
  for (int year = 5777; year <= 5795; ++year) {
    const int position = (year - 1) % 19 + 1;
    const bool leap = position == 3 || position == 6 || position == 8 || position == 11 ||
                      position == 14 || position == 17 || position == 19;
    EXPECT_EQ(hebrew.IsLeapYear(year), leap) << year;
  }
}

TEST(HebrewCalendarTest, HeshvanAndKislevFollowTheYearsLength) {
  const HebrewCalendar hebrew;
  struct Case {
    int year, length, heshvan, kislev;
  };
  for (const Case& c : {Case{5783, 355, 30, 30}, Case{5784, 383, 29, 29}, Case{5785, 355, 30, 30},
                        Case{5786, 354, 29, 30}}) {
    EXPECT_EQ(hebrew.NewYearDay(c.year + 1) - hebrew.NewYearDay(c.year), c.length) << c.year;
    EXPECT_EQ(hebrew.GetDaysInMonth(c.year, 2), c.heshvan) << c.year;
    EXPECT_EQ(hebrew.GetDaysInMonth(c.year, 3), c.kislev) << c.year;
  }
}

TEST(HebrewCalendarTest, ServesFrom1583To2239) {
  const HebrewCalendar hebrew;
  ExpectDates(hebrew, {
                          {1583, 1, 1, {1, 5343, 4, 7}},
                          {2239, 9, 29, {1, 5999, 13, 29}},
                      });
  EXPECT_THROW(hebrew.FromDayNumber(DateTime::DaysFromCivil(1582, 12, 31)), OutOfRangeError);
  EXPECT_THROW(hebrew.FromDayNumber(DateTime::DaysFromCivil(2239, 9, 30)), OutOfRangeError);
  EXPECT_THROW(hebrew.ToDayNumber(5343, 4, 6), OutOfRangeError);
  EXPECT_THROW(hebrew.ToDayNumber(5342, 1, 1), OutOfRangeError);
  EXPECT_THROW(hebrew.ToDayNumber(6000, 1, 1), OutOfRangeError);
}

}  // namespace
}  // namespace zandrel
