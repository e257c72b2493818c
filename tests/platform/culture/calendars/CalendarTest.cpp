/*
 * Runs shared properties over every distinct calendar arithmetic through a parameterised suite.
 * Each day of the supported range must round-trip through FromDayNumber and ToDayNumber and step
 * to the next date as months, years and eras should. The range edges must throw OutOfRangeError
 * just outside, and invalid days, months and eras must be refused. Two plain tests check that the
 * weekday comes from the DateTime alone, and that the Japanese calendar reads its fields from a
 * DateTime and builds one back.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/culture/calendars/Calendar.h"
#include "platform/culture/calendars/CalendarFactory.h"
#include "platform/runtime/Failures.h"

namespace zandrel {
namespace {

// One identifier per distinct arithmetic: the Gregorian display variants are left out, since
// CalendarFactoryTest shows they share the Gregorian one.
constexpr CalendarId kAll[] = {CalendarId::Gregorian, CalendarId::Japan,  CalendarId::Taiwan,
                               CalendarId::Korea,     CalendarId::Thai,   CalendarId::Hijri,
                               CalendarId::UmAlQura,  CalendarId::Hebrew, CalendarId::Persian};

class EveryCalendar : public testing::TestWithParam<CalendarId> {};

// Each day of the range maps to a date and back, consecutive days give consecutive dates (the
// next day of the month, or day 1 of the next month or year), and the month lengths and the
// leap month agree with what the days show.
TEST_P(EveryCalendar, WalksTheWholeRangeDayByDay) {
  const Calendar& calendar = GetCalendar(GetParam());
  const int64_t first = calendar.MinSupportedDateTime().DayNumber();
  const int64_t last = calendar.MaxSupportedDateTime().DayNumber();
  CalendarDate previous = calendar.FromDayNumber(first);
  // The walk starts from the second day, with previous holding the day before it, so each day is
  // compared with its predecessor. For the Gregorian calendar the range runs from year 1 to 9999,
  // some 3.65 million days.
  for (int64_t day = first + 1; day <= last; ++day) {
    const CalendarDate date = calendar.FromDayNumber(day);
    // Round trip: the date read for a day, era included, must convert back to that same day
    // number.
    ASSERT_EQ(calendar.ToDayNumber(date.year, date.month, date.day, date.era), day);
    if (date.day != 1) {
      ASSERT_EQ(date.day, previous.day + 1) << day;
      ASSERT_EQ(date.month, previous.month) << day;
    } else {
      // A day 1 means the previous month is done, so its last day must equal that month's length
      // in its year and era.
      ASSERT_EQ(previous.day, calendar.GetDaysInMonth(previous.year, previous.month, previous.era))
          << day;
      if (date.month != 1) {
        ASSERT_EQ(date.month, previous.month + 1) << day;
      } else {
        ASSERT_EQ(previous.month, calendar.GetMonthsInYear(previous.year, previous.era)) << day;
        // A new year, or the first year of a new era that begins on 1 January.
        ASSERT_TRUE(date.year == previous.year + 1 || date.era == previous.era + 1) << day;
      }
    }
    // An era change restarts the year count at 1, even in mid-year: Japanese 8 January 1989
    // becomes era 4, year 1.
    if (date.era != previous.era) {
      ASSERT_EQ(date.year, 1) << day;
    } else if (date.day != 1 || date.month != 1) {
      ASSERT_EQ(date.year, previous.year) << day;
    }
    previous = date;
  }
}

TEST_P(EveryCalendar, FailsJustOutsideItsRange) {
  const Calendar& calendar = GetCalendar(GetParam());
  const int64_t first = calendar.MinSupportedDateTime().DayNumber();
  const int64_t last = calendar.MaxSupportedDateTime().DayNumber();
  // The range is made of whole days: the minimum is midnight of its first day, and the maximum is
  // the last tick before midnight after its last day.
  EXPECT_EQ(calendar.MinSupportedDateTime().Ticks(), first * DateTime::TicksPerDay);
  EXPECT_EQ(calendar.MaxSupportedDateTime().Ticks(), (last + 1) * DateTime::TicksPerDay - 1);
  // A calendar whose range starts at day 0 has no earlier day to probe.
  if (first > 0) {
    EXPECT_THROW(calendar.FromDayNumber(first - 1), OutOfRangeError);
  }
  EXPECT_THROW(calendar.FromDayNumber(last + 1), OutOfRangeError);
  // The maximum's ticks fall at the very end of the last day, and converting them must still
  // succeed.
  EXPECT_NO_THROW(calendar.FromDateTime(calendar.MaxSupportedDateTime()));
  const CalendarDate date = calendar.FromDayNumber(first);
  // At the first supported date, day 0, month 0, one month past the year and one day past the
  // month are each refused, while everything else in the date stays valid.
  EXPECT_THROW(calendar.ToDayNumber(date.year, date.month, 0, date.era), OutOfRangeError);
  EXPECT_THROW(calendar.ToDayNumber(date.year, 0, 1, date.era), OutOfRangeError);
  EXPECT_THROW(calendar.ToDayNumber(date.year, calendar.GetMonthsInYear(date.year, date.era) + 1, 1,
                                    date.era),
               OutOfRangeError);
  EXPECT_THROW(
      calendar.ToDayNumber(date.year, date.month,
                           calendar.GetDaysInMonth(date.year, date.month, date.era) + 1, date.era),
      OutOfRangeError);
  // Era 99 lies beyond every era these calendars use, so even asking for the month count of its
  // year throws.
  EXPECT_THROW(calendar.GetMonthsInYear(date.year, 99), OutOfRangeError);
}

// Names a case by its calendar.
std::string CalendarName(const testing::TestParamInfo<CalendarId>& info) {
  switch (info.param) {
    case CalendarId::Gregorian:
      return "Gregorian";
    case CalendarId::Japan:
      return "Japan";
    case CalendarId::Taiwan:
      return "Taiwan";
    case CalendarId::Korea:
      return "Korea";
    case CalendarId::Thai:
      return "Thai";
    case CalendarId::Hijri:
      return "Hijri";
    case CalendarId::UmAlQura:
      return "UmAlQura";
    case CalendarId::Hebrew:
      return "Hebrew";
    case CalendarId::Persian:
      return "Persian";
    default:
      // An identifier without a name here still gives a unique test name, built from its number.
      return "Calendar" + std::to_string(static_cast<int>(info.param));
  }
}

// Instantiates both TEST_P cases once per identifier of kAll, with names taken from CalendarName.
INSTANTIATE_TEST_SUITE_P(Calendars, EveryCalendar, testing::ValuesIn(kAll), CalendarName);

TEST(CalendarTest, DayOfWeekIsTheDateTimesWeekday) {
  // 14 March 2025 is a Friday; the afternoon hour shows that the time of day plays no part in the
  // weekday.
  const DateTime friday = DateTime::FromParts(2025, 3, 14, 17, 40, 0, 0, DateTimeKind::Local);
  for (CalendarId id : kAll) {
    EXPECT_EQ(GetCalendar(id).GetDayOfWeek(friday), DayOfWeek::Friday);
  }
}

TEST(CalendarTest, ReadsTheFieldsOfADateTime) {
  const Calendar& calendar = GetCalendar(CalendarId::Japan);
  const DateTime value = DateTime::FromParts(2025, 3, 14, 23, 59, 59, 0, DateTimeKind::Local);
  // Reiwa is era 5 and began in 2019, so 2025 is its year 7 (2025 - 2019 + 1); at 23:59:59 the day
  // of the month must still read 14.
  EXPECT_EQ(calendar.GetEra(value), 5);
  EXPECT_EQ(calendar.GetYear(value), 7);
  EXPECT_EQ(calendar.GetMonth(value), 3);
  EXPECT_EQ(calendar.GetDayOfMonth(value), 14);
  // With no era given, the current one is used, and the result is midnight with an Unspecified
  // kind.
  EXPECT_EQ(calendar.ToDateTime(7, 3, 14),
            DateTime::FromParts(2025, 3, 14, 0, 0, 0, 0, DateTimeKind::Unspecified));
}

}  // namespace
}  // namespace zandrel
