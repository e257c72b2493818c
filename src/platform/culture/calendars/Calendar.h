#pragma once

#include <cstdint>

#include "platform/culture/CultureData.h"
#include "platform/culture/DateTime.h"

namespace zandrel {

// A date as a calendar counts it: the era, the year within that era, the month (counting a
// leap month where the year has one) and the day of the month, all from 1.
struct CalendarDate {
  int era = 1;
  int year = 1;
  int month = 1;
  int day = 1;

  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// A calendar's arithmetic over the days of the proleptic Gregorian count that DateTime uses
// (day 0 is 0001-01-01). Every calendar serves a range of days; a date outside it, or a
// year, month or day the calendar does not have, fails with OutOfRangeError. Instances are
// immutable.
class Calendar {
 public:
  // As an era argument: the era in force today.
  static constexpr int CurrentEra = 0;

  virtual ~Calendar() = default;

  virtual CalendarId Id() const = 0;
  // The first moment of the first day and the last moment of the last day served.
  DateTime MinSupportedDateTime() const;
  DateTime MaxSupportedDateTime() const;

  CalendarDate FromDayNumber(int64_t day) const;
  CalendarDate FromDateTime(const DateTime& value) const {
    return FromDayNumber(value.DayNumber());
  }
  int64_t ToDayNumber(int year, int month, int day, int era = CurrentEra) const;
  // Midnight of the date, unspecified kind.
  DateTime ToDateTime(int year, int month, int day, int era = CurrentEra) const;

  int GetEra(const DateTime& value) const { return FromDateTime(value).era; }
  int GetYear(const DateTime& value) const { return FromDateTime(value).year; }
  int GetMonth(const DateTime& value) const { return FromDateTime(value).month; }
  int GetDayOfMonth(const DateTime& value) const { return FromDateTime(value).day; }
  // The weekday does not depend on the calendar.
  DayOfWeek GetDayOfWeek(const DateTime& value) const { return value.GetDayOfWeek(); }

  // Years, months and eras as this calendar numbers them; OutOfRangeError for a year or
  // month it does not have.
  int GetMonthsInYear(int year, int era = CurrentEra) const;
  int GetDaysInMonth(int year, int month, int era = CurrentEra) const;
  bool IsLeapYear(int year, int era = CurrentEra) const;
  bool IsLeapMonth(int year, int month, int era = CurrentEra) const;
  // The number of the leap month in the year, 0 when it has none.
  int GetLeapMonth(int year, int era = CurrentEra) const;

 protected:
  // The day number of 9999-12-31.
  static constexpr int64_t LastDay = DateTime::MaxTicks / DateTime::TicksPerDay;

  Calendar(int64_t minDay, int64_t maxDay) : minDay_(minDay), maxDay_(maxDay) {}

  // The implementations see days inside the range, eras resolved (never CurrentEra) and
  // years checked by CheckYear; the others they check themselves.
  virtual CalendarDate DateOfDay(int64_t day) const = 0;
  virtual int64_t DayOfDate(int era, int year, int month, int day) const = 0;
  virtual int CurrentEraNumber() const { return 1; }
  // Throws OutOfRangeError for an era or a year of it that the calendar does not have.
  virtual void CheckYear(int era, int year) const = 0;
  virtual int MonthsInYear(int era, int year) const = 0;
  virtual int DaysInMonth(int era, int year, int month) const = 0;
  virtual bool LeapYear(int era, int year) const = 0;
  virtual int LeapMonth(int /*era*/, int /*year*/) const { return 0; }

 private:
  int ResolveEra(int era, int year) const;
  void CheckMonth(int era, int year, int month) const;

  int64_t minDay_;
  int64_t maxDay_;
};

}  // namespace zandrel
