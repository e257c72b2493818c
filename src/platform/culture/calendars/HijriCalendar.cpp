/*
 * Converts between DateTime day numbers and tabular Hijri dates with closed formulas over the
 * 30-year cycle and no tables. DateOfDay and DayOfDate both rest on DaysBefore, and CheckYear
 * allows only era 1, years 1 to kMaxYear.
 */
#include "platform/culture/calendars/HijriCalendar.h"

#include "platform/runtime/Failures.h"

namespace zandrel {
namespace {

constexpr int64_t kEpoch = 227'013;  // 0622-07-18
constexpr int kMaxYear = 9666;

// Whole days from the epoch to the first day of the month.
int64_t DaysBefore(int year, int month) {
  // Year 3, month 3: 708 for two 354-day years, (3 + 33) / 30 = 1 leap day (year 2), and 58 + 1
  // for a 30-day and a 29-day month, 768 in all.
  return int64_t{354} * (year - 1) + (3 + int64_t{11} * year) / 30 + 29 * (month - 1) + month / 2;
}

}  // namespace

HijriCalendar::HijriCalendar() : Calendar(kEpoch, LastDay) {}

CalendarDate HijriCalendar::DateOfDay(int64_t day) const {
  const int64_t elapsed = day - kEpoch;  // never negative here
  CalendarDate date;
  // 10631 is the number of days in 30 years (30 × 354 + 11). Elapsed 354 gives (10620 + 10646) /
  // 10631 = 2, year 2, and elapsed 0 gives year 1.
  date.year = static_cast<int>((30 * elapsed + 10646) / 10631);
  const int64_t inYear = elapsed - DaysBefore(date.year, 1);
  date.month = static_cast<int>((11 * inYear + 330) / 325);
  date.day = static_cast<int>(elapsed - DaysBefore(date.year, date.month) + 1);
  return date;
}

int64_t HijriCalendar::DayOfDate(int, int year, int month, int day) const {
  return kEpoch + DaysBefore(year, month) + day - 1;
}

void HijriCalendar::CheckYear(int era, int year) const {
  if (era != 1 || year < 1 || year > kMaxYear) {
    throw OutOfRangeError("Year or era outside the range of the calendar");
  }
}

int HijriCalendar::DaysInMonth(int era, int year, int month) const {
  if (month == 12) return LeapYear(era, year) ? 30 : 29;
  return month % 2 == 1 ? 30 : 29;
}

bool HijriCalendar::LeapYear(int, int year) const {
  return (14 + 11 * year) % 30 < 11;
}

}  // namespace zandrel
