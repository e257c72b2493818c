/*
 * Tests DateTime's civil calendar arithmetic and range checks. Every day from 0001-01-01 to
 * 9999-12-31 converts to civil fields and back, leap-year rules hold, and known tick counts
 * decompose into fields and a day of the week. Out-of-range fields and ticks throw
 * OutOfRangeError, and Local values keep their offset while equality compares ticks only.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "platform/culture/DateTime.h"
#include "platform/runtime/Failures.h"

namespace zandrel {
namespace {

TEST(DateTimeTest, EveryDayOfTheRangeRoundTripsAndFollowsTheDayBefore) {
  // MaxTicks divided by TicksPerDay is the day number of 9999-12-31, counting 0001-01-01 as day 0.
  const int64_t lastDay = DateTime::MaxTicks / DateTime::TicksPerDay;
  ASSERT_EQ(lastDay, 3'652'058);
  int year = 0, month = 0, day = 0;
  DateTime::CivilFromDays(0, year, month, day);
  ASSERT_EQ((std::tuple{year, month, day}), (std::tuple{1, 1, 1}));
  // Each day must round-trip through DaysFromCivil and follow the day before. Either the day
  // increments within a month, or day 1 follows the last day of the previous month, with January
  // following December of the previous year. ASSERT stops at the first failure rather than
  // reporting millions.
  for (int64_t n = 1; n <= lastDay; ++n) {
    const int previousYear = year, previousMonth = month, previousDay = day;
    DateTime::CivilFromDays(n, year, month, day);
    ASSERT_EQ(DateTime::DaysFromCivil(year, month, day), n) << year << "-" << month << "-" << day;
    if (day != 1) {
      ASSERT_EQ((std::tuple{year, month, day}),
                (std::tuple{previousYear, previousMonth, previousDay + 1}));
    } else {
      ASSERT_EQ(previousDay, DateTime::DaysInMonth(previousYear, previousMonth)) << n;
      ASSERT_EQ(month == 1 ? year - 1 : year, previousYear) << n;
      ASSERT_EQ(month == 1 ? 12 : month - 1, previousMonth) << n;
    }
  }
  EXPECT_EQ((std::tuple{year, month, day}), (std::tuple{9999, 12, 31}));
}

TEST(DateTimeTest, LeapYears) {
  struct Case {
    int year;
    bool leap;
  };
  // Covers the century rules: 100 and 1900 are not leap years, while 400 and 2000, which divide by
  // 400, are.
  for (const auto& c : {Case{1, false}, Case{4, true}, Case{100, false}, Case{400, true},
                        Case{1900, false}, Case{2000, true}, Case{2023, false}, Case{2024, true},
                        Case{9996, true}, Case{9999, false}}) {
    EXPECT_EQ(DateTime::IsLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(DateTime::DaysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
  }
}

TEST(DateTimeTest, FieldsOfKnownInstants) {
  struct Case {
    int64_t ticks;
    int year, month, day, hour, minute, second;
    int64_t ticksInSecond;
    DayOfWeek dayOfWeek;
  };
  // The rows are day 0, the Unix epoch, 2000-01-01, an instant with a sub-second part, and the
  // last tick. Each one must also rebuild exactly from its fields through FromParts.
  const Case cases[] = {
      {0, 1, 1, 1, 0, 0, 0, 0, DayOfWeek::Monday},
      {621'355'968'000'000'000, 1970, 1, 1, 0, 0, 0, 0, DayOfWeek::Thursday},
      {630'822'816'000'000'000, 2000, 1, 1, 0, 0, 0, 0, DayOfWeek::Saturday},
      {638'775'708'051'234'567, 2025, 3, 14, 17, 40, 5, 1'234'567, DayOfWeek::Friday},
      {DateTime::MaxTicks, 9999, 12, 31, 23, 59, 59, 9'999'999, DayOfWeek::Friday},
  };
  for (const auto& c : cases) {
    const DateTime value(c.ticks, DateTimeKind::Unspecified);
    EXPECT_EQ(value.Year(), c.year) << c.ticks;
    EXPECT_EQ(value.Month(), c.month) << c.ticks;
    EXPECT_EQ(value.Day(), c.day) << c.ticks;
    EXPECT_EQ(value.Hour(), c.hour) << c.ticks;
    EXPECT_EQ(value.Minute(), c.minute) << c.ticks;
    EXPECT_EQ(value.Second(), c.second) << c.ticks;
    EXPECT_EQ(value.TicksInSecond(), c.ticksInSecond) << c.ticks;
    EXPECT_EQ(value.GetDayOfWeek(), c.dayOfWeek) << c.ticks;
    EXPECT_EQ(DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second,
                                  c.ticksInSecond, DateTimeKind::Utc)
                  .Ticks(),
              c.ticks);
  }
}

TEST(DateTimeTest, ImpossibleFieldsAndTicksOutsideTheRangeAreRejected) {
  // FromParts rejects February 29 in non-leap years, including the century year 1900, as well as
  // years 0 and 10000, month 13 and hour 24. The constructor and AddTicks reject ticks below 0 or
  // above MaxTicks.
  EXPECT_THROW(DateTime::FromParts(2023, 2, 29, 0, 0, 0, 0, DateTimeKind::Utc), OutOfRangeError);
  EXPECT_THROW(DateTime::FromParts(1900, 2, 29, 0, 0, 0, 0, DateTimeKind::Utc), OutOfRangeError);
  EXPECT_THROW(DateTime::FromParts(0, 12, 31, 0, 0, 0, 0, DateTimeKind::Utc), OutOfRangeError);
  EXPECT_THROW(DateTime::FromParts(10000, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc), OutOfRangeError);
  EXPECT_THROW(DateTime::FromParts(2025, 13, 1, 0, 0, 0, 0, DateTimeKind::Utc), OutOfRangeError);
  EXPECT_THROW(DateTime::FromParts(2025, 1, 1, 24, 0, 0, 0, DateTimeKind::Utc), OutOfRangeError);
  EXPECT_THROW(DateTime(-1, DateTimeKind::Utc), OutOfRangeError);
  EXPECT_THROW(DateTime(DateTime::MaxTicks + 1, DateTimeKind::Utc), OutOfRangeError);
  EXPECT_THROW(DateTime(DateTime::MaxTicks, DateTimeKind::Utc).AddTicks(1), OutOfRangeError);
  EXPECT_THROW(DateTime(0, DateTimeKind::Utc).AddTicks(-1), OutOfRangeError);
}

TEST(DateTimeTest, LocalValueKeepsItsOffsetAndComparesByTicksAlone) {
  const int64_t offset = -4 * DateTime::TicksPerHour;
  const DateTime local = DateTime::Local(1'000 * DateTime::TicksPerDay, offset);
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  EXPECT_EQ(local.UtcOffsetTicks(), offset);
  // Ticks hold the wall clock and UtcTicks subtracts the offset, so with -4 hours the UTC instant
  // is four hours later than Ticks.
  EXPECT_EQ(local.UtcTicks(), local.Ticks() - offset);
  const DateTime later = local.AddTicks(DateTime::TicksPerMinute);
  EXPECT_EQ(later.UtcOffsetTicks(), offset);
  EXPECT_EQ(later.Kind(), DateTimeKind::Local);

  // Equality ignores kind and offset: a UTC value and a Local value with another offset compare
  // equal when their Ticks match.
  EXPECT_EQ(local, DateTime(local.Ticks(), DateTimeKind::Utc));
  EXPECT_EQ(local, DateTime::Local(local.Ticks(), offset - DateTime::TicksPerHour));
  EXPECT_FALSE(local == later);
}

}  // namespace
}  // namespace zandrel
