#include "platform/culture/calendars/HebrewCalendar.h"

#include "platform/runtime/Failures.h"

namespace zandrel {
namespace {

constexpr int64_t kEpoch = -1'373'428;  // the day before 1 Tishri AM 1 (Julian 3761 BCE Oct 7)
constexpr int64_t kFirstDay = 577'813;  // 1583-01-01
constexpr int64_t kLastDay = 817'683;   // 2239-09-29, 29 Elul 5999
constexpr int kFirstYear = 5343;
constexpr int kLastYear = 5999;

bool IsLeap(int year) {
  return (7 * int64_t{year} + 1) % 19 < 7;
}

// Days from the epoch to the molad of Tishri, moved off Sunday, Wednesday and Friday.
int64_t ElapsedDays(int year) {
  const int64_t months = (235 * int64_t{year} - 234) / 19;
  const int64_t parts = 12084 + 13753 * months;  // 1080 parts an hour; from the molad of Tohu
  const int64_t day = 29 * months + parts / 25920;
  return (3 * (day + 1)) % 7 < 3 ? day + 1 : day;
}

// The two further postponements that keep every year between 353 and 385 days long.
int Delay(int year) {
  const int64_t before = ElapsedDays(year - 1);
  const int64_t at = ElapsedDays(year);
  const int64_t after = ElapsedDays(year + 1);
  if (after - at == 356) return 2;
  if (at - before == 382) return 1;
  return 0;
}

int YearLength(int year) {
  return static_cast<int>(HebrewCalendar::NewYearDay(year + 1) - HebrewCalendar::NewYearDay(year));
}

int MonthLength(int year, int month) {
  const bool leap = IsLeap(year);
  switch (month) {
    case 2:  // Heshvan: 30 days in a complete year
      return YearLength(year) % 10 == 5 ? 30 : 29;
    case 3:  // Kislev: 29 days in a deficient year
      return YearLength(year) % 10 == 3 ? 29 : 30;
    case 6:  // Adar, or Adar I
      return leap ? 30 : 29;
    default: {
      // From Tevet (4) on the months alternate 29 and 30 days; a leap year's Adar II (7)
      // shifts the rest by one.
      const int m = leap && month > 6 ? month - 1 : month;
      return m % 2 == 1 ? 30 : 29;
    }
  }
}

}  // namespace

int64_t HebrewCalendar::NewYearDay(int year) {
  return kEpoch + ElapsedDays(year) + Delay(year);
}

HebrewCalendar::HebrewCalendar() : Calendar(kFirstDay, kLastDay) {}

CalendarDate HebrewCalendar::DateOfDay(int64_t day) const {
  CalendarDate date;
  // 98496 / 35975351 years a day, the mean year of the 19-year cycle; the estimate is at most
  // one year late.
  date.year = static_cast<int>((day - kEpoch) * 98496 / 35975351) + 1;
  if (NewYearDay(date.year) > day) --date.year;
  while (NewYearDay(date.year + 1) <= day) ++date.year;
  int inYear = static_cast<int>(day - NewYearDay(date.year));
  date.month = 1;
  for (int length = 0; inYear >= (length = MonthLength(date.year, date.month)); inYear -= length) {
    ++date.month;
  }
  date.day = inYear + 1;
  return date;
}

int64_t HebrewCalendar::DayOfDate(int, int year, int month, int day) const {
  int64_t result = NewYearDay(year) + day - 1;
  for (int m = 1; m < month; ++m) result += MonthLength(year, m);
  return result;
}

void HebrewCalendar::CheckYear(int era, int year) const {
  if (era != 1 || year < kFirstYear || year > kLastYear) {
    throw OutOfRangeError("Year or era outside the range of the calendar");
  }
}

int HebrewCalendar::MonthsInYear(int, int year) const {
  return IsLeap(year) ? 13 : 12;
}

int HebrewCalendar::DaysInMonth(int, int year, int month) const {
  return MonthLength(year, month);
}

bool HebrewCalendar::LeapYear(int, int year) const {
  return IsLeap(year);
}

int HebrewCalendar::LeapMonth(int, int year) const {
  return IsLeap(year) ? 7 : 0;
}

}  // namespace zandrel
