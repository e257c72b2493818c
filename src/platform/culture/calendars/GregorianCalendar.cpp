/*
 * Makes DateTime's Gregorian arithmetic a Calendar over days 0 to LastDay. The era and year check
 * in CheckYear is its only logic of its own.
 */
#include "platform/culture/calendars/GregorianCalendar.h"

#include "platform/runtime/Failures.h"

namespace zandrel {

GregorianCalendar::GregorianCalendar(CalendarId id) : Calendar(0, LastDay), id_(id) {}

CalendarDate GregorianCalendar::DateOfDay(int64_t day) const {
  CalendarDate date;
  DateTime::CivilFromDays(day, date.year, date.month, date.day);
  return date;
}

int64_t GregorianCalendar::DayOfDate(int, int year, int month, int day) const {
  return DateTime::DaysFromCivil(year, month, day);
}

void GregorianCalendar::CheckYear(int era, int year) const {
  // Era 1 is the default CurrentEraNumber, and years 1..9999 match the range of DateTime.
  if (era != 1 || year < 1 || year > 9999) {
    throw OutOfRangeError("Year or era outside the range of the calendar");
  }
}

int GregorianCalendar::DaysInMonth(int, int year, int month) const {
  return DateTime::DaysInMonth(year, month);
}

bool GregorianCalendar::LeapYear(int, int year) const {
  return DateTime::IsLeapYear(year);
}

}  // namespace zandrel
