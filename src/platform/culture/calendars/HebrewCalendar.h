#pragma once

#include "platform/culture/calendars/Calendar.h"

namespace zandrel {

// The arithmetic Hebrew calendar: years from the molad of creation with the postponements of
// the new year, 19-year cycles with seven leap years (3, 6, 8, 11, 14, 17 and 19), whose
// 13 months include Adar I and Adar II. Months are numbered from Tishri: in a common year 6 is
// Adar and 7 Nisan; in a leap year 6 is Adar I, 7 Adar II (the leap month) and 8 Nisan. Served
// from 1583-01-01 to 2239-09-29 (5343 to 5999); one era (A.M.).
class HebrewCalendar final : public Calendar {
 public:
  HebrewCalendar();

  CalendarId Id() const override { return CalendarId::Hebrew; }

  // 1 Tishri of the year as DateTime's day number.
  static int64_t NewYearDay(int year);

 protected:
  CalendarDate DateOfDay(int64_t day) const override;
  int64_t DayOfDate(int era, int year, int month, int day) const override;
  void CheckYear(int era, int year) const override;
  int MonthsInYear(int era, int year) const override;
  int DaysInMonth(int era, int year, int month) const override;
  bool LeapYear(int era, int year) const override;
  int LeapMonth(int era, int year) const override;
};

}  // namespace zandrel
