/*
 * Holds the checks that every calendar shares. The public methods resolve CurrentEra, let the
 * subclass's CheckYear reject the era or year, and check the month against MonthsInYear and the
 * day against DaysInMonth. Only after that do they call DateOfDay or DayOfDate, so the overrides
 * see valid input. The served range minDay_..maxDay_ bounds both directions: FromDayNumber checks
 * it before converting, and ToDayNumber checks the result afterwards.
 */
#include "platform/culture/calendars/Calendar.h"

#include "platform/runtime/Failures.h"

namespace zandrel {

DateTime Calendar::MinSupportedDateTime() const {
  return DateTime(minDay_ * DateTime::TicksPerDay, DateTimeKind::Unspecified);
}

DateTime Calendar::MaxSupportedDateTime() const {
  // This is one tick before the next day's midnight. With maxDay_ = LastDay = 3652058, it gives
  // 3652059 * TicksPerDay - 1 = MaxTicks.
  return DateTime((maxDay_ + 1) * DateTime::TicksPerDay - 1, DateTimeKind::Unspecified);
}

CalendarDate Calendar::FromDayNumber(int64_t day) const {
  if (day < minDay_ || day > maxDay_) {
    throw OutOfRangeError("Date outside the range of the calendar");
  }
  return DateOfDay(day);
}

int Calendar::ResolveEra(int era, int year) const {
  // CurrentEra is 0, so the subclasses never see 0; CheckYear also rejects era numbers the
  // calendar lacks.
  const int resolved = era == CurrentEra ? CurrentEraNumber() : era;
  CheckYear(resolved, year);
  return resolved;
}

void Calendar::CheckMonth(int era, int year, int month) const {
  if (month < 1 || month > MonthsInYear(era, year)) {
    throw OutOfRangeError("Month outside the range of the calendar");
  }
}

int64_t Calendar::ToDayNumber(int year, int month, int day, int era) const {
  const int resolved = ResolveEra(era, year);
  CheckMonth(resolved, year, month);
  if (day < 1 || day > DaysInMonth(resolved, year, month)) {
    throw OutOfRangeError("Day outside the range of the calendar");
  }
  const int64_t result = DayOfDate(resolved, year, month, day);
  // A date can have a valid year, month and day and still fall outside the served days. For
  // example, Japanese era 1, year 1, 1/1 is 1868-01-01, which is before the first served day,
  // 1868-09-08.
  if (result < minDay_ || result > maxDay_) {
    throw OutOfRangeError("Date outside the range of the calendar");
  }
  return result;
}

DateTime Calendar::ToDateTime(int year, int month, int day, int era) const {
  return DateTime(ToDayNumber(year, month, day, era) * DateTime::TicksPerDay,
                  DateTimeKind::Unspecified);
}

int Calendar::GetMonthsInYear(int year, int era) const {
  const int resolved = ResolveEra(era, year);
  return MonthsInYear(resolved, year);
}

int Calendar::GetDaysInMonth(int year, int month, int era) const {
  const int resolved = ResolveEra(era, year);
  CheckMonth(resolved, year, month);
  return DaysInMonth(resolved, year, month);
}

bool Calendar::IsLeapYear(int year, int era) const {
  const int resolved = ResolveEra(era, year);
  return LeapYear(resolved, year);
}

bool Calendar::IsLeapMonth(int year, int month, int era) const {
  const int resolved = ResolveEra(era, year);
  CheckMonth(resolved, year, month);
  // LeapMonth is 0 when the year has none, and months start at 1, so such a year reports false for
  // every month.
  return month == LeapMonth(resolved, year);
}

int Calendar::GetLeapMonth(int year, int era) const {
  const int resolved = ResolveEra(era, year);
  return LeapMonth(resolved, year);
}

}  // namespace zandrel
