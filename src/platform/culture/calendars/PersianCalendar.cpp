#include "platform/culture/calendars/PersianCalendar.h"

#include "platform/runtime/Failures.h"

namespace zandrel {
namespace {

// 0622-03-21: where the 33-year cycle, matched to the present, puts 1 Farvardin 1.
constexpr int64_t kEpoch = 226'894;
constexpr int64_t kFirstDay = 226'895;  // 0622-03-22, the first day Windows serves

// Days from the epoch to 1 Farvardin of the year: 365 a year and one for each leap year
// before it.
constexpr int64_t DaysBeforeYear(int year) {
  return int64_t{365} * (year - 1) + (8 * int64_t{year} + 21) / 33;
}

constexpr int DaysBeforeMonth(int month) {
  return month <= 7 ? 31 * (month - 1) : 186 + 30 * (month - 7);
}

constexpr int YearOf(int64_t day) {
  const int64_t elapsed = day - kEpoch;
  int year = static_cast<int>(elapsed * 33 / 12053) + 1;  // 12053 days in 33 years
  while (DaysBeforeYear(year) > elapsed) --year;
  while (DaysBeforeYear(year + 1) <= elapsed) ++year;
  return year;
}

constexpr int kLastYear = YearOf(DateTime::MaxTicks / DateTime::TicksPerDay);

}  // namespace

PersianCalendar::PersianCalendar() : Calendar(kFirstDay, LastDay) {}

CalendarDate PersianCalendar::DateOfDay(int64_t day) const {
  CalendarDate date;
  date.year = YearOf(day);
  const int inYear = static_cast<int>(day - kEpoch - DaysBeforeYear(date.year));
  date.month = inYear < 186 ? inYear / 31 + 1 : (inYear - 6) / 30 + 1;
  date.day = inYear - DaysBeforeMonth(date.month) + 1;
  return date;
}

int64_t PersianCalendar::DayOfDate(int, int year, int month, int day) const {
  return kEpoch + DaysBeforeYear(year) + DaysBeforeMonth(month) + day - 1;
}

void PersianCalendar::CheckYear(int era, int year) const {
  if (era != 1 || year < 1 || year > kLastYear) {
    throw OutOfRangeError("Year or era outside the range of the calendar");
  }
}

int PersianCalendar::DaysInMonth(int era, int year, int month) const {
  if (month <= 6) return 31;
  if (month <= 11) return 30;
  return LeapYear(era, year) ? 30 : 29;
}

bool PersianCalendar::LeapYear(int, int year) const {
  return (25 * int64_t{year} + 11) % 33 < 8;
}

}  // namespace zandrel
