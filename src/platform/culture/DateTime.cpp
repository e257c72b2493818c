/*
 * Implements DateTime's range-checked construction and its Gregorian day arithmetic. Every value
 * built here goes through the constructor's ticks check. FromParts first validates the fields and
 * then converts them through DaysFromCivil, while Year, Month and Day each decode the day number
 * again with CivilFromDays. Local and AddTicks set the UTC offset on the new value themselves,
 * because the constructor leaves it at 0.
 */
#include "platform/culture/DateTime.h"

#include "platform/runtime/Failures.h"

namespace zandrel {

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
  if (ticks < MinTicks || ticks > MaxTicks) throw OutOfRangeError("Date-time ticks out of range");
}

DateTime DateTime::Local(int64_t ticks, int64_t utcOffsetTicks) {
  DateTime value(ticks, DateTimeKind::Local);
  value.offset_ = utcOffsetTicks;
  return value;
}

bool DateTime::IsLeapYear(int year) {
  // Example: 1900 is divisible by 100 but not by 400, so it is not leap; 2000 is divisible by 400,
  // so it is.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The caller must pass month 1..12, since kDays is indexed by month - 1 without a check.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int64_t DateTime::DaysFromCivil(int year, int month, int day) {
  // Howard Hinnant's days-from-civil, moved from 1970-01-01 to 0001-01-01.
  const int64_t y = year - (month <= 2 ? 1 : 0);
  // This is a floor division of y by 400, which also handles negative y. For years 1..9999 y is at
  // least 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // This is the day of a year that starts on March 1, so a leap day falls last. For example, April
  // gives (153*1+2)/5 = 31.
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Subtracting 306, the days from March 1 to January 1, puts day 0 at 0001-01-01. Trace for
  // 0001-01-01: y=0, doy=(153*10+2)/5=306, doe=306, result 0.
  return era * 146097 + doe - 306;
}

void DateTime::CivilFromDays(int64_t days, int& year, int& month, int& day) {
  // This undoes the 306-day shift, so z counts from March 1 of year 0.
  const int64_t z = days + 306;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The three subtractions remove the leap days inside the 400-year era, so a year's last day does
  // not spill into the next year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // mp runs 0..9 for March to December and 10..11 for January and February, which belong to the
  // next civil year. Example: days 0 gives mp 10, month 1, day 1, year 1.
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                             int64_t ticksInSecond, DateTimeKind kind) {
  // All fields are checked first, so DaysFromCivil only ever sees a real date.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59 || ticksInSecond < 0 || ticksInSecond >= TicksPerSecond) {
    throw OutOfRangeError("Date-time fields out of range");
  }
  const int64_t ticks = DaysFromCivil(year, month, day) * TicksPerDay + hour * TicksPerHour +
                        minute * TicksPerMinute + second * TicksPerSecond + ticksInSecond;
  return DateTime(ticks, kind);
}

int DateTime::Year() const {
  int y, m, d;
  CivilFromDays(DayNumber(), y, m, d);
  return y;
}

int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(DayNumber(), y, m, d);
  return m;
}

int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(DayNumber(), y, m, d);
  return d;
}

DateTime DateTime::AddTicks(int64_t delta) const {
  // The bound is shifted by delta instead of adding first, so the sum is only formed once it is
  // known to lie in range.
  if ((delta > 0 && ticks_ > MaxTicks - delta) || (delta < 0 && ticks_ < MinTicks - delta)) {
    throw OutOfRangeError("Date-time arithmetic out of range");
  }
  DateTime result(ticks_ + delta, kind_);
  // The offset is copied because the constructor sets it to 0; a local value keeps the offset it
  // was converted with.
  result.offset_ = offset_;
  return result;
}

}  // namespace zandrel
